#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/matrix.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"

namespace Thornvale {

// Position, rotation and scale of a GameObject relative to its parent; every object has one.
class Transform final : public Component {
 public:
  // World space.
  Vector3 position() const;
  void SetPosition(Vector3 p);
  Quaternion rotation() const;
  void SetRotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;
  void SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
  }

  // Parent space.
  Vector3 localPosition() const { return m_LocalPosition; }
  void SetLocalPosition(Vector3 p) { m_LocalPosition = p; Changed(); }
  Quaternion localRotation() const { return m_LocalRotation; }
  void SetLocalRotation(Quaternion q) { m_LocalRotation = q.normalized(); Changed(); }
  Vector3 localEulerAngles() const { return m_LocalRotation.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
  Vector3 localScale() const { return m_LocalScale; }
  void SetLocalScale(Vector3 s) { m_LocalScale = s; Changed(); }

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f)); }

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
  Vector3 TransformPoint(Vector3 p) const;
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 TransformVector(Vector3 v) const;
  Vector3 InverseTransformPoint(Vector3 p) const;
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 InverseTransformVector(Vector3 v) const;

  void Translate(Vector3 delta, bool worldSpace = false);
  void Rotate(Vector3 eulerDeg, bool worldSpace = false);
  void RotateAround(Vector3 point, Vector3 axis, float deg);
  void LookAt(Vector3 target, Vector3 up = Vector3::up());

  // Hierarchy.
  Transform* parent() const { return m_Parent; }
  Transform* root() const;
  // Keeping the world pose recomputes the local values so the object does not move.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(m_Children.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return m_Children; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform* ancestor) const;
  // Direct child by name, or a path of names separated by '/'.
  Transform* Find(std::string_view name) const;
  // Depth-first search through all descendants (inactive included).
  Transform* FindDeep(std::string_view name) const;
  void DetachChildren();

  // Bumped by every local change; lets systems notice moved objects cheaply.
  unsigned version() const { return m_Version; }
  // Bumped by every local change of any Transform: a system that saw the same count last time
  // knows nothing moved, without looking at each object.
  static std::uint64_t changes() { return s_Changes; }

 private:
  friend class GameObject;
  friend class Scene;
  void RemoveChild(Transform* child);

  Vector3 m_LocalPosition;
  Quaternion m_LocalRotation;
  Vector3 m_LocalScale = Vector3::one();
  Transform* m_Parent = nullptr;
  std::vector<Transform*> m_Children;
  unsigned m_Version = 0;
  static inline std::uint64_t s_Changes = 0;
  void Changed() {
    ++m_Version;
    ++s_Changes;
  }
};

}  // namespace Thornvale
