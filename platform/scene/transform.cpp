/*
 * Stores only the pose relative to the parent and works out world values by walking up the parent
 * chain on each call, so their cost grows with depth. World setters convert into the parent's
 * space and end in the local setters, which bump the change counters. The hierarchy methods keep
 * parent links, child lists and the scene's root list in step, and tell the scene when a move
 * switches an object on or off.
 */
#include "platform/scene/transform.h"

#include <algorithm>

#include "platform/scene/scene.h"

namespace Thornvale {

Vector3 Transform::position() const {
  return m_Parent ? m_Parent->TransformPoint(m_LocalPosition) : m_LocalPosition;
}

void Transform::SetPosition(Vector3 p) {
  SetLocalPosition(m_Parent ? m_Parent->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
  return m_Parent ? m_Parent->rotation() * m_LocalRotation : m_LocalRotation;
}

void Transform::SetRotation(Quaternion q) {
  // Solves parent * local = q for the local rotation, so the parent's inverse goes on the left.
  SetLocalRotation(m_Parent ? Quaternion::Inverse(m_Parent->rotation()) * q : q);
}

// Multiplies scales per axis and ignores rotation, so it is only approximate under a rotated
// parent with uneven scale.
Vector3 Transform::lossyScale() const {
  return m_Parent ? Vector3::Scale(m_Parent->lossyScale(), m_LocalScale) : m_LocalScale;
}

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 local = Matrix4x4::TRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
  return m_Parent ? m_Parent->localToWorldMatrix() * local : local;
}

// Scale, then rotation, then offset, repeated by each parent. With local position (1,0,0), scale 2
// and no rotation, (1,0,0) becomes (3,0,0).
Vector3 Transform::TransformPoint(Vector3 p) const {
  Vector3 local = m_LocalRotation * Vector3::Scale(p, m_LocalScale) + m_LocalPosition;
  return m_Parent ? m_Parent->TransformPoint(local) : local;
}

// Leaves out positions: a vector is turned and scaled but not moved.
Vector3 Transform::TransformVector(Vector3 v) const {
  Vector3 local = m_LocalRotation * Vector3::Scale(v, m_LocalScale);
  return m_Parent ? m_Parent->TransformVector(local) : local;
}

namespace {
// An axis with zero scale can't be undone; it yields 0 instead of infinity or NaN.
Vector3 SafeDivide(Vector3 v, Vector3 s) {
  auto d = [](float a, float b) { return b != 0 ? a / b : 0.f; };
  return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}
}  // namespace

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
  // Undoes the outermost parent first, then this level in reverse order: (3,0,0) less the offset
  // (1,0,0), divided by scale 2, gives back (1,0,0).
  Vector3 inParent = m_Parent ? m_Parent->InverseTransformPoint(p) : p;
  return SafeDivide(Quaternion::Inverse(m_LocalRotation) * (inParent - m_LocalPosition), m_LocalScale);
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
  Vector3 inParent = m_Parent ? m_Parent->InverseTransformVector(v) : v;
  return SafeDivide(Quaternion::Inverse(m_LocalRotation) * inParent, m_LocalScale);
}

void Transform::Translate(Vector3 delta, bool worldSpace) {
  // A local delta is turned but not scaled, so the distance moved is the same at any scale.
  SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(Vector3 eulerDeg, bool worldSpace) {
  Quaternion r = Quaternion::Euler(eulerDeg);
  // Multiplying on the left turns about the world axes, on the right about the object's own.
  if (worldSpace)
    SetRotation(r * rotation());
  else
    SetLocalRotation(m_LocalRotation * r);
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float deg) {
  Quaternion q = Quaternion::AngleAxis(deg, axis);
  // Turns the offset from the pivot: 180 degrees about the up axis through (1,0,0) takes (3,0,0)
  // to (-1,0,0).
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 up) {
  Vector3 d = target - position();
  // A target at nearly the same position gives no direction, so the rotation is kept.
  if (d.sqrMagnitude() > 1e-12f) SetRotation(Quaternion::LookRotation(d, up));
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->m_Parent) t = t->m_Parent;
  return const_cast<Transform*>(t);
}

// A transform counts as its own child here; null is never an ancestor.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->m_Parent)
    if (t == ancestor) return true;
  return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == m_Parent || parent == this) return;
  if (parent && parent->IsChildOf(this)) return;  // would make a cycle
  // The world pose and active state depend on the parent chain, so they are read before the links
  // change.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();
  Scene* scene = gameObject()->scene();
  bool wasActive = gameObject()->activeInHierarchy();

  // The old parent lost a child; the object itself is laid out in its new place.
  if (m_Parent) GameObject::StructureChangedAt(m_Parent->gameObject());
  GameObject::StructureChangedAt(gameObject());
  // A transform is listed either in its parent's children or in the scene's roots, so both the
  // removal and the insertion pick the list by m_Parent.
  if (m_Parent)
    m_Parent->RemoveChild(this);
  else
    scene->RemoveRoot(gameObject());
  m_Parent = parent;
  if (m_Parent)
    m_Parent->m_Children.push_back(this);
  else
    scene->AddRoot(gameObject());

  if (worldPositionStays) {
    // m_Parent is already the new one, so these setters convert into its space.
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vector3 parentScale = m_Parent ? m_Parent->lossyScale() : Vector3::one();
    // World scale 2 under a parent of scale 4 becomes local scale 0.5.
    SetLocalScale(SafeDivide(worldScale, parentScale));
  }
  // Without worldPositionStays the local values are untouched but the world pose may differ, so
  // the counters must still move.
  Changed();
  bool nowActive = gameObject()->activeSelf() && (!m_Parent || m_Parent->gameObject()->activeInHierarchy());
  // The scene walks the subtree only if the move really changed the state.
  if (nowActive != wasActive) scene->SetHierarchyActive(gameObject(), nowActive);
}

// Only edits the list; the caller updates the child's m_Parent.
void Transform::RemoveChild(Transform* child) { std::erase(m_Children, child); }

Transform* Transform::GetChild(int index) const {
  return index >= 0 && index < childCount() ? m_Children[static_cast<size_t>(index)] : nullptr;
}

int Transform::GetSiblingIndex() const {
  if (m_Parent) {
    const std::vector<Transform*>& list = m_Parent->m_Children;
    auto it = std::find(list.begin(), list.end(), this);
    return static_cast<int>(it - list.begin());
  }
  const auto& roots = gameObject()->scene()->rootObjects();
  auto it = std::find(roots.begin(), roots.end(), gameObject());
  return static_cast<int>(it - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
  // Already there: nothing moves, and the caches built from the order stay right.
  const size_t count = m_Parent ? m_Parent->m_Children.size() : gameObject()->scene()->rootObjects().size();
  if (GetSiblingIndex() == std::clamp(index, 0, static_cast<int>(count) - 1)) return;
  GameObject::StructureChangedAt(gameObject());
  if (m_Parent) {
    auto& list = m_Parent->m_Children;
    std::erase(list, this);
    // The list is one shorter after the erase, so its size is the last slot: with three siblings,
    // index 9 becomes 2 and appends.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
  } else {
    Scene* scene = gameObject()->scene();
    scene->RemoveRoot(gameObject());
    scene->AddRoot(gameObject(), index);
  }
}

// Relies on SetSiblingIndex clamping a huge index to the end.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform* Transform::Find(std::string_view name) const {
  size_t slash = name.find('/');
  std::string_view head = name.substr(0, slash);
  for (Transform* c : m_Children) {
    if (c->gameObject()->name() != head) continue;
    if (slash == std::string_view::npos) return c;
    // If the rest of the path fails here, the loop goes on to the next sibling of the same name.
    if (Transform* deeper = c->Find(name.substr(slash + 1))) return deeper;
  }
  return nullptr;
}

Transform* Transform::FindDeep(std::string_view name) const {
  for (Transform* c : m_Children) {
    if (c->gameObject()->name() == name) return c;
    // A whole branch is searched before the next sibling, so a deep match in the first branch wins
    // over a direct child further on.
    if (Transform* deeper = c->FindDeep(name)) return deeper;
  }
  return nullptr;
}

void Transform::DetachChildren() {
  // SetParent erases from m_Children, so the loop needs a copy.
  auto children = m_Children;
  for (Transform* c : children) c->SetParent(nullptr);
}

}  // namespace Thornvale
