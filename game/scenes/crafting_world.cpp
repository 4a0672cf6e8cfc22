#include "game/scenes/crafting_world.h"

#include "crafting/crafting_screen.h"
#include "game/content/station_models.h"
#include "inventory/inventory_screen.h"
#include "items/item_to_generate.h"
#include "platform/math/mathf.h"
#include "platform/render/terrain.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "stations/save.h"
#include "stations/station_screens.h"

namespace Thornvale {

namespace {

ItemToGenerate Loot(const char* name, int count) {
  ItemToGenerate g;
  g.m_CustomName = name;
  g.m_StackSize = count;
  return g;
}

// What the trees (wood), rocks (stone) and loose items do not give: fibre, flint, bone, hide,
// feathers, meat, logs, ores, sand and coal. The crates fill again, so nothing runs out.
const std::vector<ItemToGenerate>& SuppliesCrate() {
  static const std::vector<ItemToGenerate> loot = {Loot("Plant Fiber", 20), Loot("Flint", 8), Loot("Feather", 10),
                                                   Loot("Bone", 6),         Loot("Animal Hide", 12), Loot("Raw Meat", 3),
                                                   Loot("Log", 4),          Loot("Raw Fish", 2)};
  return loot;
}
const std::vector<ItemToGenerate>& OreCrate() {
  static const std::vector<ItemToGenerate> loot = {Loot("Iron Ore", 20), Loot("Iron Ore", 20), Loot("Copper Ore", 6),
                                                   Loot("Sand", 8),       Loot("Coal", 12),     Loot("Charcoal", 6),
                                                   Loot("Stone", 15),     Loot("Wood", 10)};
  return loot;
}

GameObject* Place(Scene& scene, const TemplateRef& tmpl, Terrain* terrain, Vector3 spawn, Vector3 offset,
                  const char* name) {
  Vector3 at = spawn + offset;
  at.y = terrain->SampleHeight(at) + terrain->transform()->position().y;
  // Each faces the start, so its front (the furnace's mouth, the box's lid) is what one walks up to.
  Vector3 toSpawn = spawn - at;
  float yaw = std::atan2(toSpawn.x, toSpawn.z) * Mathf::Rad2Deg;
  GameObject* go = scene.Instantiate(*tmpl, at, Quaternion::Euler(0, yaw, 0));
  go->SetName(name);
  return go;
}

}  // namespace

void BuildCraftingAndStations(Scene& scene, const InventoryScreen& screen, Terrain* terrain, Vector3 spawn) {
  CraftingScreen::Build(screen);
  StationScreens::Build(screen);
  scene.CreateGameObject("Save")->AddComponent<Save>();
  if (!terrain) return;
  // A small camp on both sides of the path the loose items lie on; everything within a few
  // steps of the start. The scene's objects keep fixed names, so their contents come back.
  Place(scene, Content::CampfireTemplate(), terrain, spawn, {3.5f, 0, 3}, "Camp Campfire");
  Place(scene, Content::FurnaceTemplate(), terrain, spawn, {5, 0, 6.5f}, "Camp Furnace");
  Place(scene, Content::AnvilTemplate(), terrain, spawn, {-3.5f, 0, 3}, "Camp Anvil");
  Place(scene, Content::StorageBoxTemplate(), terrain, spawn, {-4.5f, 0, 6}, "Storage Box A");
  Place(scene, Content::StorageBoxTemplate(), terrain, spawn, {-4, 0, 8.5f}, "Storage Box B");
  Place(scene, Content::LootCrateTemplate(SuppliesCrate()), terrain, spawn, {1.5f, 0, 9.5f}, "Supplies Crate");
  Place(scene, Content::LootCrateTemplate(OreCrate()), terrain, spawn, {4, 0, 10}, "Ore Crate");
}

}  // namespace Thornvale
