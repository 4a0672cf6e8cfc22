#pragma once
// A lamp the player switches by hand, or one that lights itself at night, or both.
#include "core/value.h"
#include "platform/audio/audio_clip.h"
#include "player/interaction/interactable_object.h"

namespace Thornvale {

class AudioSource;
class Light;

class Lamp : public InteractableObject {
 public:
  enum class Mode { TimeOfDay_Dependent = 0, Manual = 5, Both = 10 };
  static constexpr const char* kNoLightError = "No Light component assigned to this Lamp!";

  Mode m_Mode = Mode::Both;
  Ref<Light> m_Light;
  Ref<AudioSource> m_AudioSource;
  AudioClipRef m_ToggleAudio;

  // Whether it is night: the day-night clock's state, false while the scene has none.
  static Value<bool>& IsNight();

  // The light is on.
  bool State() const;

  void Start() override;
  void OnInteract(PlayerEventHandler* player) override;

 private:
  void OnChanged_TimeOfDay();
  void SetLight(bool on);
  void PlayToggle();
};

}  // namespace Thornvale
