/*
 * Drives a panel's fade and scale from one visibility value, which Update moves towards 1 while
 * showing and towards 0 while hiding. SetTrigger chooses the state, Finish jumps to its end, and
 * both pass through Apply, which writes the result to the CanvasGroup and RectTransform. Awake
 * must have found or added the group first, as Apply does nothing without it.
 */
#include "platform/ui/panel_animator.h"

#include <cmath>

#include "platform/math/mathf.h"
#include "platform/scene/game_object.h"
#include "platform/time/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace Thornvale {

void UIPanelAnimator::Awake() {
  RectTransform::Of(gameObject());
  m_Group = GetComponent<CanvasGroup>();
  if (!m_Group) m_Group = gameObject()->AddComponent<CanvasGroup>();
  Apply();
}

float UIPanelAnimator::GetFloat(const std::string& name, float fallback) const {
  auto it = m_Floats.find(name);
  return it == m_Floats.end() ? fallback : it->second;
}

void UIPanelAnimator::SetTrigger(const std::string& name) {
  auto speed = [&](const char* key) { return GetFloat(key, 1); };
  if (name == "Show") {
    m_State = State::Showing;
    if (speed("Show Speed") <= 0) Finish();
  } else if (name == "Hide") {
    // A hidden panel stays hidden, while one halfway through showing fades out from its current
    // visibility.
    m_State = m_State == State::Hidden ? State::Hidden : State::Hiding;
    if (speed("Hide Speed") <= 0) Finish();
  } else if (name == "Refresh") {
    m_RefreshLeft = speed("Refresh Speed") > 0 ? refreshDuration : 0;
  } else {
    m_Triggers.insert(name);
  }
  Apply();
}

void UIPanelAnimator::Finish() {
  if (m_State == State::Showing) m_State = State::Shown;
  if (m_State == State::Hiding) m_State = State::Hidden;
  m_Visibility = m_State == State::Shown ? 1.f : 0.f;
  m_RefreshLeft = 0;
  Apply();
}

void UIPanelAnimator::Update() {
  float dt = Time::unscaledDeltaTime();
  if (m_State == State::Showing) {
    float speed = GetFloat("Show Speed", 1);
    // At speed 1 and 0.2 seconds, a frame of 0.05 seconds adds 0.25; a duration of 0 completes at
    // once.
    m_Visibility += showDuration > 0 ? dt * speed / showDuration : 1;
    if (m_Visibility >= 1) {
      m_Visibility = 1;
      m_State = State::Shown;
    }
  } else if (m_State == State::Hiding) {
    float speed = GetFloat("Hide Speed", 1);
    m_Visibility -= hideDuration > 0 ? dt * speed / hideDuration : 1;
    if (m_Visibility <= 0) {
      m_Visibility = 0;
      m_State = State::Hidden;
    }
  }
  if (m_RefreshLeft > 0) m_RefreshLeft = std::fmax(0.f, m_RefreshLeft - dt * GetFloat("Refresh Speed", 1));
  Apply();
}

void UIPanelAnimator::Apply() {
  if (!m_Group) return;
  m_Group->alpha = m_Visibility;
  // Only a panel that is (becoming) visible takes the pointer.
  bool on = m_State == State::Shown || m_State == State::Showing;
  m_Group->interactable = on;
  m_Group->blocksRaycasts = on;
  // Growth slows towards the end: at visibility 0.5 the eased value is 0.75, so a hidden scale of
  // 0.9 gives 0.975.
  float scale = hiddenScale + (1 - hiddenScale) * m_Visibility * (2 - m_Visibility);
  if (m_RefreshLeft > 0 && refreshDuration > 0) {
    float t = 1 - m_RefreshLeft / refreshDuration;  // 0..1
    // Half a sine wave swells the panel by 5% midway and returns it to its normal size.
    scale *= 1 + 0.05f * std::sin(t * Mathf::PI);
  }
  RectTransform::Of(gameObject())->SetLocalScale(scale);
}

}  // namespace Thornvale
