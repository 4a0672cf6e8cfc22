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
    OnChanged_InventoryState();
  }
}

void Window::OnChanged_InventoryState() {
  auto* inventory = InventoryController::Instance();
  if (!inventory) return;
  bool open = m_OpenTrigger == OpenTrigger::InventoryOpened ? !inventory->IsClosed()
                                                            : inventory->State.Is(m_StateTrigger);
  if (open && !m_IsOpen)
    Open();
  else if (!open && m_IsOpen)
    Close();
}

void Window::SetSpeeds() {
  m_Animator->SetFloat("Show Speed", m_ShowSpeed);
  m_Animator->SetFloat("Hide Speed", m_HideSpeed);
  m_Animator->SetFloat("Refresh Speed", m_RefreshSpeed);
}

void Window::Open() {
  m_IsOpen = true;
  SetSpeeds();
  m_Animator->SetTrigger("Show");
}

void Window::Close(bool instant) {
  m_IsOpen = false;
  SetSpeeds();
  m_Animator->SetTrigger("Hide");
  if (instant) m_Animator->Finish();
}

void Window::Refresh() {
  SetSpeeds();
  m_Animator->SetTrigger("Refresh");
}

}  // namespace Thornvale
