#pragma once
#include "platform/scene/component.h"

namespace Thornvale {

// Clips everything below it to its own rectangle (scroll views use it on their viewport).
class RectMask2D final : public Component {
 public:
  void Awake() override;
};

}  // namespace Thornvale
