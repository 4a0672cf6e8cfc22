/*
 * Drives one panel's show, hide and refresh animations from the inventory state. Start subscribes
 * to the state unless the trigger is Manual, and each change is reduced to "should be open" and
 * compared with m_IsOpen. Open and Close set that flag first and then fire an animator trigger.
 */
#include "inventory/window.h"

#include "inventory/inventory_controller.h"
#include "platform/scene/game_object.h"
#include "platform/ui/panel_animator.h"

namespace Thornvale {

void Window::Awake() {
  if (!m_Animator) m_Animator = GetComponent<UIPanelAnimator>();
  if (!m_Animator) m_Animator = gameObject()->AddComponent<UIPanelAnimator>();
}

void Window::Start() {
  if (m_OpenTrigger == OpenTrigger::Manual) return;
  if (auto* inventory = InventoryController::Instance()) {
    inventory->State.AddChangeListener(this, &Window::OnChanged_InventoryState);
    // The listener hears later changes, so the state already in force is applied once by hand.
    OnChanged_InventoryState();
  }
}

void Window::OnChanged_InventoryState() {
  auto* inventory = InventoryController::Instance();
  if (!inventory) return;
  bool open = m_OpenTrigger == OpenTrigger::InventoryOpened ? !inventory->IsClosed()
                                                            : inventory->State.Is(m_StateTrigger);
  // Acts on a difference, so moving between two states that both count as open does not replay
  // "Show".
  if (open && !m_IsOpen)
    Open();
  else if (!open && m_IsOpen)
    Close();
}

// False once the animator is gone: the window keeps its open state but has nothing to play.
bool Window::SetSpeeds() {
  UIPanelAnimator* animator = m_Animator.get();
  if (!animator) return false;
  animator->SetFloat("Show Speed", m_ShowSpeed);
  animator->SetFloat("Hide Speed", m_HideSpeed);
  animator->SetFloat("Refresh Speed", m_RefreshSpeed);
  return true;
}

void Window::Open() {
  m_IsOpen = true;
  if (SetSpeeds()) m_Animator->SetTrigger("Show");
}

void Window::Close(bool instant) {
  m_IsOpen = false;
  if (!SetSpeeds()) return;
  m_Animator->SetTrigger("Hide");
  if (instant) m_Animator->Finish();
}

void Window::Refresh() {
  if (SetSpeeds()) m_Animator->SetTrigger("Refresh");
}

}  // namespace Thornvale
