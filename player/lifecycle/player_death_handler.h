#pragma once
// What happens when the player's health runs out: the body lies still (the camera drops to the
// ground, the controls and colliders go off), the game is saved in a numbered level, and after a
// while the player gets up again at the place he last slept, or at a spawn point, with full
// vitals. The revive panel, when there is one, decides when the getting up starts.
#include <vector>

#include "core/entity_behaviour.h"
#include "core/message.h"
#include "core/sound_player.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace Thornvale {

class AudioSource;
class Collider;
class Ragdoll;

class PlayerDeathHandler : public PlayerBehaviour {
 public:
  static constexpr const char* kNoRagdollError = "The ragdoll option has been enabled but no ragdoll object is assigned!";
  static constexpr const char* kSpawnPointTag = "Spawn Point";
  // 1 in a numbered level, where a death saves the game; the tutorial never does.
  static constexpr const char* kTutLevelKey = "tut_level";

  Ref<GameObject> m_Camera;
  Ref<AudioSource> m_AudioSource;
  SoundPlayer m_DeathAudio;
  std::vector<Ref<GameObject>> m_ObjectsToDisable;
  std::vector<Ref<Component>> m_BehavioursToDisable;
  std::vector<Ref<Collider>> m_CollidersToDisable;
  bool m_EnableRagdoll = false;
  Ref<Ragdoll> m_Ragdoll;
  bool m_AutoRespawn = true;
  float m_RespawnDuration = 10;
  float m_RespawnBlockTime = 3;
  // Raised when a respawn begins (at death with automatic respawn, or when `Respwan` is called).
  Message<> onRespawn;
  // Raised at death when respawning waits for the revive panel.
  Message<> onDeath;

  bool IsDead() const { return m_Dead; }
  bool IsRespawning() const { return m_Respawning; }
  // Deaths since the scene started.
  int Deaths() const { return m_Deaths; }

  // The revive panel's way back: time runs normally again and the respawn sequence starts. A
  // second press while it runs changes nothing.
  void Respwan();
  void RewardedAd() {}

  void Awake() override;

 private:
  void OnChanged_Health();
  void On_Death();
  Task C_Respawn();
  void StartRespawn();
  void DropCamera();
  void SetListsEnabled(bool on);

  Vector3 m_CamStartPos;
  Quaternion m_CamStartRot;
  bool m_Dead = false;
  bool m_Respawning = false;
  int m_Deaths = 0;
};

}  // namespace Thornvale
