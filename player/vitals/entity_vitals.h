#pragma once
// The health of everything that can be hurt: the tryer of its hub's ChangeHealth. Living
// entities also take fall damage and react to being hurt.
#include "core/entity_behaviour.h"
#include "core/sound_player.h"
#include "player/vitals/stat_data.h"

namespace Thornvale {

class Animator;
class AudioSource;

class GenericVitals : public EntityBehaviour {
 public:
  // Scene data. The health rules use the fixed range 0..100; m_MaxHealth is informative.
  float m_MaxHealth = 100;
  StatRegenData m_HealthRegeneration;
  float m_Resistance = 0.1f;  // fraction of damage absorbed
  Ref<AudioSource> m_AudioSource;
  // Damage that leaves less health than this kills: float sums of blows meant to empty the meter
  // exactly (a full-speed spear) can leave a residue no bar shows, and an entity would stand on
  // at 0.00001.
  static constexpr float kDeadBelow = 0.001f;
  float m_HealthDelta = 0;
  float m_NextRegenTime = 0;

  // Decides whether and by how much Health changes. The dead stay dead (revival sets Health
  // itself) and full health takes no healing.
  virtual bool Try_ChangeHealth(HealthEventData& healthEventData);

  void Start() override;
  void Update() override;

 protected:
  void InstallTryer();
  void RegenerateHealth();

  bool m_TryerInstalled = false;
};

// Building pieces: health and nothing more.
class PieceVitals : public GenericVitals {};

class EntityVitals : public GenericVitals {
 public:
  float m_MinFallSpeed = 4;
  float m_MaxFallSpeed = 15;
  // Off: a landing at m_MinFallSpeed or faster costs 100 x speed / m_MaxFallSpeed, so the
  // mildest fall that hurts at all already costs 100 x min / max. On: the cost grows from 0 at
  // m_MinFallSpeed to 100 at m_MaxFallSpeed, so a threshold high enough to spare jumps and
  // steps still lets a slightly higher drop hurt only a little.
  bool m_FallDamageFromMinSpeed = false;
  SoundPlayer m_HurtAudio;
  float m_TimeBetweenScreams = 1;
  SoundPlayer m_FallDamageAudio;
  Ref<Animator> m_Animator;
  float m_GetHitMax = 30;
  float m_NextTimeCanScream = 0;

  void Awake() override;
  void Start() override;

 protected:
  void On_Landed(float landSpeed);
  float FallDamage(float landSpeed) const;
  void OnChanged_Health();
  void Connect();

  bool m_Connected = false;
};

class AnimalVitals : public EntityVitals {};

}  // namespace Thornvale
