#pragma once
// The creatures of the world: raiders, deer and boars as templates, and where they live: a pack
// of raiders roaming far out by day, raiders closing in on the camp at night, a herd of deer
// and a pair of boars in the woods.
#include <string>

#include "platform/input/key_code.h"
#include "platform/math/vector.h"
#include "platform/scene/template.h"

namespace Thornvale {

class CreatureDatabase;
class Scene;
class Terrain;

// Scene values, chosen by playing (see the notes next to each).
namespace CreatureTuning {
inline constexpr float kSafeRadius = 60;        // no raider appears closer to the player than this
inline constexpr float kQuietStart = 60;        // seconds before the first night raider may appear
inline constexpr int kNightRaiders = 6;         // alive at once at night
inline constexpr float kNightSpawnInterval = 25;
inline constexpr const char* kRaiderSpawnTag = "Raider Spawn Point";
// Puts the raiders' watch back at its posts.
inline constexpr KeyCode kRaiderWatchKey = KeyCode::F6;
}  // namespace CreatureTuning

// A creature of `kind` ("raider", "deer", "boar") as the type of that name in `database` plays
// it; null when the database has no such type.
TemplateRef CreatureTemplate(const CreatureDatabase& database, const std::string& kind);

// Places the creatures around the camp at `camp`.
void BuildCreatures(Scene& scene, Terrain* terrain, Vector3 camp);

// Test stages on the gameplay world: "creatures-raider" (a raider a few steps ahead of the
// player, who holds a spear), "creatures-deer" (a deer close ahead), "creatures-hungry" (a
// hungry boar away from the player).
void RegisterCreatureScenes();

}  // namespace Thornvale
