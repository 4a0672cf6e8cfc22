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

  Matrix4x4 GetWorldTransform() const { return WorldTransform(m_Position, m_Rotation, m_Scale); }
  void BuildWorldMatrix() { m_Matrix = GetWorldTransform(); }

  // Translation·rotation·scale, the same arithmetic as Matrix4x4::TRS written out inline: a
  // million grass clumps are turned into matrices while the scene loads.
  static Matrix4x4 WorldTransform(Vector3 t, Quaternion q, Vector3 s) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xz = q.x * q.z, xy = q.x * q.y, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 m;
    m.m[0] = (1.f - 2.f * (yy + zz)) * s.x;
    m.m[1] = (2.f * (xy + wz)) * s.x;
    m.m[2] = (2.f * (xz - wy)) * s.x;
    m.m[3] = 0;
    m.m[4] = (2.f * (xy - wz)) * s.y;
    m.m[5] = (1.f - 2.f * (xx + zz)) * s.y;
    m.m[6] = (2.f * (yz + wx)) * s.y;
    m.m[7] = 0;
    m.m[8] = (2.f * (xz + wy)) * s.z;
    m.m[9] = (2.f * (yz - wx)) * s.z;
    m.m[10] = (1.f - 2.f * (xx + yy)) * s.z;
    m.m[11] = 0;
    m.m[12] = t.x;
    m.m[13] = t.y;
    m.m[14] = t.z;
    m.m[15] = 1;
    return m;
  }

  static Matrix4x4 ZeroMatrix() {
    Matrix4x4 m;
    for (float& v : m.m) v = 0;
    return m;
  }
};

}  // namespace Thornvale
