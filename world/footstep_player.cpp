/*
 * Turns the player's movement into sounds of the ground below. Start() hooks the jump and land
 * events and makes a source for each foot; FixedUpdate() adds up distance and calls PlayFootstep()
 * when a step length is passed. Steps, jumps and landings share one downward ray to find the
 * surface, and stay silent when it finds none.
 */
#include "world/footstep_player.h"

#include "core/audio_utils.h"
#include "core/game_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/log/log.h"
#include "platform/math/geometry.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/time/time.h"
#include "world/surface_database.h"

namespace Thornvale {

void FootstepPlayer::Start() {
  PlayerEventHandler* player = Player();
  if (!player) return;
  player->Jump.AddStartListener(this, &FootstepPlayer::On_Jump);
  player->Land.AddListener(this, &FootstepPlayer::On_Land);
  m_LeftFootSource = MakeFootSource("Left Foot Footstep", {-0.2f, 0, 0});
  m_RightFootSource = MakeFootSource("Right Foot Footstep", {0.2f, 0, 0});
}

AudioSource* FootstepPlayer::MakeFootSource(const char* name, Vector3 localPosition) {
  Transform* parent = Player()->transform();
  if (AudioUtils* audio = GameController::Audio()) return audio->CreateAudioSource(name, parent, localPosition, false, 1, 3);
  // Without the scene's sound component the feet still get sources of the same make.
  GameObject* go = scene()->CreateGameObject(name, parent);
  go->transform()->SetLocalPosition(localPosition);
  auto* source = go->AddComponent<AudioSource>();
  source->SetSpatialBlend(1);
  source->SetMinDistance(3);
  source->SetOutputAudioMixerGroup(AudioUtils::SfxGroup());
  return source;
}

void FootstepPlayer::FixedUpdate() {
  PlayerEventHandler* player = Player();
  if (!player || !player->IsGrounded.Get()) return;
  // Speed times the fixed step is the distance covered: at 3.4 units a second and a step length of
  // 1.7, a step falls about every half second.
  m_AccumulatedDistance += player->Velocity.Get().magnitude() * Time::fixedDeltaTime();
  const float stepLength = player->Run.Active ? m_RunStepLength : m_WalkStepLength;
  if (m_AccumulatedDistance > stepLength) {
    PlayFootstep();
    // The excess is dropped, not carried over, and the count restarts even when no surface was
    // found.
    m_AccumulatedDistance = 0;
  }
}

void FootstepPlayer::PlayFootstep() {
  // Looked up before the feet are swapped, so a silent step does not use up a foot. The first step
  // heard is the right one, as the last foot starts as Left.
  SurfaceData* surface = GetDataFromBelow();
  if (!surface) return;
  AudioSource* source;
  if (m_LastFroundedFoot == FootType::Left) {
    source = m_RightFootSource.get();
    m_LastFroundedFoot = FootType::Right;
  } else {
    source = m_LeftFootSource.get();
    m_LastFroundedFoot = FootType::Left;
  }
  const float volume = Player()->Run.Active ? m_RunVolumeFactor : m_WalkVolumeFactor;
  surface->PlaySound(m_FootstepSelectionMethod, SoundType::Footstep, volume, source);
}

SurfaceData* FootstepPlayer::GetDataFromBelow() {
  std::shared_ptr<SurfaceDatabase> database = GameController::SurfaceDatabase();
  if (!database) {
    Log::Warning("No surface database found! can't play any footsteps...", this);
    return nullptr;
  }
  // Starts 0.1 above the player's position so that it does not begin inside the ground it should
  // hit.
  const Ray ray(Player()->transform()->position() + Vector3::up() * 0.1f, Vector3::down());
  return database->GetSurfaceData(ray, 1.f, m_Mask);
}

void FootstepPlayer::On_Jump() {
  if (SurfaceData* surface = GetDataFromBelow())
    surface->PlaySound(ItemSelectionMethod::RandomlyButExcludeLast, SoundType::Jump, 1.f, m_AudioSource.get());
}

void FootstepPlayer::On_Land(float landSpeed) {
  if (landSpeed < m_LandSpeedThreeshold) return;
  SurfaceData* surface = GetDataFromBelow();
  if (!surface) return;
  surface->PlaySound(ItemSelectionMethod::RandomlyButExcludeLast, SoundType::Land, 1.f, m_AudioSource.get());
  // The next step is counted from the landing. Soft landings return earlier and keep the distance
  // so far.
  m_AccumulatedDistance = 0;
}

}  // namespace Thornvale
