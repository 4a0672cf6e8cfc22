#pragma once
#include "platform/scene/component.h"

namespace Thornvale {

class GUIController;
class PlayerEventHandler;

// Base of the inventory screen's components: the scene's GUI controller and its player.
class GUIBehaviour : public Component {
 public:
  GUIController* Controller();
  PlayerEventHandler* Player();

 private:
  Ref<GUIController> m_Controller;
};

}  // namespace Thornvale
