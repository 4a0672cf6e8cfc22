#pragma once
// Scene-wide inputs of the foliage shaders: clouds, distance dithering and the two winds.
#include "platform/math/color.h"
#include "platform/scene/component.h"

namespace Thornvale {

class NatureManager final : public Component {
 public:
  float xSpeed = 0.2f;
  float ySpeed = 0.2f;
  Color cloudColor{1, 1, 1, 1};
  bool enableDithering = false;
  float fadingDistance = 30;
  float ditherBottomLevel = 1;
  float ditherFade = 6;
  float terrainGrassDitherMin = 1;
  float terrainGrassDitherMax = 6;
  float smallWindIntensity = 20;
  float smallWindMultiplier = 1;
  float largeWindIntensity = 20;
  float largeWindMultiplier = 1;
  float smoothness = 0.1f;

  void Update() override;
};

// Tells the grass where its actor (usually the player) stands, so it bends out of the way.
class FoliageInteractor final : public Component {
 public:
  float interactStrength = 10;
  float interactRadius = 2;

  void Update() override;
};

// Scrolls the main texture of its renderer's material (water, clouds).
class AnimatedUVs final : public Component {
 public:
  float scrollSpeed = 0.5f;

  void Update() override;
};

}  // namespace Thornvale
