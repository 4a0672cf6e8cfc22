#pragma once
// Drives a held gun model's animator: the aim pose, the idle pose and a fire animation per shot.
#include "core/message.h"
#include "platform/scene/component.h"

namespace Thornvale {

class Animator;
class FPHitscan;

// One kick of the camera for a shot; the first-person camera controller plays it.
struct CameraShake {
  float duration = 0.1f;
  float amplitude = 0.5f;  // degrees
  float frequency = 20.f;
};

class FPHitscanAnimator : public Component {
 public:
  static constexpr const char* kNoHitscanWarning =
      "The animator is of type Hitscan, but no Hitscan script found on this game object!";

  float m_FireSpeed = 1.f;
  int m_FireTypesCount = 1;
  CameraShake m_FireShake;
  Ref<FPHitscan> m_Hitscan;
  Ref<Animator> m_Animator;
  // Sent with m_FireShake on every shot, for the camera controller.
  Message<const CameraShake&> ShakeRequested;

  void Awake() override;

 private:
  void OnStart_Aim();
  void OnStop_Aim();
  void On_Attack();
};

}  // namespace Thornvale
