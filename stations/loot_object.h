#pragma once
// A world container the player opens like an inventory screen: a loot crate filled from a list
// of generated items (with a lid that swings open and contents that come back after a while),
// or a storage box whose eight slots are kept in the store under the box's own name.
#include <string>
#include <vector>

#include "items/item_holder.h"
#include "items/item_to_generate.h"
#include "platform/ui/ui_event.h"
#include "player/interaction/interactable_object.h"

namespace Thornvale {

class Transform;

class LootObject : public InteractableObject, public IInventoryTrigger {
 public:
  static constexpr int kStoredSlots = 8;
  static constexpr float kRespawnDelay = 120;

  int m_Capacity = 8;
  std::vector<ItemToGenerate> m_InitialItems;
  Ref<Transform> m_Cover;
  float m_OpenSpeed = 6;
  float m_ClosedRotation = 0;
  float m_OpenRotation = 60;
  float m_CurrentRotation = 0;
  bool Spawned = false;
  bool RespawnAktif = true;
  bool StorageSave = false;
  UIEvent<> OnLoot;

  const ItemHolderList& ItemHolders() const { return m_ItemHolders; }
  bool IsOpen() const { return m_IsOpen; }

  const std::string& SaveName() const { return m_SaveName; }
  void SetSaveName(std::string name) { m_SaveName = std::move(name); }

  void OnInteract(PlayerEventHandler* player) override;
  void SaveGame();
  void LoadGame();

  void Start() override;
  void OnDestroy() override;

 private:
  void OnChanged_InventoryState();
  void Close();
  void Generate();
  Task C_MoveLid(float target);
  Task C_Respawn();

  ItemHolderList m_ItemHolders;
  std::string m_SaveName;
  bool m_IsOpen = false;
  bool m_Listening = false;
};

}  // namespace Thornvale
