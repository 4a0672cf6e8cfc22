/*
 * Applies the survival numbers to the player's components and carries a continued game's state
 * between the preference store and the scene. Both directions share one set of keys: builders read
 * them while the scene is set up, and listeners added to GameSave::Writers write them back at each
 * save. HasSavedGame decides whether stored values are used at all, so a new game ignores leftover
 * keys. Vitals are the exception in timing, since a one-shot component restores them in its first
 * update.
 */
#include "game/scenes/gameplay_survival.h"

#include <cmath>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/game_controller.h"
#include "core/game_save.h"
#include "core/player_event_handler.h"
#include "core/save_triggers.h"
#include "game/content/world_content.h"
#include "game/scenes/player_template.h"
#include "inventory/hotbar.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/render/terrain.h"
#include "platform/scene/scene.h"
#include "player/equipment/equipment_builder.h"
#include "player/equipment/fp_melee.h"
#include "player/interaction/item_pickup.h"
#include "player/movement/mouse_look.h"
#include "player/movement/player_input_handler.h"
#include "player/vitals/player_vitals.h"
#include "player/interaction/tree_manager.h"

namespace Thornvale::GameplaySurvival {

namespace {
constexpr const char* kSelectedSlotKey = "HotbarSelected";
constexpr const char* kGroundPileKey = "GroundPile_";
// The player's vitals, so a continued game does not hand out a full stomach.
constexpr const char* kVitalKeys[] = {"PlayerHealth", "PlayerHunger", "PlayerThirst", "PlayerStamina"};

// The order here must match kVitalKeys, because one index picks both the key and the value. Only 0
// to 3 are valid; nothing checks the range.
Value<float>* Vital(PlayerEventHandler& p, int i) {
  Value<float>* vitals[] = {&p.Health, &p.Hunger, &p.Thirst, &p.Stamina};
  return vitals[i];
}

// Puts the saved vitals back in the first frame, once everything that shows or uses them listens.
// A player saved dead comes back as after a respawn, with full vitals.
class RestoredVitals final : public Component {
 public:
  void Update() override {
    // Switched off before anything else, so the restore runs once even when it returns early, and
    // later changes to the vitals are not overwritten.
    SetEnabled(false);
    PlayerEventHandler* p = GameController::LocalPlayer();
    // The health key decides for all four: without it, the other stored vitals are ignored too.
    if (!p || !Prefs::HasKey(kVitalKeys[0]) || Prefs::GetFloat(kVitalKeys[0]) <= 0) return;
    for (int i = 0; i < 4; ++i)
      if (Prefs::HasKey(kVitalKeys[i])) Vital(*p, i)->Set(std::clamp(Prefs::GetFloat(kVitalKeys[i], 100), 0.f, 100.f));
  }
};

// The rate is in points per second on a 0 to 100 scale: 1200 seconds to empty gives about 0.083.
// The argument must not be zero.
StatDepleter Depleter(float secondsToEmpty) {
  StatDepleter d;
  d.m_DepletionRate = 100.f / secondsToEmpty;
  d.m_Damage = kStarvingDamage;
  d.m_DamagePeriod = kStarvingPeriod;
  return d;
}
}  // namespace

void TuneVitals(PlayerVitals& vitals) {
  vitals.m_HungerDepletion = Depleter(kHungerSeconds);
  vitals.m_ThirstDepletion = Depleter(kThirstSeconds);
  vitals.m_HealthRegeneration.m_Speed = kHealthRegenPerSecond;
  vitals.m_HealthRegeneration.m_Pause = kHealthRegenPause;
}

void TuneMeleeReach(const EquipmentRig& rig) {
  for (FPObject* object : rig.objects)
    if (auto* melee = dynamic_cast<FPMelee*>(object)) melee->m_MaxReach = kMeleeReach;
}

void ShapeRock(GameObject& rock) {
  auto* filter = rock.GetComponent<MeshFilter>();
  // With no mesh points to build a hull from, a plain sphere still makes the rock solid.
  if (!filter || !filter->sharedMesh || filter->sharedMesh->vertices().empty()) {
    rock.AddComponent<SphereCollider>()->SetRadius(0.8f);
    return;
  }
  auto hull = std::make_shared<PhysicsMesh>();
  // Only points are copied, no triangles, so the collider has to be convex to get a shape from
  // them.
  hull->vertices = filter->sharedMesh->vertices();
  auto* collider = rock.AddComponent<MeshCollider>();
  collider->SetConvex(true);
  collider->SetMesh(std::move(hull));
}

void LeaveFelledPines(TreeCreator& pines) { pines.m_FallingTree = Content::FallingPineTemplate(); }

bool HasSavedGame() { return Prefs::GetInt("firstTime") == 1; }

Vector3 StartPosition(Vector3 spawn, const Terrain& terrain) {
  Vector3 saved;
  if (!HasSavedGame() || !PlayerEventHandler::SavedPosition(saved)) return spawn;
  const Vector3 origin = terrain.GetPosition();
  // Without terrain data the size is zero, so practically every saved place counts as outside and
  // the spawn point is used.
  const Vector3 size = terrain.terrainData ? terrain.terrainData->size() : Vector3{};
  if (saved.x < origin.x || saved.z < origin.z || saved.x > origin.x + size.x || saved.z > origin.z + size.z) {
    Log::Warning("The saved place of the player is outside the world; the game starts at the spawn point.");
    return spawn;
  }
  // The sampled height is relative to the terrain, hence the added origin. With ground at 10, a
  // saved height of 9.5 becomes 10.02, while 11 stays.
  const float ground = terrain.SampleHeight(saved) + origin.y;
  // A place saved in the air (mid-jump) is kept, so is one on a rock; one below the ground is not.
  if (saved.y < ground) saved.y = ground + 0.02f;
  return saved;
}

void RememberGroundPiles(Scene& scene) {
  std::vector<Ref<ItemPickup>> piles;
  for (ItemPickup* pickup : scene.FindObjectsOfType<ItemPickup>(true)) piles.emplace_back(pickup);
  const bool continued = HasSavedGame();
  for (size_t i = 0; i < piles.size(); ++i) {
    // A pile is known only by its place in this list, so a change in the number or order of piles
    // found would match old amounts to other piles.
    const std::string key = kGroundPileKey + std::to_string(i);
    ItemPickup* pile = piles[i].get();
    if (!continued || !Prefs::HasKey(key) || !pile->ItemToAdd) continue;
    const int left = Prefs::GetInt(key);
    if (left <= 0)
      pile->gameObject()->SetActive(false);
    else
      pile->ItemToAdd->SetCurrentInStack(std::min(left, pile->ItemToAdd->CurrentInStack()));
  }
  GameObject* owner = scene.CreateGameObject("Ground Piles");
  GameSave::Writers().AddListener(Callback<void()>(owner, [piles] {
    for (size_t i = 0; i < piles.size(); ++i) {
      const ItemPickup* pile = piles[i].get();
      // A destroyed, inactive or empty pile is written as 0, which the loop above reads as picked
      // up and hides.
      const bool there = pile && pile->gameObject()->activeInHierarchy() && pile->ItemToAdd;
      Prefs::SetInt(kGroundPileKey + std::to_string(i), there ? pile->ItemToAdd->CurrentInStack() : 0);
    }
  }));
}

void WireSaving(Scene& scene, const PlayerParts& player) {
  scene.CreateGameObject("Save Triggers")->AddComponent<SaveTriggers>();

  PlayerEventHandler* hub = player.hub;
  GameSave::Writers().AddListener(hub, &PlayerEventHandler::WritePosition);
  GameSave::Writers().AddListener(Callback<void()>(hub, [hub] {
    for (int i = 0; i < 4; ++i) Prefs::SetFloat(kVitalKeys[i], Vital(*hub, i)->Get());
  }));
  if (HasSavedGame()) player.root->AddComponent<RestoredVitals>();
  if (Hotbar* hotbar = scene.FindObjectOfType<Hotbar>(true)) {
    if (HasSavedGame()) hotbar->m_FirstSelected = Prefs::GetInt(kSelectedSlotKey, hotbar->m_FirstSelected);
    GameSave::Writers().AddListener(Callback<void()>(hotbar, [hotbar] {
      // With nothing selected the index is negative, and the slot stored earlier stays.
      if (int index = hotbar->SelectedIndex(); index >= 0) Prefs::SetInt(kSelectedSlotKey, index);
    }));
  }
}

}  // namespace Thornvale::GameplaySurvival
