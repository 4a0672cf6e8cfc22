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

namespace Thornvale {

// Interactables that open an inventory screen (storage boxes, stations) are offered with the open
// button instead of a text prompt.
class IInventoryTrigger {
 public:
  virtual ~IInventoryTrigger() = default;
};

// A place to sleep; whether sleeping is possible depends on the time of day.
class ISleepingPlace {
 public:
  virtual ~ISleepingPlace() = default;
};

}  // namespace Thornvale
