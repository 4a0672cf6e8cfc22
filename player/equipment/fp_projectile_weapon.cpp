#include "player/equipment/fp_projectile_weapon.h"

#include "core/game_controller.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"
#include "player/equipment/shafted_projectile.h"

namespace Thornvale {

bool FPProjectileWeapon::SpawnProjectile(const TemplateRef& prefab, Camera* camera, const SavableItemPtr& item) {
  if (!prefab) return false;
  if (!camera) camera = GameController::WorldCamera();
  Scene* s = scene();
  if (!camera || !s) return false;

  const Ray ray = camera->ViewportPointToRay(Vector3{0.5f, 0.5f, 0});
  RaycastHit hit;
  const Vector3 target = Physics::Raycast(ray, hit, m_MaxDistance, m_Mask, QueryTriggerInteraction::Ignore)
                             ? hit.point
                             : ray.origin + ray.direction * m_MaxDistance;
  const Vector3 position = transform()->position() + camera->transform()->TransformDirection(m_SpawnOffset);
  Vector3 direction = target - position;
  if (direction.sqrMagnitude() < 1e-8f) direction = ray.direction;

  GameObject* copy = s->Instantiate(*prefab, position, Quaternion::LookRotation(direction));
  if (ShaftedProjectile* projectile = copy->GetComponentInChildren<ShaftedProjectile>(true))
    projectile->Launch(Player());
  WearOut(item);
  return true;
}

}  // namespace Thornvale
