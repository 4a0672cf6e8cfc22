#pragma once
// A button's way back to the main menu (build index 1).
#include "platform/scene/component.h"

namespace Thornvale {

class SceneLoad : public Component {
 public:
  void LoadScene();
};

}  // namespace Thornvale
