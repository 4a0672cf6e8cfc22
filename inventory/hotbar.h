#pragma once
// The row of quick slots ("Hotbar") whose selected slot decides what the player holds. Number
// keys, scrolling and touching a slot select; the selection follows the slot's content, and the
// hotbar is where a worn-out tool leaves the player's hands.
#include <vector>

#include "inventory/gui_behaviour.h"
#include "items/savable_item.h"
#include "platform/math/color.h"
#include "platform/ui/sprite.h"

namespace Thornvale {

class Image;
class ItemContainer;
class Slot;
struct PointerEventData;

class Hotbar : public GUIBehaviour {
 public:
  int m_FirstSelected = 0;
  bool m_EnableScrolling = true;
  float m_ScrollThreeshold = 0.3f;
  bool m_SelectByDigits = true;
  float m_SelectedSlotScale = 1.f;
  Color m_FrameColor{0, 1, 1, 1};
  // An outline drawn around the selected slot; none: a plain outline of the frame colour (a
  // filled picture here would hide the item in the slot).
  SpriteRef m_FrameSprite;

  static SpriteRef DefaultFrameSprite();
  // How far the frame reaches past the slot on each side, in canvas units.
  static constexpr float kFrameOutset = 4;

  ItemContainer* HotbarContainer() const { return m_HotbarContainer.get(); }
  Slot* SelectedSlot() const { return m_SelectedSlot.get(); }
  int SelectedIndex() const;
  Image* Frame() const { return m_Frame.get(); }

  void TrySelectSlot(int index);
  bool Try_DestroyEquippedItem();

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  Task C_Start();
  void On_SleepStop();
  void On_SlotRefreshed(Slot& slot);
  void On_SlotPointerUp(PointerEventData& data, Slot& slot);
  void HandleDigits();
  void HandleScroll();

  Ref<ItemContainer> m_HotbarContainer;
  std::vector<Ref<Slot>> m_HotbarSlots;
  Ref<Slot> m_SelectedSlot;
  int m_LastIndex = 0;
  float m_CurScrollValue = 0;
  Ref<Image> m_Frame;
};

}  // namespace Thornvale
