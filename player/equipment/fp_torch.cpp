/*
 * Fades flame, light and sound with one coroutine, C_Switch, which draw and holster restart in
 * their own direction. While it runs, m_IsInTransition keeps the flicker in Update off the light;
 * afterwards Update takes over for as long as the torch is drawn.
 */
#include "player/equipment/fp_torch.h"

#include "core/audio_utils.h"
#include "core/game_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/math/mathf.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "platform/time/time.h"

namespace Thornvale {

void FPTorch::Start() {
  if (!m_Light) return;
  m_Light->intensity = m_LightIntensity;
  m_Light->range = m_LightRange;
}

void FPTorch::On_Draw(SavableItemPtr item) {
  FPObject::On_Draw(std::move(item));
  StopCoroutine(m_Switch);
  m_Switch = StartCoroutine(C_Switch(true), "C_Switch");
}

void FPTorch::On_Holster() {
  FPObject::On_Holster();
  if (!gameObject()->activeInHierarchy()) return;
  StopCoroutine(m_Switch);
  m_Switch = StartCoroutine(C_Switch(false), "C_Switch");
}

Task FPTorch::C_Switch(bool on) {
  // A fade stopped halfway never reaches the line that clears this flag; the fade that replaces it
  // does.
  m_IsInTransition = true;
  if (m_MainSystem) {
    if (on)
      m_MainSystem->Play(true);
    else
      m_MainSystem->Stop(true);
  }
  // A switch with no duration is instant.
  const float duration = m_LightDrawDuration > 0 ? m_LightDrawDuration : 0.f;
  if (m_AudioSource) {
    if (on && !m_AudioSource->isPlaying()) m_AudioSource->Play();
    const float target = on ? m_Volume : 0.f;
    // Zero is handled apart because the other branches divide by the duration.
    if (duration <= 0) {
      m_AudioSource->SetVolume(target);
    } else if (AudioUtils* audio = GameController::Audio()) {
      audio->LerpVolumeOverTime(m_AudioSource.get(), target, 1.f / duration);
    } else {
      m_AudioSource->FadeVolume(target, 1.f / duration);
    }
  }

  const float intensityTarget = on ? m_LightIntensity : 0.f;
  const float rangeTarget = on ? m_LightRange : 0.f;
  const float end = Time::time() + duration;
  while (m_Light && Time::time() < end) {
    const float dt = Time::deltaTime();
    // The step is the full intensity spread over the duration: 2 / 0.5 is 4 per second by default,
    // and 20 per second for the range. A fade that starts from a half-lit torch reaches its target
    // early and holds it.
    m_Light->intensity = Mathf::MoveTowards(m_Light->intensity, intensityTarget, dt * m_LightIntensity / duration);
    m_Light->range = Mathf::MoveTowards(m_Light->range, rangeTarget, dt * m_LightRange / duration);
    co_await NextFrame{};
  }
  // With no duration the loop above never runs, so the targets are set here.
  if (m_Light && duration <= 0) {
    m_Light->intensity = intensityTarget;
    m_Light->range = rangeTarget;
  }
  m_IsInTransition = false;
}

void FPTorch::Update() {
  // Without the IsEnabled test, the flicker would light a holstered torch again.
  if (m_IsInTransition || !m_Light || !IsEnabled) return;
  const float t = Time::time();
  // The noise is roughly 0 to 1 and varies smoothly with time, so by default the intensity wanders
  // between about 2 and 3.
  m_Light->intensity = m_LightIntensity + Mathf::PerlinNoise(t, t + 3) * m_IntensityNoise;
}

}  // namespace Thornvale
