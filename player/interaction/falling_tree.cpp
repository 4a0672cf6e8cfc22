/*
 * Builds a stump and a pivoted trunk, then animates the trunk through falling, lying and sinking.
 * Start finds the resting angle, builds the parts and launches the coroutine, which poses the
 * pivot through Tilt.
 */
#include "player/interaction/falling_tree.h"

#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/time/time.h"

namespace Thornvale {

void FallingTree::Build() {
  Scene* s = scene();
  if (m_Stump) {
    GameObject* stump = s->Instantiate(*m_Stump, transform());
    stump->transform()->SetLocalScale(m_ModelScale);
    m_StumpObject = stump;
  }
  if (!m_Model) return;
  // The pivot sits at the cut and the model hangs below it by the same amount, so the trunk turns
  // about the cut. With a cut of 0.4 and a height scale of 2, the offsets are 0.8 and -0.8,
  // leaving the foot at the origin.
  GameObject* pivot = s->CreateGameObject("Falling", transform());
  GameObject* model = s->Instantiate(*m_Model, pivot->transform());
  // The model's foot is at its origin; the part below the cut stays behind as the stump.
  model->transform()->SetLocalPosition({0, -m_CutHeight * m_ModelScale.y, 0});
  model->transform()->SetLocalScale(m_ModelScale);
  m_Pivot = pivot;
  Tilt(0, 0);
}

float FallingTree::RestingAngle() const {
  Vector3 direction = m_FallDirection;
  direction.y = 0;
  if (direction.sqrMagnitude() < 1e-8f) return m_FallAngle;
  const Vector3 foot = transform()->position();
  // The ray starts two rest lengths above the foot and reaches two below it, measured one rest
  // length out along the fall.
  const Vector3 above = foot + direction.normalized() * m_RestLength + Vector3{0, m_RestLength * 2, 0};
  RaycastHit hit;
  const LayerMask mask = LayerMask::kDefaultRaycastLayers & ~(1u << LayerMask::Player);
  if (!Physics::Raycast(above, Vector3::down(), hit, m_RestLength * 4, mask, QueryTriggerInteraction::Ignore))
    return m_FallAngle;
  // Ground 2 higher at a distance of 5 rises about 21.8 degrees, so a fall angle of 84 becomes
  // about 62.2; ground 2 lower gives about 105.8.
  const float rise = std::atan2(hit.point.y - foot.y, m_RestLength) * Mathf::Rad2Deg;
  return std::clamp(m_FallAngle - rise, 45.f, 120.f);
}

void FallingTree::Start() {
  // Measured before Build, so the ray cannot meet the tree's own new parts.
  m_FallAngle = RestingAngle();
  Build();
  if (m_Pivot) StartCoroutine(C_Fall(), "C_Fall");
}

void FallingTree::Tilt(float degrees, float sink) {
  GameObject* pivot = m_Pivot.get();
  if (!pivot) return;
  m_Angle = degrees;
  // Tip over about the horizontal axis across the fall direction, in the tree's own frame.
  Vector3 local = transform()->InverseTransformDirection(m_FallDirection);
  local.y = 0;
  if (local.sqrMagnitude() < 1e-8f) local = {0, 0, 1};
  // Up crossed with the fall direction gives the axis about which positive degrees lean the trunk
  // that way.
  const Vector3 axis = Vector3::Cross(Vector3::up(), local.normalized());
  pivot->transform()->SetLocalRotation(Quaternion::AngleAxis(degrees, axis));
  pivot->transform()->SetLocalPosition({0, m_CutHeight * m_ModelScale.y - sink, 0});
}

Task FallingTree::C_Fall() {
  // Slow at first, then faster and faster, as a tree goes over.
  for (float t = 0; t < m_FallDuration; t += Time::deltaTime()) {
    const float f = t / m_FallDuration;
    // Squaring the elapsed fraction gives the acceleration: at half time an 84 degree fall has
    // reached 21.
    Tilt(m_FallAngle * f * f, 0);
    co_await NextFrame{};
  }
  // The loop ends on a frame past the duration, so the final angle is set here.
  Tilt(m_FallAngle, 0);
  co_await WaitForSeconds{m_LieDuration};
  for (float t = 0; t < m_SinkDuration; t += Time::deltaTime()) {
    Tilt(m_FallAngle, m_SinkDepth * t / m_SinkDuration);
    co_await NextFrame{};
  }
  if (GameObject* pivot = m_Pivot.get()) scene()->Destroy(pivot);
  m_Pivot.Reset();
}

}  // namespace Thornvale
