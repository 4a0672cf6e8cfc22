#pragma once
// The level data's bindings made by code: turns what the player achieves (reported through
// LevelEvents, the equipped item, reaching a point) into sub-steps of the level's current task
// when that task counts it. Crafting and building tasks go through the task's own craft and
// build events, which the level model raises.
#include <string>

#include "core/level_events.h"
#include "core/player_event_handler.h"
#include "platform/scene/component.h"
#include "progression/level_tasks.h"

namespace Thornvale {

class LevelModel_Handler;

class LevelTaskBinder : public Component {
 public:
  Ref<PlayerEventHandler> m_Player;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void On_Achieved(LevelEvents::Kind kind, const std::string& subject, int amount);
  void OnChanged_EquippedItem();
  LevelModel_Handler* Model() const;
  void CountCarried(LevelModel_Handler& model, const LevelTasks& t);

  std::string m_LastEquipped;
  bool m_Listening = false;
  const LevelTasks* m_CarriedChecked = nullptr;
  bool m_CheckedLoaded = false;
};

}  // namespace Thornvale
