#pragma once
// The scene's lighting environment: fog, ambient light, the sky and its day/night blend.
#include <memory>

#include "platform/math/color.h"
#include "platform/scene/object.h"

namespace Thornvale {

class Material;
class Light;

enum class FogMode : std::uint8_t { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

struct RenderSettings {
  static inline bool fog = true;
  static inline FogMode fogMode = FogMode::ExponentialSquared;
  static inline Color fogColor{0.62f, 0.70f, 0.78f, 1};
  static inline float fogDensity = 0.004f;
  static inline float fogStartDistance = 0;
  static inline float fogEndDistance = 300;
  static inline Color ambientLight{0.40f, 0.42f, 0.45f, 1};
  static inline float ambientIntensity = 1;
  // The sky material ("Thornvale/Sky"): its float "_Blend" runs from 0 (day) to 1 (night).
  static inline std::shared_ptr<Material> skybox;
  // The light treated as the sun (null: the brightest directional light).
  static inline Ref<Light> sun;

  // Restores the defaults above (a new scene starts from them).
  static void Reset();
};

}  // namespace Thornvale
