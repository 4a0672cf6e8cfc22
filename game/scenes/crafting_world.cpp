#include "game/scenes/crafting_world.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "crafting/crafting_screen.h"
#include "game/content/item_models.h"
#include "game/content/meshes.h"
#include "game/content/station_models.h"
#include "game/scenes/player_template.h"
#include "inventory/inventory_screen.h"
#include "items/item_to_generate.h"
#include "platform/math/mathf.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"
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

// The footprint of a piece's box collider on the ground: its four corners, in order round it.
std::array<Vector2, 4> Footprint(GameObject& go) {
  std::array<Vector2, 4> out{};
  const auto* box = go.GetComponent<BoxCollider>();
  if (!box) return out;
  const Vector3 c = box->center(), h = box->size() * 0.5f;
  const Vector2 signs[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int i = 0; i < 4; ++i) {
    const Vector3 w = go.transform()->TransformPoint(c + Vector3{h.x * signs[i].x, 0, h.z * signs[i].y});
    out[static_cast<size_t>(i)] = {w.x, w.z};
  }
  return out;
}

Vector2 NearestOnSegment(Vector2 p, Vector2 a, Vector2 b) {
  const Vector2 ab = b - a;
  const float len2 = Vector2::Dot(ab, ab);
  const float t = len2 > 0 ? std::clamp(Vector2::Dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
  return a + ab * t;
}

// The nearest points of two footprints (which do not overlap): a corner of one against a side of
// the other, both ways round.
std::pair<Vector2, Vector2> NearestPoints(const std::array<Vector2, 4>& a, const std::array<Vector2, 4>& b) {
  std::pair<Vector2, Vector2> best{a[0], b[0]};
  float bestDistance = 1e30f;
  auto consider = [&](Vector2 p, Vector2 q, bool swapped) {
    const float d = Vector2::Distance(p, q);
    if (d < bestDistance) {
      bestDistance = d;
      best = swapped ? std::pair{q, p} : std::pair{p, q};
    }
  };
  for (size_t i = 0; i < 4; ++i)
    for (size_t j = 0; j < 4; ++j) {
      consider(a[i], NearestOnSegment(a[i], b[j], b[(j + 1) % 4]), false);
      consider(b[i], NearestOnSegment(b[i], a[j], a[(j + 1) % 4]), true);
    }
  return best;
}

// A stack of firewood: three logs lying along its length (local Z), two below and one on top.
GameObject* Woodpile(Scene& scene, float length) {
  static const Color bark{0.36f, 0.24f, 0.14f}, cut{0.70f, 0.55f, 0.34f};
  auto mesh = std::make_shared<Mesh>("Woodpile");
  const Quaternion lying = Quaternion::FromToRotation(Vector3::up(), Vector3::forward());
  constexpr float r = 0.14f;
  const Vector3 logs[] = {{-r, r, 0}, {r, r, 0}, {0, r * 2.7f, 0}};
  for (const Vector3& at : logs)
    Content::Merge(*mesh, *Content::Cylinder("Log", r, r, length, 8, bark, cut, 0, true), at - Vector3{0, 0, length * 0.5f},
                   lying);
  mesh->RecalculateBounds();
  GameObject* go = scene.CreateGameObject("Woodpile");
  go->AddComponent<MeshFilter>()->sharedMesh = mesh;
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(Content::ItemMaterial());
  auto* solid = go->AddComponent<BoxCollider>();
  solid->SetCenter({0, r * 1.85f, 0});
  solid->SetSize({r * 4, r * 3.7f, length});
  return go;
}

// Neighbours in the ring that stand closer than a player is wide (his capsule and its skin, with
// a hand's breadth to spare) leave a gap he sees through, walks into and sticks in. A woodpile
// closes each such gap where the eye sees it; wider gaps stay ways out.
void CloseNarrowGaps(Scene& scene, Terrain* terrain, std::vector<GameObject*> ring, Vector3 spawn) {
  constexpr float kPlayerWidth = 2 * (PlayerTemplate::kRadius + CharacterController::kDefaultSkinWidth) + 0.1f;
  auto angle = [spawn](GameObject* go) {
    const Vector3 d = go->transform()->position() - spawn;
    return std::atan2(d.x, d.z);
  };
  std::sort(ring.begin(), ring.end(), [&](GameObject* a, GameObject* b) { return angle(a) < angle(b); });
  for (size_t i = 0; i < ring.size(); ++i) {
    const auto [p, q] = NearestPoints(Footprint(*ring[i]), Footprint(*ring[(i + 1) % ring.size()]));
    const float gap = Vector2::Distance(p, q);
    if (gap <= 0.01f || gap >= kPlayerWidth) continue;
    const Vector2 mid = (p + q) * 0.5f;
    Vector3 at{mid.x, 0, mid.y};
    at.y = terrain->SampleHeight(at) + terrain->transform()->position().y - 0.03f;
    const Vector2 across = (q - p) * (1.f / gap);
    // Its ends tuck under the pieces on either side.
    GameObject* pile = Woodpile(scene, gap + 0.3f);
    pile->transform()->SetPositionAndRotation(at, Quaternion::LookRotation({across.x, 0, across.y}));
  }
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
  std::vector<GameObject*> ring;
  ring.push_back(around(Content::CampfireTemplate(), -60, 2.3f, "Camp Campfire"));
  ring.push_back(around(Content::FurnaceTemplate(), -110, 2.8f, "Camp Furnace"));
  ring.push_back(around(Content::AnvilTemplate(), 75, 2.2f, "Camp Anvil"));
  ring.push_back(around(Content::StorageBoxTemplate(), 115, 2.3f, "Storage Box A"));
  around(Content::StorageBoxTemplate(), 180, 4, "Storage Box B");
  GameObject* supplies = around(Content::LootCrateTemplate(SuppliesCrate()), 155, 2.4f, "Supplies Crate");
  supplies->AddComponent<WornLoot>()->m_Slot = 7;
  ring.push_back(supplies);
  ring.push_back(around(Content::LootCrateTemplate(OreCrate()), -155, 2.4f, "Ore Crate"));
  CloseNarrowGaps(scene, terrain, std::move(ring), spawn);
}

}  // namespace Thornvale
