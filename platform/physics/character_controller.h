#pragma once
// An upright capsule moved by displacements: it slides along what it touches, climbs steps up
// to `stepOffset`, refuses slopes steeper than `slopeLimit` and reports the sides it touched.
// It pushes nothing by itself; components on its object hear every contact through
// ControllerColliderHitReceiver and decide.
#include <vector>

#include "platform/physics/collider.h"

namespace Thornvale {

class CharacterController;

// Bit set of the sides a move touched.
enum CollisionFlags : unsigned {
  CollisionNone = 0,
  CollisionSides = 1,
  CollisionAbove = 2,
  CollisionBelow = 4,
};

struct ControllerColliderHit {
  CharacterController* controller = nullptr;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the touched collider's body, if any
  Vector3 point;
  Vector3 normal;
  Vector3 moveDirection;  // of the whole move, normalised
  float moveLength = 0;

  GameObject* gameObject() const;
  Transform* transform() const;
};

// Mix into a component on the controller's object to hear each contact of each Move.
class ControllerColliderHitReceiver {
 public:
  virtual ~ControllerColliderHitReceiver() = default;
  virtual void OnControllerColliderHit(const ControllerColliderHit& hit) = 0;
};

class CharacterController final : public Collider {
 public:
  // Moves by `motion` (world units) and returns the touched sides. Never passes through solid
  // colliders on layers this object's layer collides with; triggers are ignored.
  unsigned Move(Vector3 motion);
  // Moves horizontally at `speed` per second plus gravity; true when grounded afterwards.
  bool SimpleMove(Vector3 speed);

  bool isGrounded() const { return (m_Flags & CollisionBelow) != 0; }
  unsigned collisionFlags() const { return m_Flags; }
  // Actual displacement of the last Move divided by that frame's delta time.
  Vector3 velocity() const { return m_Velocity; }

  float height() const { return m_Height; }
  void SetHeight(float h);
  float radius() const { return m_Radius; }
  void SetRadius(float r);
  // Capsule centre relative to the object's position (rotated with it, not scaled).
  Vector3 center() const { return m_Center; }
  void SetCenter(Vector3 c);
  float slopeLimit() const { return m_SlopeLimit; }
  void SetSlopeLimit(float degrees) { m_SlopeLimit = degrees; }
  float stepOffset() const { return m_StepOffset; }
  void SetStepOffset(float o) { m_StepOffset = o < 0 ? 0 : o; }
  // Ground closer than this below the capsule counts as touched.
  static constexpr float kDefaultSkinWidth = 0.08f;
  float skinWidth() const { return m_SkinWidth; }
  void SetSkinWidth(float w) { m_SkinWidth = w < 0.001f ? 0.001f : w; }
  float minMoveDistance() const { return m_MinMoveDistance; }
  void SetMinMoveDistance(float d) { m_MinMoveDistance = d < 0 ? 0 : d; }

  // Internal: set by the backend's move.
  void SetMoveResult(unsigned flags, Vector3 velocity) {
    m_Flags = flags;
    m_Velocity = velocity;
  }

 private:
  float m_Height = 2.f;
  float m_Radius = 0.5f;
  Vector3 m_Center;
  float m_SlopeLimit = 45.f;
  float m_StepOffset = 0.3f;
  float m_SkinWidth = kDefaultSkinWidth;
  float m_MinMoveDistance = 0.001f;
  unsigned m_Flags = CollisionNone;
  Vector3 m_Velocity;
};

}  // namespace Thornvale
