#pragma once
// Lights: the sun or moon (directional), lamps, torches and fires (point), spot lights.
#include <vector>

#include "platform/math/color.h"
#include "platform/scene/component.h"

namespace Thornvale {

enum class LightType : std::uint8_t { Directional, Point, Spot };
enum class LightShadows : std::uint8_t { None, Hard, Soft };

class Light : public Component {
 public:
  LightType type = LightType::Point;
  Color color = Color::white();
  float intensity = 1;
  float range = 10;       // point and spot lights
  float spotAngle = 30;   // degrees
  LightShadows shadows = LightShadows::None;
  float shadowStrength = 1;
  int cullingMask = -1;

  // Enabled lights on active objects.
  static const std::vector<Light*>& allLights();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Thornvale
