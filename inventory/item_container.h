#pragma once
// A named grid of slots ("Inventory", "Hotbar", "Loot", an equipment slot, a station's slots)
// over holders owned by someone else. Adds, removes and counts in slot order.
#include <string>
#include <vector>

#include "core/message.h"
#include "inventory/gui_behaviour.h"
#include "items/item_holder.h"
#include "platform/scene/template.h"
#include "platform/ui/event_data.h"

namespace Thornvale {

class Slot;
class Window;

class ItemContainer : public GUIBehaviour {
 public:
  Message<Slot&> Slot_Refreshed;
  Message<PointerEventData&, Slot&> Slot_PointerDown, Slot_PointerUp;
  Message<BaseEventData&, Slot&> Slot_Select;
  Message<PointerEventData&, Slot&, ItemContainer&> Slot_BeginDrag, Slot_Drag, Slot_EndDrag;

  std::vector<Ref<Slot>> Slots;
  std::string _Name;
  Ref<Window> m_Window;
  TemplateRef m_SlotTemplate;
  Ref<Transform> m_SlotsParent;
  int m_PreviewSize = 0;
  std::vector<std::string> m_RequiredCategories, m_RequiredProperties;

  const std::string& Name() const { return _Name; }
  bool IsOpen() const;
  const ItemHolderList& Holders() const { return m_ItemHolders; }

  void Setup(const ItemHolderList& itemHolders);
  void Setup(const ItemHolderPtr& itemHolder) { Setup(ItemHolderList{itemHolder}); }

  bool HasItem(const SavableItemPtr& item) const;
  bool TryAddItem(const ItemDataPtr& itemData, int amount, int& added);
  bool TryAddItem(const ItemDataPtr& itemData, int amount) {
    int added = 0;
    return TryAddItem(itemData, amount, added);
  }
  bool TryAddItem(const std::string& name, int amount, int& added);
  bool TryAddItem(const std::string& name, int amount) {
    int added = 0;
    return TryAddItem(name, amount, added);
  }
  // Adds the stack's units of its kind with copies of its properties; `added` tells how many fit.
  bool TryAddItem(const SavableItemPtr& item, int& added);
  bool TryAddItem(const SavableItemPtr& item) {
    int added = 0;
    return TryAddItem(item, added);
  }
  bool TryRemoveItem(const SavableItemPtr& item);
  void RemoveItems(const std::string& itemName, int amount, int& removed);
  void RemoveItems(const std::string& itemName, int amount) {
    int removed = 0;
    RemoveItems(itemName, amount, removed);
  }
  // Moves every stack of `other` here; what does not fit stays where it was.
  void AddAllFrom(ItemContainer& other);
  int GetItemCount(int itemId) const;
  int GetItemCount(const std::string& itemName) const;

  // Moves what fits of the stack in `from` here; the rest stays in `from`. Returns units moved.
  int MoveStackFrom(Slot& from);

  // Joins the scene's registry of containers on waking and leaves it when destroyed, so a
  // container made at any time is found by name and none is used after it is gone.
  void Awake() override;
  void OnDestroy() override;

 private:
  void On_Slot_PointerDown(PointerEventData& data, Slot& slot);
  void On_Slot_PointerUp(PointerEventData& data, Slot& slot);
  void On_Slot_Select(BaseEventData& data, Slot& slot);
  void On_Slot_Refreshed(Slot& slot);
  void On_Slot_BeginDrag(PointerEventData& data, Slot& slot);
  void On_Slot_Drag(PointerEventData& data, Slot& slot);
  void On_Slot_EndDrag(PointerEventData& data, Slot& slot);

  ItemHolderList m_ItemHolders;
};

}  // namespace Thornvale
