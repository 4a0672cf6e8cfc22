/*
 * Gathers the state of the running game into one JSON object and saves it to a file. BuildReport
 * creates the object and passes it by reference through the Add helpers, which set their own
 * top-level keys, then adds the sections that other modules supply. The helpers find their objects
 * through static accessors or by searching the engine's scene; where one is absent, a section
 * becomes null, shrinks or is left out, so readers must allow for missing keys. Stack and Holders
 * give items the same shape in the inventory, stations, boxes and loose piles.
 */
#include "game/report.h"

#include "game/creatures_report.h"
#include "core/game_controller.h"
#include "core/game_save.h"
#include "crafting/crafting_queue.h"
#include "crafting/queue_element.h"
#include "game/scenes/economy_wiring.h"
#include "game/scenes/gameplay_forest.h"
#include "inventory/hotbar.h"
#include "inventory/inventory_controller.h"
#include "items/item_holder.h"
#include "items/savable_item.h"
#include "platform/engine/engine.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/scene.h"
#include "platform/time/time.h"
#include "shell/shell_report.h"
#include "player/interaction/item_pickup.h"
#include "platform/nav/nav_mesh.h"
#include "progression/gameplay_script_handler.h"
#include "progression/level_keys.h"
#include "progression/level_model_handler.h"
#include "progression/show_golden_path.h"
#include "player/lifecycle/player_death_handler.h"
#include "player/lifecycle/revive_timer.h"
#include "world/time_of_day.h"
#include "stations/anvil.h"
#include "stations/loot_object.h"
#include "stations/smelting_station.h"
#include "game/scenes/building_world.h"

namespace Thornvale {
namespace {

JsonValue Vec3(const Vector3& v) {
  JsonValue a = JsonValue::MakeArray();
  a.push_back(v.x);
  a.push_back(v.y);
  a.push_back(v.z);
  return a;
}

// Durability as a plain number, whatever kind of property holds it; null when the item has none.
JsonValue Durability(const SavableItem& item) {
  ItemProperty::Value* d = item.GetPropertyValue("Durability");
  if (!d) return nullptr;
  // The kinds keep their current value in different places: the two float kinds behind a Current
  // method, the two int kinds in m_Current. A new numeric kind needs a case here, or it reports
  // null like an item with no durability.
  switch (d->GetType()) {
    case ItemProperty::Type::Float: return d->Float().Current();
    case ItemProperty::Type::FloatRange: return d->FloatRange().Current();
    case ItemProperty::Type::Int: return d->Int().m_Current;
    case ItemProperty::Type::IntRange: return d->IntRange().m_Current;
    default: return nullptr;
  }
}

// Accepts an empty pointer and answers null, so callers can pass a slot's CurrentItem or the
// equipped item without testing it first. The durability key is present even when its value is
// null.
JsonValue Stack(const SavableItemPtr& item) {
  if (!item) return nullptr;
  JsonValue s = JsonValue::MakeObject();
  s.Set("name", item->Name());
  s.Set("count", item->CurrentInStack());
  s.Set("durability", Durability(*item));
  return s;
}

// One entry per slot, null for an empty one, so a playtest can also check where a stack went.
JsonValue Holders(const ItemHolderList& holders) {
  JsonValue a = JsonValue::MakeArray();
  // A missing holder and an empty one both add null instead of being skipped, so the index in the
  // array stays the slot's index: an item in the third slot is at index 2.
  for (const auto& holder : holders) a.push_back(holder && holder->HasItem() ? Stack(holder->CurrentItem()) : nullptr);
  return a;
}

const char* ScreenName(ET::InventoryState state) {
  switch (state) {
    case ET::InventoryState::Closed: return "none";
    case ET::InventoryState::Normal: return "inventory";
    case ET::InventoryState::Loot: return "loot";
    case ET::InventoryState::Furnace: return "furnace";
    case ET::InventoryState::Anvil: return "anvil";
    case ET::InventoryState::Campfire: return "campfire";
  }
  // The switch has no default, so compilers that check enum switches can warn about a state
  // without a case; such a state reaches this line.
  return "unknown";
}

void AddPlayer(JsonValue& report) {
  // Without a local player the report gets an explicit null and no death key, which tells a
  // missing player from a dead one, whose alive is false.
  PlayerEventHandler* player = GameController::LocalPlayer();
  if (!player) {
    report.Set("player", nullptr);
    return;
  }
  JsonValue p = JsonValue::MakeObject();
  p.Set("position", Vec3(player->transform()->position()));
  p.Set("look", Vec3(player->LookDirection.Get()));
  p.Set("grounded", player->IsGrounded.Get());
  p.Set("health", player->Health.Get());
  p.Set("stamina", player->Stamina.Get());
  p.Set("hunger", player->Hunger.Get());
  p.Set("thirst", player->Thirst.Get());
  p.Set("defense", player->Defense.Get());
  p.Set("alive", player->Health.Get() > 0);
  p.Set("held", Stack(player->EquippedItem.Get()));
  report.Set("player", std::move(p));
  if (auto* death = player->GetComponent<PlayerDeathHandler>()) {
    JsonValue d = JsonValue::MakeObject();
    // IsDead is tested first, so "respawning" shows only while the player also counts as dead.
    d.Set("state", !death->IsDead() ? "alive" : death->IsRespawning() ? "respawning" : "dead");
    d.Set("deaths", death->Deaths());
    // The revive panel's number while it shows: it stops where a watched video got him up.
    if (auto* timer = player->scene()->FindObjectOfType<ReviveTimer>(); timer && timer->isActiveAndEnabled())
      d.Set("countdown", timer->Counter());
    report.Set("death", std::move(d));
  }
}

void AddInventory(Engine& engine, JsonValue& report) {
  InventoryController* inventory = InventoryController::Instance();
  // Without a controller only screen is set; the inventory, hotbar, equipment and selected slot
  // keys are left out rather than null.
  if (!inventory) {
    report.Set("screen", "none");
    return;
  }
  report.Set("inventory", Holders(inventory->InventoryHolders()));
  report.Set("hotbar", Holders(inventory->HotbarHolders()));
  report.Set("equipment", Holders(inventory->GetEquipmentHolders()));
  report.Set("screen", ScreenName(inventory->State.Get()));
  Hotbar* hotbar = engine.scene().FindObjectOfType<Hotbar>(true);
  // Both branches are wrapped in JsonValue because the conditional needs one common type, which an
  // index and nullptr do not have.
  report.Set("selectedHotbarSlot", hotbar ? JsonValue(hotbar->SelectedIndex()) : JsonValue(nullptr));
}

void AddTimeOfDay(JsonValue& report) {
  TimeOfDay* clock = TimeOfDay::Instance();
  // Leaving here also skips the sleep section further down, even when there is a player.
  if (!clock) return;
  JsonValue t = JsonValue::MakeObject();
  t.Set("normalized", clock->NormalizedTime());
  t.Set("hour", clock->CurrentHour());
  // Takes the normalized time as a share of the day: 0.53125 * 24 * 60 = 765 minutes, and 765 % 60
  // = 45, so the clock reads 12:45. The cast drops the part of a minute already begun.
  t.Set("minute", static_cast<int>(clock->NormalizedTime() * 24.f * 60.f) % 60);
  t.Set("state", clock->State.Is(ET::TimeOfDay::Night) ? "Night" : "Day");
  report.Set("timeOfDay", std::move(t));
  if (PlayerEventHandler* player = GameController::LocalPlayer()) {
    JsonValue sleep = JsonValue::MakeObject();
    sleep.Set("sleeping", player->Sleep.Active);
    const Vector3 last = player->LastSleepPosition.Get();
    // (0, 0, 0) means he never slept.
    sleep.Set("respawnPoint", last == Vector3{} ? JsonValue(nullptr) : Vec3(last));
    report.Set("sleep", std::move(sleep));
  }
}

// The level being played, how far it got and how it ended, with the keys that pick the next one.
void AddLevel(JsonValue& report) {
  GameplayScript_Handler* flow = GameplayScript_Handler::gsh();
  // The model is null when there is no handler, so the one test below covers both pointers and
  // flow can be used freely after it.
  LevelModel_Handler* model = flow ? flow->returnLevelModelHandler() : nullptr;
  if (!model) return;
  JsonValue l = JsonValue::MakeObject();
  l.Set("number", model->m_LevelNumber);
  l.Set("name", model->m_LevelName);
  l.Set("tutorial", model->m_LevelNumber == 0);
  l.Set("tasksDone", model->tasksDone());
  l.Set("tasksTotal", static_cast<int>(model->levelTasks.size()));
  const LevelTasks* current = model->currentTask();
  l.Set("currentTask", current ? JsonValue(current->RowText()) : JsonValue(nullptr));
  const float left = flow->timeLeft();
  // A negative value becomes null, while 0 stays a number, so time that has just run out can be
  // told from no time to show.
  l.Set("timeLeft", left < 0 ? JsonValue(nullptr) : JsonValue(left));
  l.Set("result", GameplayScript_Handler::ResultName(flow->result()));
  l.Set("paused", flow->paused());
  ShowGoldenPath* guide = ShowGoldenPath::goldenPath();
  l.Set("guidanceShown", guide && guide->showing());
  l.Set("guidancePoint", model->currentTargetPoint());
  l.Set("navMeshPolygons", NavMesh::polygonCount());
  JsonValue keys = JsonValue::MakeObject();
  for (const char* key : {LevelKeys::kTutLevel, LevelKeys::kSelectedLevel, LevelKeys::kTotalLevelsUnlocked})
    keys.Set(key, Prefs::GetInt(key));
  // The preference's own key depends on the level number, so its value goes under one fixed name
  // that a reader can look up whatever the level.
  keys.Set("levelTaskCount", Prefs::GetInt(LevelKeys::TaskCount(model->m_LevelNumber)));
  l.Set("keys", std::move(keys));
  report.Set("level", std::move(l));
}

// The world's stations and containers with their slots, and the crafting queue.
void AddCrafting(Engine& engine, JsonValue& report) {
  Scene& scene = engine.scene();
  JsonValue stations = JsonValue::MakeArray();
  for (SmeltingStation* s : scene.FindObjectsOfType<SmeltingStation>()) {
    JsonValue j = JsonValue::MakeObject();
    j.Set("name", s->gameObject()->name());
    // Any type other than Campfire is reported as a furnace, so a new station type needs its own
    // case here.
    j.Set("type", s->m_Type == SmeltingStationType::Campfire ? "campfire" : "furnace");
    j.Set("burning", s->IsBurning.Get());
    j.Set("progress", s->Progress.Get());
    j.Set("fuel", Stack(s->FuelSlot()->CurrentItem()));
    j.Set("input", Stack(s->InputSlot()->CurrentItem()));
    j.Set("products", Holders(s->LootSlots()));
    stations.push_back(std::move(j));
  }
  // Anvils go into the same stations array, after the smelting stations. The type key tells them
  // apart, and they carry repairing and result in place of burning, fuel and products.
  for (Anvil* a : scene.FindObjectsOfType<Anvil>()) {
    JsonValue j = JsonValue::MakeObject();
    j.Set("name", a->gameObject()->name());
    j.Set("type", "anvil");
    j.Set("repairing", a->Repairing.Active);
    j.Set("progress", a->RepairProgress.Get());
    j.Set("input", Stack(a->InputHolder()->CurrentItem()));
    j.Set("result", Stack(a->ResultHolder()->CurrentItem()));
    stations.push_back(std::move(j));
  }
  report.Set("stations", std::move(stations));
  JsonValue boxes = JsonValue::MakeArray();
  for (LootObject* b : scene.FindObjectsOfType<LootObject>()) {
    JsonValue j = JsonValue::MakeObject();
    j.Set("name", b->gameObject()->name());
    j.Set("stored", b->StorageSave);
    j.Set("open", b->IsOpen());
    j.Set("slots", Holders(b->ItemHolders()));
    boxes.push_back(std::move(j));
  }
  report.Set("boxes", std::move(boxes));
  JsonValue queue = JsonValue::MakeArray();
  // With no queue found the array stays empty, so the craftingQueue key is present either way.
  if (CraftingQueue* q = scene.FindObjectOfType<CraftingQueue>(true))
    for (QueueElement* e : q->Elements()) {
      JsonValue j = JsonValue::MakeObject();
      // Craft data with no Result gives an empty name, since asking for Name would dereference a
      // null pointer.
      j.Set("item", e->GetCraftData().Result ? e->GetCraftData().Result->Name() : std::string());
      j.Set("remaining", e->AmountRemained());
      j.Set("running", e->IsRunning());
      j.Set("waitingForRoom", e->IsWaitingForRoom());
      j.Set("secondsLeft", e->RemainingTime());
      queue.push_back(std::move(j));
    }
  report.Set("craftingQueue", std::move(queue));
}

// What lies loose in the world to be picked up (piles, drops), so a playtest can tell that a
// dropped stack still exists and where.
void AddLooseItems(Engine& engine, JsonValue& report) {
  JsonValue loose = JsonValue::MakeArray();
  for (ItemPickup* pickup : engine.scene().FindObjectsOfType<ItemPickup>()) {
    // Stack answers null for an empty pointer, and position below has to be set on an object, so
    // pickups without an item are skipped.
    if (!pickup->ItemToAdd) continue;
    JsonValue j = Stack(pickup->ItemToAdd);
    j.Set("position", Vec3(pickup->transform()->position()));
    loose.push_back(std::move(j));
  }
  report.Set("looseItems", std::move(loose));
}

}  // namespace

JsonValue BuildReport(Engine& engine) {
  JsonValue report = JsonValue::MakeObject();
  const SceneInfo* active = SceneManager::GetActiveScene();
  // With no active scene the name is an empty string, not null.
  report.Set("scene", active ? active->name : std::string());
  report.Set("frame", Time::frameCount());
  report.Set("time", Time::time());
  AddPlayer(report);
  AddInventory(engine, report);
  AddTimeOfDay(report);
  AddLevel(report);
  AddCrafting(engine, report);
  AddLooseItems(engine, report);
  report.Set("building", BuildingReport(engine.scene()));
  report.Set("economy", EconomyReport());
  report.Set("shell", ShellReport(engine.scene()));
  // Takes the report itself instead of returning a section, so it picks its own top-level keys; a
  // key added here must not clash with one of those.
  GameplayForest::Report(engine.scene(), report);
  report.Set("creatures", CreaturesReport(engine.scene()));
  report.Set("storedKeys", Prefs::KeyCount());
  report.Set("saves", GameSave::SaveCount());
  return report;
}

// The whole report is built in memory before SaveFile gets the path; its result and error text go
// straight to the caller.
bool WriteReport(Engine& engine, const std::string& path, std::string& error) {
  return BuildReport(engine).SaveFile(path, error);
}

}  // namespace Thornvale
