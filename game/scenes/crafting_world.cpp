#include "game/scenes/crafting_world.h"

#include <cmath>

#include "crafting/crafting_screen.h"
#include "game/content/station_models.h"
#include "inventory/inventory_screen.h"
#include "items/item_to_generate.h"
#include "platform/math/mathf.h"
#include "platform/render/terrain.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "stations/loot_object.h"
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
                                                   Loot("Log", 4),          Loot("Pickaxe", 1)};
  return loot;
}
const std::vector<ItemToGenerate>& OreCrate() {
  static const std::vector<ItemToGenerate> loot = {Loot("Iron Ore", 20), Loot("Iron Ore", 20), Loot("Copper Ore", 6),
                                                   Loot("Sand", 8),       Loot("Coal", 12),     Loot("Charcoal", 6),
                                                   Loot("Stone", 15),     Loot("Wood", 10)};
  return loot;
}

// A tool found in a crate has seen use: the anvil has something to mend from the start.
class WornLoot : public Component {
 public:
  int m_Slot = 0;
  float m_Left = 0.4f;  // share of its durability left
  void Start() override {
    auto* crate = GetComponent<LootObject>();
    if (!crate || m_Slot >= static_cast<int>(crate->ItemHolders().size())) return;
    const ItemHolderPtr& h = crate->ItemHolders()[static_cast<size_t>(m_Slot)];
    ItemProperty::Value* d = h->HasItem() ? h->CurrentItem()->GetPropertyValue("Durability") : nullptr;
    if (d && d->GetType() == ItemProperty::Type::Float)
      d->SetValue(ItemProperty::Type::Float, ItemProperty::Float{d->Float().Default() * m_Left, d->Float().Default()});
  }
};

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
  // The camp rings the start, a couple of steps away and facing it, so everything is in reach by
  // turning on the spot; the way ahead, where the loose items lie, stays free. The scene's objects
  // keep fixed names, so their contents come back on continue.
  auto around = [&](const TemplateRef& tmpl, float yaw, float distance, const char* name) {
    float a = yaw * Mathf::Deg2Rad;
    return Place(scene, tmpl, terrain, spawn, {std::sin(a) * distance, 0, std::cos(a) * distance}, name);
  };
  around(Content::CampfireTemplate(), -60, 2.3f, "Camp Campfire");
  around(Content::FurnaceTemplate(), -110, 2.8f, "Camp Furnace");
  around(Content::AnvilTemplate(), 75, 2.2f, "Camp Anvil");
  around(Content::StorageBoxTemplate(), 115, 2.3f, "Storage Box A");
  around(Content::StorageBoxTemplate(), 180, 4, "Storage Box B");
  GameObject* supplies = around(Content::LootCrateTemplate(SuppliesCrate()), 155, 2.4f, "Supplies Crate");
  supplies->AddComponent<WornLoot>()->m_Slot = 7;
  around(Content::LootCrateTemplate(OreCrate()), -155, 2.4f, "Ore Crate");
}

}  // namespace Thornvale
