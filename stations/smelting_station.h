#pragma once
// A campfire or a furnace: burns the input item while fuel lasts, in steps of 0.1 s, and puts
// what it turns into in the product slots. Works whether or not its screen is open, and keeps
// its slots in the store under its own name.
#include <string>

#include "core/message.h"
#include "core/value.h"
#include "items/item_holder.h"
#include "player/interaction/interactable_object.h"

namespace Thornvale {

class AudioSource;
class Firelight;
class ParticleSystem;
class GameObject;

enum class SmeltingStationType { Furnace = 0, Campfire = 1 };

class SmeltingStation : public InteractableObject, public IInventoryTrigger {
 public:
  static constexpr float UPDATE_INTERVAL = 0.1f;
  static constexpr const char* kNoResultWarning =
      "The item has burned but no result was given, make sure the item has the 'Burn Result' property, so we know "
      "what to add as a result of burning / smelting.";

  Value<bool> IsBurning{false};
  Value<float> Progress{0};
  Message<> BurnedItem;

  SmeltingStationType m_Type = SmeltingStationType::Furnace;
  int m_LootContainerSize = 6;
  Ref<ParticleSystem> m_Fire;
  Ref<AudioSource> m_FireSource;
  Ref<Firelight> m_FireLight;
  float m_FireVolume = 0.6f;
  Ref<GameObject> m_DamageArea;   // optional: active while burning
  Ref<GameObject> m_FlameObject;  // optional: the glowing flames, shown while burning
  bool StorageSave = false;

  const ItemHolderPtr& FuelSlot() const { return m_FuelSlot; }
  const ItemHolderPtr& InputSlot() const { return m_InputSlot; }
  const ItemHolderList& LootSlots() const { return m_LootSlots; }

  // The name the slots are stored under; set it before the first frame to restore a saved one.
  const std::string& SaveName() const { return m_SaveName; }
  void SetSaveName(std::string name) { m_SaveName = std::move(name); }
  const char* KeyPrefix() const { return m_Type == SmeltingStationType::Campfire ? "Campfire" : "Furnace"; }

  void OnInteract(PlayerEventHandler* player) override;
  // Writes every slot's item name and count; empty slots lose their keys.
  void SaveGame();
  void LoadGame();
  void On_HolderUpdated(ItemHolder& holder);
  void OnChanged_IsBurning();
  void StopBurning();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Task C_Burn(int generation);
  bool IsReady() const;
  // Whether one unit of the input's product has room in the product slots.
  bool ProductFits() const;
  void Light();
  void ForEachSlot(const std::function<void(const std::string& nameKey, const std::string& amountKey,
                                            const ItemHolderPtr& holder)>& visit) const;

  ItemHolderPtr m_FuelSlot, m_InputSlot;
  ItemHolderList m_LootSlots;
  Coroutine m_BurningHandler;
  int m_BurnGeneration = 0;
  bool m_InStep = false;
  // The stacks the fire was lit with; a different stack in a slot relights the fire.
  SavableItemPtr m_BurningInput, m_BurningFuel;
  ItemProperty::Value* m_BurnTimeProperty = nullptr;
  ItemProperty::Value* m_FuelTimeProperty = nullptr;
  std::string m_ItemResult;
  std::string m_SaveName;
  bool m_SlotsReady = false;
};

}  // namespace Thornvale
