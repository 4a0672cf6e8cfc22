#pragma once
// One placed grass clump or tree. Trees carry world bounds and an identity; grass leaves both zero.
#include "platform/math/geometry.h"
#include "platform/math/guid.h"
#include "platform/math/matrix.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace Thornvale {

struct FoliageInstance {
  Vector3 m_Position{};
  Quaternion m_Rotation = Quaternion::identity();
  Vector3 m_Scale = Vector3::one();
  // Translation·rotation·scale of the three fields above; all zero until someone builds it (the
  // file never stores it).
  Matrix4x4 m_Matrix = ZeroMatrix();
  Bounds m_Bounds{};
  Guid m_UniqueId{};

  Matrix4x4 GetWorldTransform() const { return Matrix4x4::TRS(m_Position, m_Rotation, m_Scale); }
  void BuildWorldMatrix() { m_Matrix = GetWorldTransform(); }

  static Matrix4x4 ZeroMatrix() {
    Matrix4x4 m;
    for (float& v : m.m) v = 0;
    return m;
  }
};

}  // namespace Thornvale
