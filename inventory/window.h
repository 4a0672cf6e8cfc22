#pragma once
// A panel of the inventory screen that opens with the inventory, with one inventory state, or
// only by hand, animated through "Show", "Hide" and "Refresh" triggers.
#include "inventory/inventory_state.h"
#include "platform/scene/component.h"

namespace Thornvale {

class UIPanelAnimator;

class Window : public Component {
 public:
  enum class OpenTrigger { InventoryOpened = 0, SpecificState = 1, Manual = 2 };

  float m_HideSpeed = 1, m_ShowSpeed = 1, m_RefreshSpeed = 1;
  OpenTrigger m_OpenTrigger = OpenTrigger::InventoryOpened;
  ET::InventoryState m_StateTrigger = ET::InventoryState::Normal;
  Ref<UIPanelAnimator> m_Animator;  // none: the one on this object (added if missing)

  bool IsOpen() const { return m_IsOpen; }
  void Open();
  void Close(bool instant = false);
  void Refresh();

  void Awake() override;
  void Start() override;

 private:
  void OnChanged_InventoryState();
  bool SetSpeeds();
  bool m_IsOpen = false;
};

}  // namespace Thornvale
