#pragma once
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace Thornvale {

// Invokes its click listeners when pressed and released on it (or submitted while selected).
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  UIEvent<> onClick;

  void OnPointerClick(PointerEventData& data) override;
  void OnSubmit(BaseEventData& data) override;
};

}  // namespace Thornvale
