#pragma once
// The ears of the scene, usually on the camera. Positional sounds are heard from the first
// enabled listener; the global volume and pause apply to everything.
#include "platform/scene/component.h"

namespace Thornvale {

class AudioListener : public Component {
 public:
  // The enabled listener sounds are heard from, or null.
  static AudioListener* Current();

  // 0..1, multiplies every sound (the sound toggle of the menus sets it to 0 or 1).
  static float volume() { return s_Volume; }
  static void SetVolume(float v) { s_Volume = v < 0 ? 0 : (v > 1 ? 1 : v); }
  // While paused, nothing advances and nothing is heard.
  static bool pause() { return s_Pause; }
  static void SetPause(bool paused) { s_Pause = paused; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  static inline float s_Volume = 1;
  static inline bool s_Pause = false;
};

}  // namespace Thornvale
