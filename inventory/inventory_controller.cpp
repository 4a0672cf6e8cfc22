/*
 * Connects the player's item holders with the GUI containers that show them and with the Prefs
 * store that keeps them between runs. Awake creates the holders and hands them to containers found
 * by name, so those containers must be registered with the GUI by then; Start fills the holders
 * from Prefs and then sets m_Loaded, which lets the save listener write. The holders are shared
 * with the slots, so loading through holders and adding through containers change the same data.
 * Screen changes arrive through SetState and are spaced by a half-second debounce, which
 * ForceClose bypasses when the player dies.
 */
#include "inventory/inventory_controller.h"

#include "core/game_controller.h"
#include "core/game_save.h"
#include "core/player_event_handler.h"
#include "inventory/gui_controller.h"
#include "inventory/item_container.h"
#include "inventory/slot.h"
#include "inventory/startup_items.h"
#include "items/item_carrier.h"
#include "platform/log/log.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/text/format.h"
#include "platform/time/time.h"

namespace Thornvale {

namespace {
// A new holder is made for each position, because filling the list with copies of one pointer
// would make all slots show the same item. Zero gives an empty list.
ItemHolderList MakeHolders(int n) {
  ItemHolderList list;
  for (int i = 0; i < n; ++i) list.push_back(std::make_shared<ItemHolder>());
  return list;
}
}  // namespace

// A missing database does not stop the setup: holders and slots are still made, but loading and
// adding by name or id turn into no-ops. FindCollection sees just the containers already
// registered, which ItemContainer does in its own Awake, so the containers have to wake before the
// controller.
void InventoryController::Awake() {
  if (!m_Instance) m_Instance = this;
  if (!m_ItemDatabase) m_ItemDatabase = GameController::ItemDatabase();
  if (!m_ItemDatabase) {
    Log::Error("No ItemDatabase specified, the inventory will be disabled!", this);
    m_Disabled = true;
  }
  // Requests made through SetState run TryChange_State, so they can be refused by its debounce.
  SetState.SetTryer(this, &InventoryController::TryChange_State);
  // Until Start has loaded the stored contents the holders are empty: saving them then would
  // wipe the saved inventory.
  GameSave::Writers().AddListener(Callback<void()>(this, [this] {
    if (m_Loaded) SaveGame();
  }));

  m_InventoryCollection = MakeHolders(std::max(0, m_InventorySize));
  m_HotbarCollection = MakeHolders(std::max(0, m_HotbarSize));
  if (ItemContainer* c = FindCollection("Inventory")) c->Setup(m_InventoryCollection);
  if (ItemContainer* c = FindCollection("Hotbar")) c->Setup(m_HotbarCollection);
  // Index k ties together the equipment name, its holder and its stored key. A name without a
  // container still gets a holder, which keeps the later indices in step.
  m_EquipmentHolders = MakeHolders(static_cast<int>(m_EquipmentList.size()));
  for (size_t k = 0; k < m_EquipmentList.size(); ++k) {
    if (ItemContainer* c = FindCollection(m_EquipmentList[k]))
      c->Setup(m_EquipmentHolders[k]);
    else
      Log::Error(Format("No GUI collection with the name '{0}' was found!", m_EquipmentList[k]), this);
  }

  m_Player = GameController::LocalPlayer();
  if (PlayerEventHandler* p = m_Player.get()) {
    p->ChangeHealth.AddListener(this, &InventoryController::OnChanged_PlayerHealth);
    p->Death.AddListener(this, &InventoryController::On_PlayerDeath);
  }
}

void InventoryController::OnDestroy() {
  // Only the registered controller clears the singleton, so destroying a second one leaves the
  // first reachable.
  if (m_Instance.get() == this) m_Instance.Reset();
}

// The order matters. Loading comes first, then the hotbar is emptied while "firstTime" reads 0,
// and the starting items come last, since the clearing would also remove any that were placed in
// the hotbar. m_Loaded is set once the holders have their contents, so a save from then on writes
// real data.
void InventoryController::Start() {
  LoadInventoryData();
  if (Prefs::GetInt("firstTime") == 0) RemoveItemsFromCollection("Hotbar");
  m_Loaded = true;
  if (StartupItems* startup = StartupItems::instance.get()) startup->AddStartingItems();
}

// Without a GUI this returns a static empty list, so callers can loop without a null check.
// Otherwise it is a reference to the GUI's own list, which can change while a caller is walking it
// if containers come or go.
const std::vector<Ref<ItemContainer>>& InventoryController::Collections() const {
  static const std::vector<Ref<ItemContainer>> kNone;
  GUIController* gui = GUIController::Instance();
  return gui ? gui->Containers() : kNone;
}

ItemContainer* InventoryController::FindCollection(const std::string& name) const {
  for (ItemContainer* c : Collections())
    if (c && c->Name() == name) return c;
  return nullptr;
}

// Keys end in the slot's position: the fourth hotbar slot reads "HotbarEsyalar_3" and
// "HotbarEsyalarAmount_3". An empty name, or one the database does not know, leaves that holder as
// it was, so loading does not clear slots by itself.
void InventoryController::LoadHolders(const ItemHolderList& holders, const char* nameKey, const char* amountKey,
                                      bool logEach) {
  if (!m_ItemDatabase) return;
  for (size_t i = 0; i < holders.size(); ++i) {
    std::string index = std::to_string(i);
    std::string name = Prefs::GetString(nameKey + index);
    int amount = Prefs::GetInt(amountKey + index);
    if (logEach) {
      Log::Debug("HotbarEsyalar_: " + name);
      Log::Debug("HotbarEsyalar_Amount: " + std::to_string(amount));
    }
    ItemDataPtr data;
    if (name.empty() || !m_ItemDatabase->FindItemByName(name, data)) continue;
    holders[i]->SetItem(SavableItem::Create(data, amount));
  }
}

// Equipment goes last because a piece its slot refuses is moved into the inventory. Done earlier,
// LoadHolders could write a stored inventory item over it.
void InventoryController::LoadInventoryData() {
  LoadHolders(m_InventoryCollection, "EnvanterEsyalar_", "EnvanterEsyalarAmount_", false);
  LoadHolders(m_HotbarCollection, "HotbarEsyalar_", "HotbarEsyalarAmount_", true);
  LoadEquipment();
}

// The store is outside input: an equipment slot takes only what its rules allow (no Wood in the
// Helmet slot). A refused stack goes into the inventory, or to the player's feet when it is full.
void InventoryController::LoadEquipment() {
  if (!m_ItemDatabase) return;
  for (size_t k = 0; k < m_EquipmentHolders.size(); ++k) {
    std::string index = std::to_string(k);
    ItemDataPtr data;
    if (!m_ItemDatabase->FindItemByName(Prefs::GetString("EquipmentEsyalar_" + index), data)) continue;
    SavableItemPtr item = SavableItem::Create(data, Prefs::GetInt("EquipmentEsyalarAmount_" + index));
    ItemContainer* slotOwner = k < m_EquipmentList.size() ? FindCollection(m_EquipmentList[k]) : nullptr;
    // An equipment container has one slot, so its front slot holds the rules for the whole
    // container.
    Slot* slot = slotOwner && !slotOwner->Slots.empty() ? slotOwner->Slots.front() : nullptr;
    // With no container or slot there are no rules to ask, and the item is kept in its holder
    // rather than lost.
    if (!slot || slot->AllowsItem(item)) {
      m_EquipmentHolders[k]->SetItem(item);
      continue;
    }
    int added = 0;
    ItemContainer* inventory = FindCollection("Inventory");
    if (inventory) inventory->TryAddItem(item, added);
    // TryAddItem may take just part of the stack, and it leaves the count of the item itself
    // unchanged. If 3 of 5 fit, added is 3, the item is cut to 2 and those 2 are dropped; if all 5
    // fit, nothing is left to drop.
    const bool fitted = added >= item->CurrentInStack();
    if (!fitted) {
      item->SetCurrentInStack(item->CurrentInStack() - added);
      Try_DropItem(item);
    }
    Log::Warning(Format("The saved '{0}' does not belong in the {1} slot; it was {2}.", data->Name(),
                        m_EquipmentList[k], fitted ? "put into the inventory" : "dropped, the inventory being full"),
                 this);
  }
}

void InventoryController::SaveGame() {
  auto save = [](const ItemHolderList& holders, const char* nameKey, const char* amountKey) {
    for (size_t i = 0; i < holders.size(); ++i) {
      std::string index = std::to_string(i);
      // The old keys go first, so a slot that is now empty leaves no entry that would bring its
      // former item back on the next load.
      Prefs::DeleteKey(nameKey + index);
      if (amountKey) Prefs::DeleteKey(amountKey + index);
      const ItemHolderPtr& h = holders[i];
      // A stack of 0 would load as 1: it is saved (and kept) as an empty slot.
      if (h->HasItem() && h->CurrentItem()->CurrentInStack() > 0) {
        Prefs::SetString(nameKey + index, h->CurrentItem()->Name());
        if (amountKey) Prefs::SetInt(amountKey + index, h->CurrentItem()->CurrentInStack());
      } else {
        h->SetItem(nullptr);
      }
    }
  };
  save(m_InventoryCollection, "EnvanterEsyalar_", "EnvanterEsyalarAmount_");
  save(m_HotbarCollection, "HotbarEsyalar_", "HotbarEsyalarAmount_");
  // The count is written too: armour does not stack today, but a stack that loaded as 1 would
  // lose units the day it does.
  save(m_EquipmentHolders, "EquipmentEsyalar_", "EquipmentEsyalarAmount_");
  Prefs::SetInt("Saved", Saved);
  Log::Info("Game Saved");
}

// A disabled controller or a missing database returns null without a warning, as Awake has already
// logged that; only an unknown collection name warns here.
ItemContainer* InventoryController::CollectionToAddTo(const std::string& collection) {
  if (m_Disabled || !m_ItemDatabase) return nullptr;
  ItemContainer* c = FindCollection(collection);
  if (!c) Log::Warning(Format("No collection with the name '{0}' was found! No item added.", collection), this);
  return c;
}

// Returns true as soon as one unit fits, so callers that need the full amount must compare added
// with amount: asking for 10 when 4 fit gives true with added at 4. It is zeroed first because an
// unknown collection or item ends the chain before TryAddItem can set it.
bool InventoryController::AddItemToCollection(const std::string& itemName, int amount, const std::string& collection,
                                              int& added) {
  added = 0;
  ItemContainer* c = CollectionToAddTo(collection);
  ItemDataPtr data;
  return c && m_ItemDatabase->FindItemByName(itemName, data) && c->TryAddItem(data, amount, added);
}

bool InventoryController::AddItemToCollection(int itemId, int amount, const std::string& collection, int& added) {
  added = 0;
  ItemContainer* c = CollectionToAddTo(collection);
  ItemDataPtr data;
  return c && m_ItemDatabase->FindItemById(itemId, data) && c->TryAddItem(data, amount, added);
}

// Counts the "Inventory" container alone; items in the hotbar or worn as equipment are not
// included.
int InventoryController::GetItemCount(const std::string& name) const {
  ItemContainer* c = FindCollection("Inventory");
  return c ? c->GetItemCount(name) : 0;
}

void InventoryController::RemoveItems(const std::string& itemName, int amount) {
  if (ItemContainer* c = FindCollection("Inventory")) c->RemoveItems(itemName, amount);
}

// Looks for this very item object, not one of the same name, and stops at the first container that
// held it.
bool InventoryController::TryRemoveItem(const SavableItemPtr& item) {
  // A copy: removing tells listeners, which may make or destroy containers.
  const std::vector<Ref<ItemContainer>> all = Collections();
  for (ItemContainer* c : all)
    if (c && c->TryRemoveItem(item)) return true;
  return false;
}

// Puts the item into the world as a copy of its world object. Items without one, and buildable
// items, are refused with false, and the parent slot then keeps its content.
bool InventoryController::Try_DropItem(const SavableItemPtr& item, Slot* parentSlot) {
  if (!item || !item->ItemData || !item->ItemData->WorldObject() || item->ItemData->IsBuildable()) return false;
  Camera* camera = GameController::WorldCamera();
  Transform* view = camera ? camera->transform() : nullptr;
  // The offset is in the camera's space: the default {0, 0, 0.8} lands 0.8 units in front of the
  // view. Without a camera it is used as a world position.
  Vector3 position = view ? view->TransformPoint(m_DropOffset) : m_DropOffset;
  GameObject* copy = scene()->Instantiate(*item->ItemData->WorldObject(), position, Random::rotation());
  if (auto* body = copy->GetComponent<Rigidbody>()) {
    body->SetAngularVelocity(Random::rotation().eulerAngles() * m_DropAngularFactor);
    // VelocityChange ignores mass, so heavy and light items leave at the same m_DropSpeed.
    body->AddForce((view ? view->forward() : Vector3::forward()) * m_DropSpeed, ForceMode::VelocityChange);
    PlayerEventHandler* player = m_Player.get();
    Collider* mine = player ? player->GetComponent<Collider>() : nullptr;
    Collider* theirs = copy->GetComponentInChildren<Collider>();
    // The copy appears close to the player, and without this their colliders would push each other
    // apart.
    if (mine && theirs) Physics::IgnoreCollision(mine, theirs);
  }
  for (auto& c : copy->components())
    if (auto* carrier = dynamic_cast<IItemCarrier*>(c.get())) {
      // The carrier receives the same item object, so its count and properties go along with it.
      // The first carrier found takes it.
      carrier->SetCarriedItem(item);
      break;
    }
  // The slot is emptied last, once the world copy exists, so a refused drop cannot lose the item.
  if (parentSlot && parentSlot->ItemHolder()) parentSlot->ItemHolder()->SetItem(nullptr);
  return true;
}

// A hit costs every worn piece with a Durability property one point, however hard it was: a Delta
// of -1 and one of -40 wear the same. Healing and a Delta of 0 do nothing. A piece at 1 falls to 0
// and is removed from its holder.
void InventoryController::OnChanged_PlayerHealth(HealthEventData& data) {
  if (data.Delta >= 0) return;
  for (const ItemHolderPtr& h : m_EquipmentHolders) {
    if (!h->HasItem()) continue;
    ItemProperty::Value* durability = h->CurrentItem()->GetPropertyValue("Durability");
    if (!durability) continue;
    ItemProperty::Float f = durability->Float();
    durability->SetValue(ItemProperty::Type::Float, ItemProperty::Float{f.Current() - 1, f.Default()});
    if (durability->Float().Current() <= 0) h->SetItem(nullptr);
  }
}

void InventoryController::On_PlayerDeath() { ForceClose(); }

// Does nothing when the screen is already closed, so the time stamp stays untouched. Otherwise it
// stamps the time like a normal change, which keeps the screen from being reopened through
// SetState for the next half second.
void InventoryController::ForceClose() {
  if (IsClosed()) return;
  m_LastTimeToggledInventory = Time::time();
  m_HasToggled = true;
  State.Set(ET::InventoryState::Closed);
  GUIController::ClearSelection();
}

// The exact comparison relies on Time::time() staying the same throughout a frame. m_HasToggled is
// needed because the stamp starts at 0 and would otherwise match a frame at time 0.
bool InventoryController::ChangedStateThisFrame() const {
  return m_HasToggled && m_LastTimeToggledInventory == Time::time();
}

// A change is accepted only when more than 0.5 seconds have passed since the last one: after a
// change at 10.0 a request at 10.5 is refused and one at 10.6 goes through. A refused request
// leaves the stamp alone, so repeated tries do not lengthen the wait.
bool InventoryController::TryChange_State(ET::InventoryState state) {
  float now = Time::time();
  // The first change of a scene is never held back by the time the scene started at.
  if (m_HasToggled && !(now > m_LastTimeToggledInventory + 0.5f)) return false;
  m_LastTimeToggledInventory = now;
  m_HasToggled = true;
  State.Set(state);
  GUIController::ClearSelection();
  return true;
}

// The items are deleted, not dropped. It works through the container's slots, so nothing happens
// if the container is not registered.
void InventoryController::RemoveItemsFromCollection(const std::string& collection) {
  if (ItemContainer* c = FindCollection(collection))
    for (Slot* s : c->Slots)
      if (s && s->HasItem()) s->ItemHolder()->SetItem(nullptr);
}

void InventoryController::DropItemsFromCollection(const std::string& collection) {
  ItemContainer* c = FindCollection(collection);
  if (!c) return;
  for (Slot* s : c->Slots) {
    if (!s || !s->HasItem()) continue;
    // Try_DropItem refuses buildable items, so they are deleted here instead of staying in the
    // slot. For the others it empties the slot itself when the drop succeeds.
    if (s->CurrentItem()->ItemData->IsBuildable())
      s->ItemHolder()->SetItem(nullptr);
    else
      Try_DropItem(s->CurrentItem(), s);
  }
}

}  // namespace Thornvale
