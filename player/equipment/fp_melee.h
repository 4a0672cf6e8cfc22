#pragma once
// Melee weapons and tools: a swing chosen by whether something is within reach, and the hit
// itself when the swing animation reaches its impact frame.
#include "core/sound_player.h"
#include "platform/animation/animator.h"
#include "player/equipment/fp_weapon_base.h"
#include "world/sound_type.h"

namespace Thornvale {

class AudioSource;
struct RaycastData;

// On the held model: turns the swing animation's events "Hit" and "Woosh" into messages.
class FPMeleeEventHandler : public Component, public AnimationEventReceiver {
 public:
  Message<> Hit;
  Message<> Woosh;

  FPMeleeEventHandler();
};

class FPMelee : public FPWeaponBase {
 public:
  Ref<FPMeleeEventHandler> m_EventHandler;
  float m_MaxReach = 0.5f;
  float m_TimeBetweenAttacks = 0.85f;
  float m_DamagePerHit = 15.f;
  float m_ImpactForce = 15.f;
  Ref<AudioSource> m_AudioSource;
  SoundPlayer m_AttackAudio;
  SoundType m_SoundType = SoundType::Hit;
  // true: the hit swing (something within reach); false: the miss swing.
  Message<bool> m_MeleeAttack;
  Message<> m_Miss;
  Message<> m_Hit;

  bool TryAttackOnce(Camera* camera) override;
  bool TryAttackContinuously(Camera* camera) override { return TryAttackOnce(camera); }
  virtual void On_Hit();

  void Start() override;

 protected:
  const RaycastData* CurrentHit() const;
  Ref<Camera> m_Camera;

 private:
  void On_Woosh();
  float m_NextUseTime = 0;
};

}  // namespace Thornvale
