#pragma once
// Firearms: every shot is one or more instant rays, fired one at a time, in bursts or while the
// trigger is held.
#include <string>
#include <vector>

#include "core/sound_player.h"
#include "platform/animation/animator.h"
#include "platform/math/curve.h"
#include "platform/physics/physics.h"
#include "platform/scene/template.h"
#include "player/equipment/fp_weapon_base.h"

namespace Thornvale {

class AudioSource;
class ParticleSystem;

namespace ET {
enum class FireMode { SemiAuto = 0, Burst = 1, FullAuto = 2 };
}

enum class ShellSpawnMethod { Auto = 0, OnAnimationEvent = 1 };

// How a ray's damage and push fall off with distance.
class RayImpact {
 public:
  float m_MaxDamage = 15.f;
  float m_MaxImpulse = 15.f;
  AnimationCurve m_DistanceCurve{{0.f, 1.f}, {0.8f, 0.5f}, {1.f, 0.f}};

  // value × curve(distance / |maxDistance|), the distance clamped to the range. A range of 0
  // leaves nothing within it: the value at the curve's far end.
  float ApplyCurveToValue(float value, float distance, float maxDistance) const;
  float GetDamageAtDistance(float distance, float maxDistance) const {
    return ApplyCurveToValue(m_MaxDamage, distance, maxDistance);
  }
  float GetImpulseAtDistance(float distance, float maxDistance) const {
    return ApplyCurveToValue(m_MaxImpulse, distance, maxDistance);
  }
};

// On the held gun model: the animation events "PlaySound(index)" and "SpawnObject(name)".
class FPHitscanEventHandler : public Component, public AnimationEventReceiver {
 public:
  Message<const std::string&> AnimEvent_SpawnObject;
  Ref<AudioSource> m_AudioSource;
  float m_Volume = 0.7f;
  std::vector<AudioClipRef> m_Sounds;

  FPHitscanEventHandler();
  void PlaySound(int index);
  void SpawnObject(const std::string& name);
};

class FPHitscan : public FPWeaponBase {
 public:
  ET::FireMode m_FireMode = ET::FireMode::SemiAuto;
  LayerMask m_Mask = Physics::DefaultRaycastLayers;
  float m_MaxDistance = 150.f;
  float m_FireDuration = 0.22f;
  int m_BurstLength = 3;
  float m_BurstDuration = 0.3f;
  float m_BurstPause = 0.35f;
  int m_RoundsPerMinute = 450;
  int m_RayCount = 1;
  float m_NormalSpread = 0.8f;
  float m_AimSpread = 0.95f;
  RayImpact m_RayImpact;
  Ref<AudioSource> m_AudioSource;
  SoundPlayer m_FireAudio;
  Ref<ParticleSystem> m_MuzzleFlash;
  TemplateRef m_Tracer;
  Vector3 m_TracerOffset;
  TemplateRef m_ShellPrefab;
  ShellSpawnMethod m_ShellSpawnMethod = ShellSpawnMethod::Auto;
  Ref<FPHitscanEventHandler> m_AnimEventHandler;
  Ref<Transform> m_WeaponRoot;
  Vector3 m_ShellSpawnOffset;
  Vector3 m_ShellSpawnVelocity{3, 2, 0.3f};
  float m_ShellSpin = 0.3f;

  float MinTimeBetweenShots() const { return m_MinTimeBetweenShots; }
  float BurstWait() const { return m_BurstWait; }

  bool TryAttackOnce(Camera* camera) override;
  bool TryAttackContinuously(Camera* camera) override;
  // A holster ends a burst that is still firing.
  void On_Holster() override;

  void Start() override;

 private:
  void Shoot(Camera* camera);
  void CastRay(Camera* camera);
  void EjectShell();
  void On_AnimEvent_SpawnObject(const std::string& name);
  Task C_Burst(Ref<Camera> camera);

  float m_MinTimeBetweenShots = 0.22f;
  float m_NextTimeCanFire = 0;
  float m_BurstWait = 0.1f;
  Coroutine m_BurstRoutine;
};

}  // namespace Thornvale
