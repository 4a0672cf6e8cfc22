#pragma once
// The item details panel of the inventory screen: touching a slot shows the item's name,
// descriptions, durability and magazine, and offers drop, consume and dismantle.
#include <cstdint>
#include <string>
#include <utility>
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
  // Seconds of game time before the next unit can be used; 0 when one can be used now.
  virtual float SecondsUntilReady() const { return 0; }
};

class ItemInspector : public GUIBehaviour {
 public:
  static constexpr const char* kDismantledMessage = "<color=yellow>{0}</color> has been dismantled";
  static constexpr const char* kMagazinePrefix = "Magazine: ";
  // Eating and drinking are spaced; a refused click says so instead of doing nothing.
  static constexpr const char* kConsumeTooSoonMessage = "You can eat or drink again in {0} s";
  // Share of a recipe's materials a dismantled unit at full durability gives back.
  static constexpr float kDismantleRefund = 0.6f;

  Ref<Slot> InspectedSlot;
  Ref<Camera> m_GUICamera;
  Ref<Window> m_Window;
  Ref<Text> m_ItemName;
  Ref<Text> m_MainDescription;
  Ref<Text> m_SecondaryDescription;
  Ref<Image> m_Icon;
  Ref<DurabilityBar> m_DurabilityBar;
  Ref<Text> m_Magazine;
  Ref<Button> m_DropButton;
  Ref<Button> m_ConsumeButton;
  Ref<Button> m_DismantleButton;
  SoundPlayer m_ItemDropAudio;
  SoundPlayer m_DismantleAudio;
  float m_ConsumeVolume = 0.3f;
  std::vector<Ref<ItemContainer>> m_InspectableContainers;
  Ref<ItemContainer> m_InventoryContainer;

  void ShowInfo(const SavableItemPtr& item);
  void On_DropClicked();
  void On_ConsumeClicked();
  void On_DismantleClicked();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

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
  // The buttons' click listeners, taken off again when the panel goes before its buttons.
  std::vector<std::pair<Ref<Button>, std::uint64_t>> m_ButtonListeners;
};

}  // namespace Thornvale
