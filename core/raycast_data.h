#pragma once
// What the player's view ray hits this frame, published on the player hub. A fresh record is
// made every frame something is hit, so listeners of the hub's value run every such frame; none
// (a null pointer) means the ray hit nothing.
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"

namespace Thornvale {

class InteractableObject;

// A hit kept past the frame of its query. The hub keeps the last record while the view ray is
// off or has no camera, and what it hit may be destroyed meanwhile (a creature killed while looked
// at): the collider and body then read as null.
struct KeptRaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;
  int triangleIndex = -1;
  bool startedInside = false;

  KeptRaycastHit() = default;
  KeptRaycastHit(const RaycastHit& hit)
      : point(hit.point),
        normal(hit.normal),
        distance(hit.distance),
        collider(hit.collider),
        rigidbody(hit.rigidbody),
        triangleIndex(hit.triangleIndex),
        startedInside(hit.startedInside) {}

  // As a plain hit for this frame's queries; what is gone is null.
  operator RaycastHit() const {
    RaycastHit hit;
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = collider.get();
    hit.rigidbody = rigidbody.get();
    hit.triangleIndex = triangleIndex;
    hit.startedInside = startedInside;
    return hit;
  }
};

struct RaycastData {
  // The hit collider's interactable is present and enabled.
  bool ObjectIsInteractable = false;
  // The object of the hit collider.
  Ref<Thornvale::GameObject> GameObject;
  // That collider's enabled interactable, or none.
  Ref<Thornvale::InteractableObject> InteractableObject;
  KeptRaycastHit HitInfo;
};

}  // namespace Thornvale
