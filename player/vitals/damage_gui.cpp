/*
 * Starts the blood and arrow fades when health is lost, then aims the arrow anew each frame while
 * its fade runs, so it follows the player's turns and steps.
 */
#include "player/vitals/damage_gui.h"

#include <cmath>

#include "core/player_event_handler.h"
#include "platform/math/mathf.h"
#include "platform/ui/rect_transform.h"

namespace Thornvale {
namespace {
// Too short a vector, as when looking straight down, becomes zero instead of being divided by its
// length.
Vector3 Flat(Vector3 v) {
  v.y = 0;
  const float length = v.magnitude();
  return length > 1e-5f ? v / length : Vector3{};
}
}  // namespace

void DamageGUI::Start() {
  if (PlayerEventHandler* p = Player()) p->ChangeHealth.AddListener(this, &DamageGUI::On_HealthChanged);
}

void DamageGUI::On_HealthChanged(HealthEventData& data) {
  if (data.Delta >= 0) return;
  m_BloodScreenFader.DoFadeCycle(this, data.Delta / 100);
  // A hit point at the origin counts as no location, so only the blood shows.
  if (data.HitPoint.sqrMagnitude() >= 1e-10f) {
    m_LastHitPoint = data.HitPoint;
    m_IndicatorFader.DoFadeCycle(this, 1);
  }
}

void DamageGUI::Update() {
  PlayerEventHandler* player = m_IndicatorFader.Fading() && m_IndicatorRT ? Player() : nullptr;
  if (!player) return;
  const Vector3 a = Flat(player->LookDirection.Get());
  const Vector3 b = Flat(m_LastHitPoint - player->transform()->position());
  float theta = 0;
  if (a.magnitude() * b.magnitude() >= 1e-15f) {
    theta = std::acos(Mathf::Clamp(Vector3::Dot(b, a), -1.f, 1.f)) * Mathf::Rad2Deg;
    // The arc cosine gives no side, so the cross product supplies the sign: looking along +z with
    // the hit toward +x gives -90, which puts the arrow at (128, 0) with the default distance.
    if (Vector3::Dot(Vector3::up(), Vector3::Cross(b, a)) < 0) theta = -theta;
  }
  m_IndicatorRT->SetLocalRotation(theta);
  // Positive angles turn the arrow's up from screen-up toward screen-left.
  const float rad = theta * Mathf::Deg2Rad;
  const Vector2 up{-std::sin(rad), std::cos(rad)};
  m_IndicatorRT->SetLocalPosition(up * static_cast<float>(m_IndicatorDistance));
}

}  // namespace Thornvale
