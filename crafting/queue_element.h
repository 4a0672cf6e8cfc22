#pragma once
// One queued craft request: holds the materials it was paid with, counts its time down one unit
// after another, hands each finished unit to the inventory (waiting while there is no room), and
// gives back the materials of the units it did not make when cancelled.
#include <string>

#include "core/message.h"
#include "crafting/craft_data.h"
#include "platform/scene/component.h"

namespace Thornvale {

class Image;
class ItemContainer;
class Text;

class QueueElement : public Component {
 public:
  static constexpr const char* kNoRoomMessage = "No room in the inventory for <color=yellow>{0}</color>";

  Message<QueueElement*> Cancel;
  Message<> Complete;
  Ref<Image> m_Icon;
  Ref<Text> m_RemainedTime;
  Ref<Image> m_ProgressBar;

  // `paid`: the materials were taken already (a request restored from a save was paid last run).
  void Initialize(const CraftData& craftData, ItemContainer* inventory, bool paid = false);
  void StartCrafting();
  void CancelCrafting();
  void done() {}

  const CraftData& GetCraftData() const { return m_CraftData; }
  int AmountRemained() const { return m_AmountToCraftRemained; }
  bool IsRunning() const { return m_Running; }
  // A finished unit that did not fit yet.
  bool IsWaitingForRoom() const { return m_WaitingForRoom; }
  float RemainingTime() const { return m_RemainingTime; }

 private:
  Task C_Craft();
  // Puts one unit into the inventory; false when there was no room.
  bool TryDeliver();
  void ShowTime(float seconds);

  CraftData m_CraftData;
  ItemDataPtr m_Result;
  Ref<ItemContainer> m_Inventory;
  int m_AmountToCraftRemained = 0;
  bool m_Initialized = false;
  bool m_Running = false;
  bool m_WaitingForRoom = false;
  bool m_Finished = false;
  float m_RemainingTime = 0;
};

}  // namespace Thornvale
