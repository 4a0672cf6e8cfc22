#pragma once
// What the player's view ray hits this frame, published on the player hub. A fresh record is
// made every frame something is hit, so listeners of the hub's value run every such frame; none
// (a null pointer) means the ray hit nothing.
#include "platform/physics/physics.h"
#include "platform/scene/game_object.h"

namespace Thornvale {

class InteractableObject;

struct RaycastData {
  // The hit collider's interactable is present and enabled.
  bool ObjectIsInteractable = false;
  // The object of the hit collider.
  Ref<Thornvale::GameObject> GameObject;
  // That collider's enabled interactable, or none.
  Ref<Thornvale::InteractableObject> InteractableObject;
  RaycastHit HitInfo;
};

}  // namespace Thornvale
