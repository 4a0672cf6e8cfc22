#pragma once
// One cell of a container: shows one holder's stack (icon, "x{count}", durability bar), decides
// what it accepts, and passes its pointer and selection events on to its container.
#include <string>
#include <vector>

#include "core/message.h"
#include "items/item_holder.h"
#include "platform/ui/selectable.h"

namespace Thornvale {

class ItemContainer;
class Image;
class Text;
class DurabilityBar;
class RectTransform;

class Slot : public Selectable, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  Message<Slot&> Refreshed;
  Message<BaseEventData&, Slot&> E_Select, E_Deselect;
  Message<PointerEventData&, Slot&> PointerDown, PointerUp, BeginDrag, Drag, EndDrag;

  Ref<ItemContainer> Parent;
  Ref<Image> m_ItemIcon;
  Ref<Text> m_StackDisplayer;
  Ref<DurabilityBar> m_DurabilityBar;
  std::vector<std::string> m_RequiredCategories;
  std::vector<std::string> m_RequiredProperties;

  const ItemHolderPtr& ItemHolder() const { return m_ItemHolder; }
  bool HasItem() const { return m_ItemHolder && m_ItemHolder->HasItem(); }
  SavableItemPtr CurrentItem() const { return m_ItemHolder ? m_ItemHolder->CurrentItem() : nullptr; }

  void LinkWithHolder(ItemHolderPtr holder);
  void Refresh();
  bool AllowsItem(const SavableItemPtr& item) const;
  // A floating copy of this slot showing `forItem`, see-through by `alpha`, on this slot's canvas.
  RectTransform* GetDragTemplate(const SavableItemPtr& forItem, float alpha);
  void SetScale(float scale, float duration);

  void Awake() override;
  void OnDestroy() override;
  void OnSelect(BaseEventData& data) override;
  void OnDeselect(BaseEventData& data) override;
  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;

 private:
  void On_HolderUpdated(Thornvale::ItemHolder& holder);
  Task C_SelectAgain();
  ItemHolderPtr m_ItemHolder;
};

}  // namespace Thornvale
