#pragma once
// What the gameplay scene offers for crafting: the crafting and station screens, the global save,
// and a camp near the start with a campfire, a furnace, an anvil, storage boxes and loot crates
// whose contents (with the trees, rocks and loose items) cover every recipe.
#include "platform/math/vector.h"

namespace Thornvale {

class Scene;
class Terrain;
struct InventoryScreen;

void BuildCraftingAndStations(Scene& scene, const InventoryScreen& screen, Terrain* terrain, Vector3 spawn);

}  // namespace Thornvale
