/*
 * Runs the player's death and return. A change of Health to exactly zero leads to On_Death, which
 * switches off the listed objects, stops input and activities, and announces the death, after
 * which the camera is dropped. The respawn coroutine starts at once or waits for Respwan,
 * depending on m_AutoRespawn. It restores the camera, places the body, and after a second wait
 * gives back controls and vitals. m_Dead and m_Respawning guard against a second death or a second
 * respawn until that coroutine ends.
 */
#include "player/lifecycle/player_death_handler.h"

#include "core/game_save.h"
#include "core/level_events.h"
#include "core/player_event_handler.h"
#include "platform/audio/audio_source.h"
#include "platform/log/log.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/time/time.h"
#include "player/lifecycle/ragdoll.h"

namespace Thornvale {

void PlayerDeathHandler::Awake() {
  if (m_EnableRagdoll && !m_Ragdoll) Log::Error(kNoRagdollError, this);
  if (PlayerEventHandler* player = Player()) player->Health.AddChangeListener(this, &PlayerDeathHandler::OnChanged_Health);
  if (GameObject* camera = m_Camera.get()) {
    // The local pose is kept because DropCamera moves the camera in world space; C_Respawn puts
    // this pose back.
    m_CamStartPos = camera->transform()->localPosition();
    m_CamStartRot = camera->transform()->localRotation();
  }
}

void PlayerDeathHandler::OnChanged_Health() {
  PlayerEventHandler* player = Player();
  // Only exactly nothing kills; a player lying dead is not killed again.
  if (!player || player->Health.Get() != 0 || m_Dead) return;
  // On_Death comes first, so the listed colliders are already switched off when DropCamera casts
  // its ray.
  On_Death();
  DropCamera();
}

// The view falls to the ground beside the body and looks up, turned anywhere.
void PlayerDeathHandler::DropCamera() {
  GameObject* camera = m_Camera.get();
  if (!camera) return;
  RaycastHit hit;
  // The ray starts 1 unit above the body's position and is 1.5 long, so it finds ground down to
  // 0.5 below that position. With no hit the camera stays where it was.
  if (!Physics::Raycast(transform()->position() + Vector3::up(), Vector3::down(), hit, 1.5f, LayerMask(LayerMask::kAllLayers)))
    return;
  camera->transform()->SetPosition(hit.point + Vector3::up() * 0.1f);
  camera->transform()->SetRotation(Quaternion::Euler(-30, Random::RangeFloat(-180.f, 180.f), 0));
}

void PlayerDeathHandler::SetListsEnabled(bool on) {
  for (const Ref<GameObject>& o : m_ObjectsToDisable)
    if (o) o->SetActive(on);
  for (const Ref<Component>& b : m_BehavioursToDisable)
    if (b) b->SetEnabled(on);
  for (const Ref<Collider>& c : m_CollidersToDisable)
    if (c) c->SetEnabled(on);
}

void PlayerDeathHandler::On_Death() {
  // Raised before the other steps, so a health change that one of them causes is ignored by
  // OnChanged_Health.
  m_Dead = true;
  ++m_Deaths;
  PlayerEventHandler* player = Player();
  m_DeathAudio.Play(ItemSelectionMethod::Randomly, m_AudioSource.get(), 1.f);
  if (m_EnableRagdoll && m_Ragdoll) m_Ragdoll->Enable();
  SetListsEnabled(false);
  if (player) {
    // Whatever was held down stays where it is: nothing keeps walking, running or aiming.
    player->MovementInput.Set(Vector2{});
    player->LookInput.Set(Vector2{});
    player->InteractContinuously.Set(false);
    for (Activity* a : {&player->Run, &player->Crouch, &player->Jump, &player->Aim}) a->ForceStop();
  }
  if (m_AutoRespawn) {
    // StartRespawn raises m_Respawning before onRespawn is sent, so a listener that calls Respwan
    // gets turned away.
    StartRespawn();
    onRespawn.Send();
  } else {
    onDeath.Send();
  }
  if (Prefs::GetInt(kTutLevelKey) == 1) GameSave::SaveAll("death");
  if (LevelEvents::HideButtons) LevelEvents::HideButtons();
  // Sent last, when the lists are off and the input is cleared. PlayerSleepHandler listens to this
  // to break off a running sleep.
  if (player) player->Death.Send();
}

void PlayerDeathHandler::Respwan() {
  if (!m_Dead || m_Respawning) return;
  Time::SetTimeScale(1);
  StartRespawn();
  onRespawn.Send();
}

void PlayerDeathHandler::StartRespawn() {
  m_Respawning = true;
  StartCoroutine(C_Respawn(), "C_Respawn");
}

// With the default times the body lies for 10 seconds, is then moved, and gets its controls and
// vitals back 3 seconds later, 13 seconds after the start.
Task PlayerDeathHandler::C_Respawn() {
  co_await WaitForSeconds{m_RespawnDuration};
  if (m_EnableRagdoll && m_Ragdoll) m_Ragdoll->Disable();
  if (GameObject* camera = m_Camera.get()) {
    camera->transform()->SetLocalPosition(m_CamStartPos);
    camera->transform()->SetLocalRotation(m_CamStartRot);
  }

  PlayerEventHandler* player = Player();
  const Vector3 slept = player ? player->LastSleepPosition.Get() : Vector3{};
  bool placed = false;
  // A sleep position at the origin counts as none, and a random spawn point is used instead.
  // Without either, the body keeps its place and its turn.
  if (slept.sqrMagnitude() >= 1e-10f) {
    transform()->SetPosition(slept);
    placed = true;
  } else {
    std::vector<GameObject*> points = scene()->FindGameObjectsWithTag(kSpawnPointTag);
    if (!points.empty()) {
      transform()->SetPosition(points[Random::RangeInt(0, static_cast<int>(points.size()))]->transform()->position());
      placed = true;
    }
  }
  if (placed) transform()->SetRotation(Quaternion::Euler(0, Random::RangeFloat(-180.f, 180.f), 0));

  co_await WaitForSeconds{m_RespawnBlockTime};
  SetListsEnabled(true);
  // Fetched again, because the player found before the wait may be gone by now.
  if ((player = Player())) {
    player->Health.Set(100);
    player->Thirst.Set(100);
    player->Hunger.Set(100);
    player->Stamina.Set(100);
  }
  // Both flags drop before Respawn is sent, so listeners already see a living player and a new
  // death can be handled.
  m_Dead = false;
  m_Respawning = false;
  if (LevelEvents::ShowButtons) LevelEvents::ShowButtons();
  if (player) player->Respawn.Send();
}

}  // namespace Thornvale
