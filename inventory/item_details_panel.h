#pragma once
// The item details panel of the inventory screen: touching a slot shows the item's name,
// descriptions, durability and magazine, and offers drop, consume and dismantle.
#include <string>
#include <vector>

#include "core/sound_player.h"
#include "inventory/gui_behaviour.h"
#include "items/item_holder.h"

namespace Thornvale {

class Button;
class Camera;
class DurabilityBar;
class Image;
class ItemContainer;
class PlayerEventHandler;
class Slot;
class Text;
class Window;
struct BaseEventData;
struct PointerEventData;

// Eating and drinking belong to the player's vitals; the component on the player that implements
// this does it for the panel. Without one, consuming does nothing.
class IItemConsumer {
 public:
  virtual ~IItemConsumer() = default;
  // True when a unit was used up (the holder is then empty if it was the last).
  virtual bool TryConsume(PlayerEventHandler& player, ItemHolder& holder, float soundVolume) = 0;
};

class ItemInspector : public GUIBehaviour {
 public:
  static constexpr const char* kDismantledMessage = "<color=yellow>{0}</color> has been dismantled";
  static constexpr const char* kMagazinePrefix = "Magazine: ";
  // Share of a recipe's materials a dismantled unit at full durability gives back.
  static constexpr float kDismantleRefund = 0.6f;

  Ref<Slot> InspectedSlot;
  Camera* m_GUICamera = nullptr;
  Window* m_Window = nullptr;
  Text* m_ItemName = nullptr;
  Text* m_MainDescription = nullptr;
  Text* m_SecondaryDescription = nullptr;
  Image* m_Icon = nullptr;
  DurabilityBar* m_DurabilityBar = nullptr;
  Text* m_Magazine = nullptr;
  Button* m_DropButton = nullptr;
  Button* m_ConsumeButton = nullptr;
  Button* m_DismantleButton = nullptr;
  SoundPlayer m_ItemDropAudio;
  SoundPlayer m_DismantleAudio;
  float m_ConsumeVolume = 0.3f;
  std::vector<ItemContainer*> m_InspectableContainers;
  ItemContainer* m_InventoryContainer = nullptr;

  void ShowInfo(const SavableItemPtr& item);
  void On_DropClicked();
  void On_ConsumeClicked();
  void On_DismantleClicked();

  void Awake() override;
  void Start() override;

 private:
  void On_SlotPointerUp(PointerEventData& data, Slot& slot);
  void On_SlotDeselect(BaseEventData& data, Slot& slot);
  void On_HolderUpdated(ItemHolder& holder);
  void Watch(Slot* slot);
  void StopWatching();
  void Close();
  Task C_CloseIfNothingSelected();

  Ref<Slot> m_WatchedSlot;
  ItemHolderPtr m_WatchedHolder;
};

}  // namespace Thornvale
