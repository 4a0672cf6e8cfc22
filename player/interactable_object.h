#pragma once
// Something the player's view ray can point at and use: a pickup, a door, a lamp, a station.
// The ray caster calls the hooks; each kind overrides what it needs.
#include "platform/scene/component.h"

namespace Thornvale {

class PlayerEventHandler;

class InteractableObject : public Component {
 public:
  virtual void OnRaycastStart(PlayerEventHandler* player) {}
  virtual void OnRaycastUpdate(PlayerEventHandler* player) {}
  virtual void OnRaycastEnd(PlayerEventHandler* player) {}
  virtual void OnInteract(PlayerEventHandler* player) {}
  virtual void OnInteractHold(PlayerEventHandler* player) {}
};

}  // namespace Thornvale
