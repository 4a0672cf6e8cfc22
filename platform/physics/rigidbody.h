#pragma once
// A body moved by the simulation: gravity, forces, contacts. Its colliders are the enabled
// colliders on its object and on descendants that have no body of their own.
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"

namespace Thornvale {

struct BodyNative;

enum class ForceMode {
  Force,           // mass × distance / time², applied over the next step
  Acceleration,    // distance / time², regardless of mass
  Impulse,         // mass × distance / time, at once
  VelocityChange,  // distance / time, at once, regardless of mass
};

class Rigidbody final : public Component {
 public:
  ~Rigidbody() override;

  float mass() const { return m_Mass; }
  void SetMass(float mass);
  // Linear slowing per second: v ← v / (1 + drag × dt) every step.
  float drag() const { return m_Drag; }
  void SetDrag(float drag);
  float angularDrag() const { return m_AngularDrag; }
  void SetAngularDrag(float drag);
  bool useGravity() const { return m_UseGravity; }
  void SetUseGravity(bool use);
  // A kinematic body is moved by its Transform (or MovePosition) and pushes dynamic ones.
  bool isKinematic() const { return m_IsKinematic; }
  void SetKinematic(bool kinematic);
  bool freezeRotation() const { return m_FreezeRotation; }
  void SetFreezeRotation(bool freeze);

  Vector3 velocity() const;
  void SetVelocity(Vector3 v);
  Vector3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(Vector3 w);
  Vector3 GetPointVelocity(Vector3 worldPoint) const;

  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddExplosionForce(float force, Vector3 center, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  Vector3 position() const;
  Quaternion rotation() const;
  void MovePosition(Vector3 p);
  void MoveRotation(Quaternion q);

  void OnEnable() override;
  void OnDisable() override;

  BodyNative* native() const { return m_Native; }
  void SetNative(BodyNative* n) { m_Native = n; }

 private:
  friend struct BodyNative;
  BodyNative* m_Native = nullptr;
  float m_Mass = 1.f;
  float m_Drag = 0.f;
  float m_AngularDrag = 0.05f;
  bool m_UseGravity = true;
  bool m_IsKinematic = false;
  bool m_FreezeRotation = false;
  // Kept while the body is not in a world, handed over when it joins.
  Vector3 m_PendingVelocity, m_PendingAngularVelocity;
};

}  // namespace Thornvale
