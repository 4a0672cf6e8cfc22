/*
 * Repairs a worn item in exchange for a share of its recipe's ingredients. Putting an item in the
 * input slot fires On_InputUpdated, which checks that it can be repaired and works out the cost;
 * inventory changes refresh that cost. The Repairing activity starts the timed coroutine, whose
 * RepairFinished event moves the item to the result slot and takes the ingredients. The slots are
 * saved and loaded under a claimed name when StorageSave is on.
 */
#include "stations/anvil.h"

#include <algorithm>
#include <cmath>

#include "core/game_controller.h"
#include "core/game_save.h"
#include "inventory/gui_controller.h"
#include "inventory/inventory_controller.h"
#include "inventory/item_container.h"
#include "inventory/slot.h"
#include "items/item_database.h"
#include "platform/tasks/fixed_steps.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/game_object.h"
#include "stations/storage_names.h"
#include "stations/stored_slot.h"

namespace Thornvale {

// The cost grows with the wear, and the added 1 means even a slight repair costs something. With a
// requirement ratio of 0.5, durability at 0.5 and a recipe amount of 10, x is 2.5, which rounds to
// the even 2 and gives 3.
int Anvil::Needs(float requirementRatio, float durabilityRatio, int recipeAmount) {
  float x = requirementRatio * ((1.f - durabilityRatio) * static_cast<float>(recipeAmount));
  return static_cast<int>(std::nearbyint(x)) + 1;  // the default rounding mode is half to even
}

void Anvil::Awake() {
  m_InputHolder = std::make_shared<ItemHolder>();
  m_ResultHolder = std::make_shared<ItemHolder>();
}

void Anvil::Start() {
  m_InputHolder->Updated.AddListener(this, &Anvil::On_InputUpdated);
  if (!m_Inventory)
    if (GUIController* gui = GUIController::Instance()) m_Inventory.Reset(gui->GetContainer("Inventory"));
  if (ItemContainer* inv = m_Inventory.get()) inv->Slot_Refreshed.AddListener(this, &Anvil::On_InventoryRefreshed);
  Repairing.AddStartTryer(this, &Anvil::TryStart_Repairing);
  Repairing.AddStopListener(this, &Anvil::On_RepairingStopped);
  RepairFinished.AddListener(this, &Anvil::On_RepairFinished);
  if (StorageSave) {
    // The name is claimed before loading because the storage keys begin with it, and the input
    // listener is already attached, so a loaded item can be evaluated like one the player puts in.
    m_SaveName = StorageNames::Claim("Anvil", "Anvil", m_SaveName.empty() ? gameObject()->name() : m_SaveName, this);
    gameObject()->SetName(m_SaveName);
    LoadGame();
    GameSave::Writers().AddListener(this, &Anvil::SaveGame);
  }
}

void Anvil::OnDestroy() {
  if (!m_SaveName.empty()) StorageNames::Release(m_SaveName, this);
}

void Anvil::OnInteract(PlayerEventHandler*) {
  if (InventoryController* inventory = InventoryController::Instance()) inventory->OpenAnvil.Try(this);
}

int Anvil::CountInInventory(const std::string& name) const {
  ItemContainer* inv = m_Inventory.get();
  return inv ? inv->GetItemCount(name) : 0;
}

void Anvil::On_InputUpdated(ItemHolder&) {
  const SavableItemPtr& item = m_InputHolder->CurrentItem();
  ItemProperty::Value* durability = item ? item->GetPropertyValue("Durability") : nullptr;
  const Recipe* recipe = item && item->ItemData ? item->ItemData->GetRecipe() : nullptr;
  // An item is ready only if it has a float durability, has a recipe and is not at full ratio.
  bool ready = durability && durability->GetType() == ItemProperty::Type::Float && recipe &&
               durability->Float().Ratio() != 1.f;
  if (ready) {
    m_InputItem.Recipe = recipe;
    m_InputItem.DurabilityProperty = durability;
    CalculateRequiredItems(*recipe, durability->Float().Ratio());
    InputItemReadyForRepair.SetAndForceUpdate(true);
  } else {
    // Drops the recipe and durability pointers together with the ready state, since they belong to
    // the item that was just judged.
    m_InputItem = {};
    InputItemReadyForRepair.SetAndForceUpdate(false);
    if (Repairing.Active) Repairing.ForceStop();
  }
}

void Anvil::On_InventoryRefreshed(Slot&) {
  if (!InputItemReadyForRepair.Get() || !m_InputItem.Recipe) return;
  CalculateRequiredItems(*m_InputItem.Recipe, m_InputItem.DurabilityProperty->Float().Ratio());
  InputItemReadyForRepair.SetAndForceUpdate(true);
  // Ingredients are only taken at the end, so losing them halfway must stop the repair.
  if (Repairing.Active && !HasRequiredItems()) Repairing.ForceStop();
}

void Anvil::CalculateRequiredItems(const Recipe& recipe, float r) {
  std::vector<RequiredItem> items;
  for (const auto& req : recipe.RequiredItems())
    items.push_back({req.Name(), Needs(m_RequirementRatio, r, req.Amount()), CountInInventory(req.Name())});
  m_RequiredItems = std::move(items);
}

// Not a pure query: a shortage also stops a running repair.
bool Anvil::HasRequiredItems() {
  for (const RequiredItem& r : m_RequiredItems) {
    if (r.HasEnough()) continue;
    if (Repairing.Active) Repairing.ForceStop();
    return false;
  }
  return true;
}

bool Anvil::TryStart_Repairing() {
  if (!InputItemReadyForRepair.Get() || !m_InputItem.Recipe) return false;
  // The repaired item goes to the result slot; an item already there would be overwritten.
  if (m_ResultHolder->HasItem()) return false;
  if (!HasRequiredItems()) return false;
  if (m_RepairHandler) StopCoroutine(m_RepairHandler);
  m_RepairHandler = StartCoroutine(C_Repair(), "C_Repair");
  return true;
}

void Anvil::On_RepairingStopped() {
  if (m_RepairHandler) StopCoroutine(m_RepairHandler);
  m_RepairHandler = {};
  RepairProgress.Set(0);
}

Task Anvil::C_Repair() {
  float r = m_InputItem.DurabilityProperty->Float().Ratio();
  // Only the missing part is paid for in time: at ratio 0.25 with a recipe duration of 8, the
  // repair takes 6 seconds.
  float requiredTime = (1 - r) * static_cast<float>(m_InputItem.Recipe->Duration());
  float elapsed = 0;
  FixedSteps steps(UPDATE_INTERVAL);
  while (elapsed < requiredTime) {
    co_await steps.Wait();
    // One wake-up may owe several fixed steps after a slow frame; all are counted, but not beyond
    // the required time.
    for (int n = steps.Due(); n > 0 && elapsed < requiredTime; --n) elapsed += UPDATE_INTERVAL;
    RepairProgress.Set(requiredTime > 0 ? std::min(elapsed / requiredTime, 1.f) : 1);
  }
  // The finish handler ends the activity, which would stop this very coroutine: forget it first.
  m_RepairHandler = {};
  // Taken before RepairFinished is sent, because its handler empties the input slot. This pointer
  // is what lets the durability be restored after the item has moved.
  SavableItemPtr repaired = m_InputHolder->CurrentItem();
  RepairProgress.Set(0);
  RepairFinished.Send();
  if (repaired)
    if (ItemProperty::Value* d = repaired->GetPropertyValue("Durability"))
      d->SetValue(ItemProperty::Type::Float, ItemProperty::Float{d->Float().Default(), d->Float().Default()});
}

void Anvil::On_RepairFinished() {
  // The item and the cost are copied first, as emptying the input sets off its own update. Doing
  // that before removing ingredients also clears the ready state, so the inventory refreshes that
  // follow do not recalculate a cost for a finished repair.
  SavableItemPtr item = m_InputHolder->CurrentItem();
  std::vector<RequiredItem> cost = m_RequiredItems;
  m_InputHolder->SetItem(nullptr);
  if (Repairing.Active) Repairing.ForceStop();
  m_ResultHolder->SetItem(item);
  if (ItemContainer* inv = m_Inventory.get())
    for (const RequiredItem& r : cost) inv->RemoveItems(r.Name, r.Needs);
}

void Anvil::SaveGame() {
  if (!StorageSave) return;
  StoredSlot::Save(m_SaveName + "AnvilInputSlot", m_SaveName + "AnvilInputAmount", m_InputHolder);
  StoredSlot::Save(m_SaveName + "AnvilResultSlot", m_SaveName + "AnvilResultAmount", m_ResultHolder);
}

void Anvil::LoadGame() {
  auto db = GameController::ItemDatabase();
  // Without the item database the saved slots cannot be read back, and both holders stay as they
  // are.
  if (!db) return;
  StoredSlot::Load(*db, m_SaveName + "AnvilInputSlot", m_SaveName + "AnvilInputAmount", m_InputHolder);
  StoredSlot::Load(*db, m_SaveName + "AnvilResultSlot", m_SaveName + "AnvilResultAmount", m_ResultHolder);
}

}  // namespace Thornvale
