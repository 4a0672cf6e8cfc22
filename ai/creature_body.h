#pragma once
// What happens to a creature's body when it is hurt and when it dies: a flinch scaled by the
// blow, then a corpse that falls, goes quiet, can be searched, and is removed after a while.
#include <functional>
#include <vector>

#include "core/entity_behaviour.h"
#include "core/sound_player.h"
#include "platform/scene/template.h"
#include "platform/tasks/task.h"

namespace Thornvale {

class Animator;
class AudioSource;
class Behaviour;
class Collider;
class Ragdoll;

// Plays the hit reaction: the "Hit" layer weighs as much as the blow took (25 health: 0.25).
class AIAnimator : public EntityBehaviour {
 public:
  Ref<Animator> m_Animator;

  void Start() override;

 private:
  void On_ChangeHealth(HealthEventData& data);
};

class EntityDeathHandler : public EntityBehaviour {
 public:
  static constexpr const char* kNoRagdollError = "The ragdoll option has been enabled but no ragdoll object is assigned!";

  TemplateRef skullParticle;
  Ref<AudioSource> m_AudioSource;
  SoundPlayer m_DeathAudio;
  std::vector<Ref<GameObject>> m_ObjectsToDisable;
  std::vector<Ref<Component>> m_BehavioursToDisable;
  std::vector<Ref<Collider>> m_CollidersToDisable;
  bool m_EnableRagdoll = false;
  Ref<Ragdoll> m_Ragdoll;
  bool m_EnableDeathAnim = true;
  Ref<Animator> m_Animator;
  float m_DestroyTimer = 60;
  // Raised at death, after the entity's Death message.
  std::vector<std::function<void()>> onDeath;

  bool IsDead() const { return m_Dead; }

  void Awake() override;
  void Start() override;

 private:
  void Connect();
  void OnChanged_Health();
  void Die();
  Task C_RagdollFor(float seconds);

  bool m_Connected = false;
  bool m_Dead = false;
};

// Makes the creature's storage container searchable only once the creature is dead.
class LootOnDeath : public EntityBehaviour {
 public:
  Ref<Component> m_LootContainer;

  void Start() override;

 private:
  void On_Death();
};

}  // namespace Thornvale
