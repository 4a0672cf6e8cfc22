#pragma once
// The gameplay scene's survival values and its saved game: how long a full stomach and a full
// water skin last, how far tools reach and what they hit, what a felled pine leaves behind,
// what death does until the player can be brought back, and where a continued game starts.
#include "platform/math/vector.h"

namespace Thornvale {

class GameObject;
class PlayerVitals;
class Scene;
class Terrain;
class Transform;
class TreeCreator;
struct EquipmentRig;
struct PlayerParts;

namespace GameplaySurvival {

// Seconds of play from full to empty.
inline constexpr float kHungerSeconds = 20 * 60;
inline constexpr float kThirstSeconds = 15 * 60;
// Health lost every few seconds while a meter is empty (before defense and resistance).
inline constexpr float kStarvingDamage = 3;
inline constexpr float kStarvingPeriod = 3;
// Health comes back slowly, and only after a quiet spell longer than the time between two
// starving ticks: an empty meter then always wins.
inline constexpr float kHealthRegenPerSecond = 1;
inline constexpr float kHealthRegenPause = 5;
// How far along the view ray a swing lands: from standing height, a trunk about 1.5 m ahead
// or a knee-high rock about 1.5 m ahead (about 2 m along a ray that looks down at it).
inline constexpr float kMeleeReach = 2.2f;

void TuneVitals(PlayerVitals& vitals);
void TuneMeleeReach(const EquipmentRig& rig);
// A rock is hit where it is drawn: its collider is the convex hull of its own mesh.
void ShapeRock(GameObject& rock);
// Felled pines fall over and leave a stump.
void LeaveFelledPines(TreeCreator& pines);

// A store that holds a saved game (one save reached the disk).
bool HasSavedGame();
// Where the player's feet start: the saved place when a game is continued (never under the
// ground, never off the terrain), otherwise `spawn`.
Vector3 StartPosition(Vector3 spawn, const Terrain& terrain);
// The item piles lying in `scene` when it is built are part of the saved game: a continued game
// puts back only what was not picked up (how much of each pile is left).
void RememberGroundPiles(Scene& scene);
// The save triggers and the writers of the player's place and of the selected hotbar slot (which
// a continued game selects again).
void WireSaving(Scene& scene, const PlayerParts& player);

}  // namespace GameplaySurvival
}  // namespace Thornvale
