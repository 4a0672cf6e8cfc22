/*
 * Casts a ray from the screen centre each frame and publishes the result as the player's
 * RaycastData, which the crosshair prompts listen to. Records are reused from a small pool. Update
 * also calls the raycast hooks on interactables, while interaction requests act on the record
 * published last.
 */
#include "player/interaction/raycast_manager.h"

#include "core/game_controller.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "player/interaction/interactable_object.h"

namespace Thornvale {

void RaycastManager::FillData(const RaycastHit& hit, RaycastData& into) {
  // Records are reused, so the old contents are cleared first; otherwise a former interactable
  // could survive a hit on a plain wall.
  into = RaycastData{};
  into.HitInfo = hit;
  if (hit.collider) {
    into.GameObject = hit.collider->gameObject();
    InteractableObject* interactable = hit.collider->GetComponent<InteractableObject>();
    // A disabled interactable is left out, so its object is recorded but cannot be used.
    if (interactable && interactable->enabled()) into.InteractableObject = interactable;
  }
  into.ObjectIsInteractable = static_cast<bool>(into.InteractableObject);
}

std::shared_ptr<RaycastData> RaycastManager::FreeRecord() {
  for (const std::shared_ptr<RaycastData>& record : m_Records)
    if (record.use_count() == 1) return record;
  // The published record and the one before it are held while the next is written; a listener
  // that keeps one for longer makes the set grow by one.
  m_Records.push_back(std::make_shared<RaycastData>());
  return m_Records.back();
}

void RaycastManager::Start() {
  PlayerEventHandler* player = Player();
  if (!player) return;
  player->InteractOnce.SetTryer(this, &RaycastManager::Try_InteractOnce);
  player->Sleep.AddStartListener(this, &RaycastManager::On_SleepStart);
}

void RaycastManager::On_SleepStart() {
  if (PlayerEventHandler* player = Player()) player->RaycastData.Set(nullptr);
}

bool RaycastManager::Try_InteractOnce() {
  PlayerEventHandler* player = Player();
  const RaycastDataPtr& data = player->RaycastData.Get();
  if (data && data->ObjectIsInteractable && data->InteractableObject) data->InteractableObject->OnInteract(player);
  // The attempt counts as successful even when nothing usable is under the ray.
  return true;
}

void RaycastManager::Update() {
  PlayerEventHandler* player = Player();
  if (!player) return;
  Camera* camera = m_WorldCamera ? m_WorldCamera.get() : GameController::WorldCamera();
  if (!camera) return;

  const Ray ray = camera->ViewportPointToRay(Vector3{0.5f, 0.5f, 0});
  RaycastHit hit;
  // Held by value on purpose: the copy keeps the old record out of FreeRecord's reach, so the
  // comparison below still sees the former target.
  const RaycastDataPtr previous = player->RaycastData.Get();
  if (Physics::Raycast(ray, hit, m_RayLength, m_LayerMask, QueryTriggerInteraction::Ignore)) {
    std::shared_ptr<RaycastData> record = FreeRecord();
    FillData(hit, *record);
    RaycastDataPtr data = std::move(record);
    player->RaycastData.Set(data);
    // A different interactable than in the previous record gets OnRaycastStart; the same one again
    // gets OnRaycastUpdate.
    if (previous && data->ObjectIsInteractable && data->InteractableObject != previous->InteractableObject)
      data->InteractableObject->OnRaycastStart(player);
    else if (data->ObjectIsInteractable)
      data->InteractableObject->OnRaycastUpdate(player);
  } else if (previous) {
    // The hook runs before the record is cleared, so it can still read the player's RaycastData.
    if (previous->InteractableObject) previous->InteractableObject->OnRaycastEnd(player);
    player->RaycastData.Set(nullptr);
  }

  // Read again because the value may have been replaced above. A miss counts as not close.
  const RaycastDataPtr& now = player->RaycastData.Get();
  player->IsCloseToAnObject.Set(now && now->HitInfo.distance < m_TooCloseThreeshold);
}

}  // namespace Thornvale
