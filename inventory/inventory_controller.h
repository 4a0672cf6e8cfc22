#pragma once
// The one inventory manager of the gameplay scene: owns the holders of the inventory, the hotbar
// and the equipment, keeps the screen state, adds, counts, removes and drops items, wears armour
// when the player is hurt, and saves and loads the contents in the key-value store.
#include <string>
#include <vector>

#include "core/attempt.h"
#include "core/message.h"
#include "core/mono_singleton.h"
#include "core/value.h"
#include "inventory/inventory_state.h"
#include "items/item_database.h"
#include "items/item_holder.h"
#include "platform/math/vector.h"

namespace Thornvale {

class ItemContainer;
class PlayerEventHandler;
class Slot;
class SmeltingStation;
class LootObject;
class Anvil;
struct CraftData;
struct HealthEventData;

class InventoryController : public MonoSingleton<InventoryController> {
 public:
  Value<ET::InventoryState> State{ET::InventoryState::Closed};
  Attempt<ET::InventoryState> SetState;
  Attempt<SmeltingStation*> OpenFurnace;
  Attempt<SmeltingStation*> OpenCampfire;
  Attempt<LootObject*> OpenLootContainer;
  Attempt<Anvil*> OpenAnvil;
  Attempt<const CraftData&> CraftItem;
  Message<ItemHolder&> EquipmentChanged;

  ItemDatabasePtr m_ItemDatabase;
  int m_InventorySize = 24;
  int m_HotbarSize = 6;
  int Saved = 0;
  std::vector<std::string> m_EquipmentList;
  Vector3 m_DropOffset{0, 0, 0.8f};
  float m_DropAngularFactor = 150;
  float m_DropSpeed = 8;

  const ItemDatabasePtr& Database() const { return m_ItemDatabase; }
  bool IsClosed() const { return State.Is(ET::InventoryState::Closed); }
  // The screen opened or closed during this frame: the key that closed it (Esc) is spent and
  // must not also open the pause menu.
  bool ChangedStateThisFrame() const;

  bool AddItemToCollection(const std::string& itemName, int amount, const std::string& collection, int& added);
  bool AddItemToCollection(int itemId, int amount, const std::string& collection, int& added);
  int GetItemCount(const std::string& name) const;
  void RemoveItems(const std::string& itemName, int amount = 1);
  bool TryRemoveItem(const SavableItemPtr& item);
  bool Try_DropItem(const SavableItemPtr& item, Slot* parentSlot = nullptr);
  const ItemHolderList& GetEquipmentHolders() const { return m_EquipmentHolders; }
  const ItemHolderList& InventoryHolders() const { return m_InventoryCollection; }
  const ItemHolderList& HotbarHolders() const { return m_HotbarCollection; }
  void RemoveItemsFromCollection(const std::string& collection);
  void DropItemsFromCollection(const std::string& collection);
  void SaveGame();
  void LoadInventoryData();
  bool TryChange_State(ET::InventoryState state);
  // Closes the screen now, whatever the debounce says (death).
  void ForceClose();
  // Start has run: the stored contents are in the holders.
  bool HasLoaded() const { return m_Loaded; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // The scene's containers as the GUI's registry has them now (none without a GUI).
  const std::vector<Ref<ItemContainer>>& Collections() const;
  ItemContainer* FindCollection(const std::string& name) const;
  // The named collection, when items can be added at all (warns when there is none by that name).
  ItemContainer* CollectionToAddTo(const std::string& collection);
  void OnChanged_PlayerHealth(HealthEventData& data);
  void On_PlayerDeath();
  void LoadHolders(const ItemHolderList& holders, const char* nameKey, const char* amountKey, bool logEach);
  void LoadEquipment();

  bool m_Disabled = false;
  bool m_Loaded = false;
  Ref<PlayerEventHandler> m_Player;
  float m_LastTimeToggledInventory = 0;
  bool m_HasToggled = false;
  ItemHolderList m_InventoryCollection, m_HotbarCollection, m_EquipmentHolders;
};

}  // namespace Thornvale
