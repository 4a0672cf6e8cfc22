#pragma once
// The edge of the world. Invisible walls stand along the sides of the playable area, so walking
// (or sliding, or being pushed) never carries the player out of it; and a player who still ends
// up below the floor is set back, at rest, on the last ground he stood on. Nothing falls forever.
#include "platform/math/geometry.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace Thornvale {

class CCDrivenController;

class WorldBounds : public Component {
 public:
  // Scene data: the area's sides in x and z are the walls; they reach from its bottom to its top.
  Bounds m_Area{{0, 0, 0}, {100, 100, 100}};
  // Below this height the player is set back on the ground.
  float m_FloorHeight = -20;
  float m_WallThickness = 2;

  static constexpr const char* kWallName = "World Edge";

  void Start() override;
  void Update() override;

  // Where the player would be set back right now.
  Vector3 lastGround() const { return m_LastGround; }

 private:
  void BuildWalls();
  Vector3 FallbackGround() const;

  Vector3 m_LastGround;
  bool m_HasGround = false;
};

}  // namespace Thornvale
