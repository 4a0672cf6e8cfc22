#pragma once
// "movement-test": a small yard for trying every way the player moves. Flat ground, a 40° slope
// (steep enough to slide), a 3 m ledge with an upright ladder against it, a 10 m tower with
// another to fall from, a low ceiling to crouch under and a loose crate to push. The player has
// his vitals and their HUD, so falls hurt as in the game. He starts at the origin facing the
// ladder of the ledge; the yard's edge stops him.
#include "platform/math/vector.h"

namespace Thornvale {

class Scene;

namespace MovementTestLayout {
inline constexpr Vector3 kPlayerStart{0, 0, 0};
inline constexpr float kLedgeHeight = 3.f;
inline constexpr float kLedgeFaceZ = 9.f;  // the ledge's near face; the ladder stands against it
inline constexpr float kSlopeAngle = 40.f;
inline constexpr float kCeilingUnderside = 1.5f;
// The tower: 3 m square, its ladder on the near face (toward -z), right of the ledge.
inline constexpr float kTowerHeight = 10.f;
inline constexpr float kTowerX = 12.f;
inline constexpr float kTowerFaceZ = 10.f;
}  // namespace MovementTestLayout

void BuildMovementTestScene(Scene& scene);
void RegisterMovementTestScene();

}  // namespace Thornvale
