#pragma once
#include "platform/scene/component.h"
#include "platform/ui/image.h"

namespace Thornvale {

// The thin bar under a slot's icon showing how worn its item is.
class DurabilityBar final : public Component {
 public:
  Ref<Image> m_Bar;  // filled image

  void SetActive(bool active) { gameObject()->SetActive(active); }
  bool active() const { return gameObject()->activeSelf(); }
  void SetFillAmount(float amount) {
    if (m_Bar) m_Bar->SetFillAmount(amount);
  }
  float fillAmount() const { return m_Bar ? m_Bar->fillAmount() : 0.f; }
};

}  // namespace Thornvale
