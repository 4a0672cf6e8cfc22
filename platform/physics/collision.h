#pragma once
// What a solid contact reports to the components of both objects.
#include <vector>

#include "platform/math/vector.h"

namespace Thornvale {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
  Vector3 point;
  Vector3 normal;  // points from the other collider toward this one
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
  float separation = 0;  // negative while penetrating
};

// Seen from the receiving object: `collider` is the other one.
struct Collision {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  Vector3 relativeVelocity;  // other's velocity minus this one's at first contact
  Vector3 impulse;
  std::vector<ContactPoint> contacts;

  GameObject* gameObject() const;
  Transform* transform() const;
};

}  // namespace Thornvale
