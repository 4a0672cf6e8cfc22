#pragma once
// Moves stacks between any two slots of the scene by dragging: move, merge, swap, split, and drop
// into the world. Nothing is lost on the way: what cannot be placed goes back where it came from.
#include <string>

#include "core/message.h"
#include "core/mono_singleton.h"
#include "items/savable_item.h"
#include "platform/math/vector.h"
#include "platform/ui/event_data.h"

namespace Thornvale {

class ItemContainer;
class Slot;
class Canvas;
class RectTransform;

class ItemDragHandler : public MonoSingleton<ItemDragHandler> {
 public:
  // A stack was dragged out of every slot (source container, source slot, the stack).
  Message<ItemContainer&, Slot&, const SavableItemPtr&> PlayerDroppedItem;
  // Hooks for the tutorial: a drag began; a tutorial step should show.
  Message<> DragStarted;
  Message<int> TutorialStepRequested;
  // A short hint for the player (touch screens learn the long-press split this way).
  Message<const std::string&> HintRequested;

  float m_DraggedItemScale = 1.1f;
  float m_DraggedItemAlpha = 0.8f;
  UIKey m_SplitKey = UIKey::LeftControl;
  // On a touch screen, holding a slot this long (real seconds) before dragging splits the stack.
  float m_LongPressSplitTime = 0.4f;

  bool IsDragging() const { return m_Dragging; }
  const SavableItemPtr& DraggedItem() const { return m_DraggedItem; }
  RectTransform* DraggedItemRT() const { return m_DraggedItemRT.get(); }
  // Ends a drag without a drop: the stack goes back where it came from.
  void CancelDrag();

  void Start() override;

  static constexpr const char* kTouchSplitHint = "Hold a stack for a moment before dragging it to split it in half.";

 private:
  void On_Slot_BeginDrag(PointerEventData& data, Slot& slot, ItemContainer& container);
  void On_Slot_Drag(PointerEventData& data, Slot& slot, ItemContainer& container);
  void On_Slot_EndDrag(PointerEventData& data, Slot& slot, ItemContainer& container);
  void OnChanged_InventoryState();
  // Listens to the slots of `container` (once, however often it is called).
  void Connect(ItemContainer& container);

  void PutBack(const SavableItemPtr& item);
  void Merge(Slot& target, const SavableItemPtr& item);
  void Swap(Slot& target, const SavableItemPtr& item);
  void ReturnUnits(const SavableItemPtr& item, int units);
  void EndDragVisual();

  bool m_Dragging = false;
  SavableItemPtr m_DraggedItem;
  Ref<RectTransform> m_DraggedItemRT;
  Ref<Slot> m_SourceSlot;
  Ref<ItemContainer> m_SourceContainer;
  Vector2 m_DragOffset;
};

}  // namespace Thornvale
