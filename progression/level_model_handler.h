#pragma once
// The task model of one level object: the ordered tasks and their rows in the task panels, the
// count of tasks done, the stored progress of a numbered level, the guidance points, and the
// level's all-tasks-complete event. A level ends once: after its last task (or after the level
// flow ended it), further task events are ignored.
#include <string>
#include <vector>

#include "core/level_events.h"
#include "platform/scene/component.h"
#include "platform/scene/template.h"
#include "platform/ui/ui_event.h"
#include "progression/level_tasks.h"
#include "platform/scene/live_instances.h"

namespace Thornvale {

class GameObject;
class TimerScript;
class Transform;

class LevelModel_Handler : public Component {
 public:
  std::vector<LevelTasks> levelTasks;
  TemplateRef tasks;  // a row: child 1 its text, child 2 its toggle, the root an image (its fill)
  Ref<Transform> tasksParent;
  Ref<Transform> taskpanel;
  Ref<GameObject> dialouge_4, dialouge_5;
  int levelTaskCount = 0;
  int TotslLevelTaskCount = 0;
  bool isPathOn = false;
  bool isTut_Level = false;
  std::string primaryObjective;
  std::vector<std::string> secondaryObjectives;
  Ref<Transform> spawnPos;
  std::vector<Ref<Transform>> targetPoint;
  float timeAloted = 0;
  Ref<TimerScript> timerScript;
  bool isTimeOn = false;
  UIEvent<> OnLevelStart;
  UIEvent<> OnAllTaskComplete;

  // The level's number (0: the tutorial), its name and line, set by the scene.
  int m_LevelNumber = 0;
  std::string m_LevelName;
  std::string m_Description;
  int m_RewardCoins = 0;
  // A continued game: the player stays at his saved place when it was saved in this level.
  bool m_KeepSavedPlace = false;

  static LevelModel_Handler* instance() { return s_Instance.get(); }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void TaskCompleted(int subTask);
  void CheckCompletedTask();
  void PathOnOff(bool temp);
  void GameTimer();
  void target(int temp);
  void target(Transform* temp);
  void istt(bool temo) { isTut_Level = temo; }
  void IsTut_Level();

  int currentTargetPoint() const { return m_CurrentTargetPoint; }
  // The current task, or null once all are done.
  const LevelTasks* currentTask() const;
  // All tasks done, or the level ended otherwise: no task event counts any more.
  bool finished() const { return m_Finished; }
  void EndLevel() { m_Finished = true; }
  // Tasks done, as the player sees them (stays at the full count after the last one).
  int tasksDone() const { return m_Finished && m_AllDone ? static_cast<int>(levelTasks.size()) : levelTaskCount; }
  bool started() const { return m_Started; }
  const std::vector<Ref<GameObject>>& rows() const { return task; }

 private:
  bool Numbered() const;
  int ReadSubTask(int taskIndex);
  void ResetStoredProgress();
  void MarkRowDone(int index);
  void ShowOnlyPoint(int index);
  void On_Achieved(LevelEvents::Kind kind, const std::string& subject, int amount);
  GameObject* MakeRow(Transform* parent, const LevelTasks& t);

  std::vector<Ref<GameObject>> task;  // rows of taskpanel
  int m_CurrentTargetPoint = 0;
  int selectedLevel = 0;
  bool m_Finished = false, m_AllDone = false, m_Started = false;
  static inline Ref<LevelModel_Handler> s_Instance;
  LiveInstances<LevelModel_Handler> m_Live{this};  // for the settings and builders that reach every one
};

}  // namespace Thornvale
