/*
 * Burns the input stack on the fuel stack in fixed steps and fills the product slots. Changes in
 * the fuel, input and product slots land in On_HolderUpdated, which asks IsReady and then lights,
 * relights or stops the fire. Light remembers the two stacks and starts C_Burn, which counts both
 * down and changes slots itself, so the handler can run again in the middle of a step; m_InStep
 * and m_BurnGeneration keep the two from clashing. IsBurning carries the state on to flames, sound
 * and light.
 */
#include "stations/smelting_station.h"

#include <cmath>

#include "core/game_controller.h"
#include "core/game_save.h"
#include "inventory/inventory_controller.h"
#include "items/collection_utils.h"
#include "items/item_database.h"
#include "platform/tasks/fixed_steps.h"
#include "platform/audio/audio_source.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/render/particle_system.h"
#include "platform/scene/game_object.h"
#include "stations/firelight.h"
#include "stations/storage_names.h"
#include "stations/stored_slot.h"

namespace Thornvale {

namespace {
// Gives null for an empty slot, a missing property or one that isn't a float, so callers need a
// single check.
ItemProperty::Value* FloatProperty(const SavableItemPtr& item, const char* name) {
  ItemProperty::Value* v = item ? item->GetPropertyValue(name) : nullptr;
  return v && v->GetType() == ItemProperty::Type::Float ? v : nullptr;
}
// Marks a step as running and clears the mark on each way out, co_return included. No co_await
// lies within its scope, so the flag is never left set while the coroutine is suspended.
struct StepGuard {
  bool& flag;
  explicit StepGuard(bool& f) : flag(f) { flag = true; }
  ~StepGuard() { flag = false; }
};
// Replaces the current value but keeps the default, which is the full time that the next unit of
// the stack starts from.
void SetCurrent(ItemProperty::Value* v, float current) {
  v->SetValue(ItemProperty::Type::Float, ItemProperty::Float{current, v->Float().Default()});
}
}  // namespace

void SmeltingStation::Awake() {
  m_FuelSlot = std::make_shared<ItemHolder>();
  m_InputSlot = std::make_shared<ItemHolder>();
  for (int i = 0; i < std::max(0, m_LootContainerSize); ++i) m_LootSlots.push_back(std::make_shared<ItemHolder>());
}

void SmeltingStation::Start() {
  m_FuelSlot->Updated.AddListener(this, &SmeltingStation::On_HolderUpdated);
  m_InputSlot->Updated.AddListener(this, &SmeltingStation::On_HolderUpdated);
  // A product slot that empties may let a fire that waited for room go on.
  for (auto& h : m_LootSlots) h->Updated.AddListener(this, &SmeltingStation::On_HolderUpdated);
  IsBurning.AddChangeListener(this, &SmeltingStation::OnChanged_IsBurning);
  // The value is already false, so a plain Set might tell nobody; forcing the update puts fire,
  // sound and objects in their unlit state.
  IsBurning.SetAndForceUpdate(false);
  if (StorageSave) {
    m_SaveName = StorageNames::Claim(KeyPrefix(), KeyPrefix(), m_SaveName.empty() ? gameObject()->name() : m_SaveName, this);
    gameObject()->SetName(m_SaveName);
    LoadGame();
    GameSave::Writers().AddListener(this, &SmeltingStation::SaveGame);
  }
  // Raised only after loading. ForEachSlot visits fuel and input before the product slots, so an
  // earlier check could light the fire while the room for products is still unknown.
  m_SlotsReady = true;
  On_HolderUpdated(*m_InputSlot);
}

void SmeltingStation::OnDestroy() {
  if (!m_SaveName.empty()) StorageNames::Release(m_SaveName, this);
}

void SmeltingStation::OnInteract(PlayerEventHandler*) {
  InventoryController* inventory = InventoryController::Instance();
  if (!inventory) return;
  if (m_Type == SmeltingStationType::Furnace)
    inventory->OpenFurnace.Try(this);
  else
    inventory->OpenCampfire.Try(this);
}

bool SmeltingStation::ProductFits() const {
  const SavableItemPtr& input = m_InputSlot->CurrentItem();
  ItemProperty::Value* result = input ? input->GetPropertyValue("Burn Result") : nullptr;
  auto db = GameController::ItemDatabase();
  ItemDataPtr data = result && db ? db->FindItem(result->String()) : nullptr;
  // An unknown product is warned about when the unit is done; it needs no room.
  if (!data) return true;
  for (const auto& h : m_LootSlots) {
    if (!h->HasItem()) return true;
    const SavableItemPtr& s = h->CurrentItem();
    if (s->Name() == data->Name() && s->CurrentInStack() < data->StackSize()) return true;
  }
  return false;
}

bool SmeltingStation::IsReady() const {
  const SavableItemPtr& fuel = m_FuelSlot->CurrentItem();
  const SavableItemPtr& input = m_InputSlot->CurrentItem();
  // The burn time check comes before HasProperty because it also rules out an empty input slot.
  return FloatProperty(fuel, "Fuel Time") && FloatProperty(input, "Burn Time") && input->HasProperty("Burn Result") &&
         ProductFits();
}

void SmeltingStation::On_HolderUpdated(ItemHolder&) {
  if (!m_SlotsReady) return;
  bool ready = IsReady();
  if (IsBurning.Get()) {
    // Another stack in a slot brings its own burn time and product: light again with those.
    bool sameStacks =
        m_FuelSlot->CurrentItem() == m_BurningFuel && m_InputSlot->CurrentItem() == m_BurningInput;
    if (ready && sameStacks) return;
    StopBurning();
  }
  if (ready) Light();
}

void SmeltingStation::Light() {
  m_BurningFuel = m_FuelSlot->CurrentItem();
  m_BurningInput = m_InputSlot->CurrentItem();
  m_FuelTimeProperty = FloatProperty(m_BurningFuel, "Fuel Time");
  m_BurnTimeProperty = FloatProperty(m_BurningInput, "Burn Time");
  m_ItemResult = m_BurningInput->GetPropertyValue("Burn Result")->String();
  // Has to be true before the coroutine starts, since C_Burn leaves its loop as soon as it finds
  // the fire out.
  IsBurning.Set(true);
  m_BurningHandler = StartCoroutine(C_Burn(++m_BurnGeneration), "C_Burn");
}

void SmeltingStation::StopBurning() {
  // The property pointers belong to these two stacks, which the shared pointers keep alive while
  // burning; both are dropped together. Time already burned stays on the item, so a relit stack
  // goes on from there.
  m_BurningFuel.reset();
  m_BurningInput.reset();
  m_FuelTimeProperty = m_BurnTimeProperty = nullptr;
  m_ItemResult.clear();
  // A running step sees the generation change and ends itself.
  ++m_BurnGeneration;
  // From inside a step the coroutine ends itself; stopping it there would pull the frame it runs on.
  if (m_BurningHandler && !m_InStep) StopCoroutine(m_BurningHandler);
  m_BurningHandler = {};
  IsBurning.Set(false);
}

// The generation tells this fire from a later one. Lit as 1, stopped (2) and lit again (3), the
// first coroutine still ends, although IsBurning is true once more.
Task SmeltingStation::C_Burn(int generation) {
  auto stillBurning = [this, generation] { return generation == m_BurnGeneration && IsBurning.Get(); };
  FixedSteps steps(UPDATE_INTERVAL);
  while (stillBurning()) {
    co_await steps.Wait();
    // Several steps can be due at once: with three due, 0.3 s of burning is worked off here, and
    // the fire is checked again before each of them.
    for (int due = steps.Due(); due > 0; --due) {
      if (!stillBurning()) co_return;
      StepGuard inStep{m_InStep};
      if (!m_FuelSlot->HasItem() || !m_InputSlot->HasItem()) {
        StopBurning();
        co_return;
      }
      ItemProperty::Float burn = m_BurnTimeProperty->Float();
      float left = burn.Current() - UPDATE_INTERVAL;
      if (left <= 0) {
        auto db = GameController::ItemDatabase();
        ItemDataPtr result = db ? db->FindItem(m_ItemResult) : nullptr;
        if (!result) {
          Log::Warning(kNoResultWarning, this);
        } else if (!ProductFits()) {
          // Full product slots: the unit waits, done but not taken, until there is room.
          SetCurrent(m_BurnTimeProperty, 0);
          Progress.Set(1);
          // The time of 0 stays on the stack, so once there is room and the fire is lit again the
          // first step gets -0.1 and delivers the unit at once.
          StopBurning();
          co_return;
        }
        if (result) CollectionUtils::AddItem(result, 1, m_LootSlots);
        if (!stillBurning()) co_return;
        if (m_InputSlot->CurrentItem()->CurrentInStack() <= 1) {
          // Stopping first clears the burning state, so the update from emptying the slot finds no
          // fire to stop and no input to light.
          StopBurning();
          m_InputSlot->SetItem(nullptr);
          co_return;
        }
        SetCurrent(m_BurnTimeProperty, burn.Default());
        Progress.Set(0);
        m_InputSlot->RemoveFromStack(1);
      } else {
        SetCurrent(m_BurnTimeProperty, left);
        // With a default of 5 s and 2 s left this gives 0.6. A default of 0 counts as done, which
        // avoids the division.
        Progress.Set(burn.Default() > 0 ? 1 - left / burn.Default() : 1);
      }
      if (!stillBurning()) co_return;

      ItemProperty::Float fuel = m_FuelTimeProperty->Float();
      float fuelLeft = fuel.Current() - UPDATE_INTERVAL;
      if (fuelLeft > 0) {
        SetCurrent(m_FuelTimeProperty, fuelLeft);
      } else if (m_FuelSlot->CurrentItem()->CurrentInStack() <= 1) {
        StopBurning();
        m_FuelSlot->SetItem(nullptr);
        co_return;
      } else {
        // The next unit starts with its full time: three units of 10 s keep the fire going for
        // about 30 s, the last one leaving through the branch above.
        SetCurrent(m_FuelTimeProperty, fuel.Default());
        m_FuelSlot->RemoveFromStack(1);
      }
    }
  }
}

void SmeltingStation::OnChanged_IsBurning() {
  bool burning = IsBurning.Get();
  if (ParticleSystem* fire = m_Fire.get()) {
    if (burning)
      fire->Play(true);
    else
      fire->Stop(true);
  }
  if (AudioSource* source = m_FireSource.get()) {
    if (burning && !source->isPlaying()) {
      source->SetLoop(true);
      source->Play();
    }
    source->FadeVolume(burning ? m_FireVolume : 0, m_FireVolume / 3);
  }
  if (GameObject* area = m_DamageArea.get()) area->SetActive(burning);
  if (GameObject* flames = m_FlameObject.get()) flames->SetActive(burning);
  if (!burning) Progress.Set(0);
  if (Firelight* light = m_FireLight.get()) light->Toggle(burning);
}

void SmeltingStation::ForEachSlot(const std::function<void(const std::string&, const std::string&,
                                                           const ItemHolderPtr&)>& visit) const {
  // Saving and loading both walk the slots here, so their keys can't drift apart. A campfire named
  // Camp stores its fuel under CampCampfireFuelSlot; changing a part of the key loses what is
  // already stored.
  std::string n = m_SaveName + KeyPrefix();
  visit(n + "FuelSlot", n + "FuelAmount", m_FuelSlot);
  visit(n + "InputSlot", n + "InputAmount", m_InputSlot);
  for (size_t i = 0; i < m_LootSlots.size(); ++i) {
    std::string index = std::to_string(i);
    visit(n + "LootSlot_" + index, n + "LootAmount_" + index, m_LootSlots[i]);
  }
}

void SmeltingStation::SaveGame() {
  if (!StorageSave) return;
  ForEachSlot(StoredSlot::Save);
}

void SmeltingStation::LoadGame() {
  auto db = GameController::ItemDatabase();
  if (!db) return;
  ForEachSlot([&db](const std::string& nameKey, const std::string& amountKey, const ItemHolderPtr& h) {
    StoredSlot::Load(*db, nameKey, amountKey, h);
  });
}

}  // namespace Thornvale
