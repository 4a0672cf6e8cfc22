/*
 * Aims from the view centre but launches from the weapon: a camera ray finds the target point, and
 * the projectile is turned from its spawn point toward it. The aim hint is shown by draws and by
 * refused attacks, which share one timer.
 */
#include "player/equipment/fp_projectile_weapon.h"

#include "core/game_controller.h"
#include "inventory/message_displayer.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"
#include "platform/time/time.h"
#include "player/equipment/shafted_projectile.h"

namespace Thornvale {

void FPProjectileWeapon::On_Draw(SavableItemPtr item) {
  FPWeaponBase::On_Draw(std::move(item));
  if (m_AimHint.empty() || m_AimHintKey.empty()) return;
  // With the default of 3, draws that read 0, 1 and 2 show the hint; the fourth reads 3 and stays
  // quiet.
  const int shown = Prefs::GetInt(m_AimHintKey);
  if (shown >= m_AimHintDraws) return;
  Prefs::SetInt(m_AimHintKey, shown + 1);
  ShowAimHint();
}

void FPProjectileWeapon::HintUnaimedAttack() {
  // A hint shown on drawing also holds this one back, for 4 s by default.
  if (m_AimHint.empty() || Time::time() < m_NextAimHintTime) return;
  ShowAimHint();
}

void FPProjectileWeapon::ShowAimHint() {
  MessageDisplayer* messages = MessageDisplayer::Instance();
  if (!messages) return;
  messages->PushMessage(m_AimHint);
  m_NextAimHintTime = Time::time() + m_AimHintInterval;
}

bool FPProjectileWeapon::SpawnProjectile(const TemplateRef& prefab, Camera* camera, const SavableItemPtr& item) {
  if (!prefab) return false;
  if (!camera) camera = GameController::WorldCamera();
  Scene* s = scene();
  if (!camera || !s) return false;

  const Ray ray = camera->ViewportPointToRay(Vector3{0.5f, 0.5f, 0});
  RaycastHit hit;
  // When nothing is hit, the far end of the ray serves as the target, 50 units out by default.
  const Vector3 target = Physics::Raycast(ray, hit, m_MaxDistance, m_Mask, QueryTriggerInteraction::Ignore)
                             ? hit.point
                             : ray.origin + ray.direction * m_MaxDistance;
  const Vector3 position = transform()->position() + camera->transform()->TransformDirection(m_SpawnOffset);
  Vector3 direction = target - position;
  // A target right at the spawn point gives no usable direction to face, so the view direction
  // stands in.
  if (direction.sqrMagnitude() < 1e-8f) direction = ray.direction;

  // The rotation has to be right at creation, because Launch takes the flight direction from the
  // projectile's forward axis.
  GameObject* copy = s->Instantiate(*prefab, position, Quaternion::LookRotation(direction));
  if (ShaftedProjectile* projectile = copy->GetComponentInChildren<ShaftedProjectile>(true))
    projectile->Launch(Player());
  WearOut(item);
  return true;
}

}  // namespace Thornvale
