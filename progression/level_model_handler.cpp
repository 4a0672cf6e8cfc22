/*
 * Runs one level's tasks from start to finish. Awake places the player, then Start sets up the
 * timer and has CheckCompletedTask restore stored progress, build the rows and aim the guidance.
 * After that, each TaskCompleted call counts one sub-step, stores it for a numbered level, marks
 * finished rows, raises the task and level events, and moves the guidance on by one point.
 * Crafting and building reach it through LevelEvents, whose handler only raises the current task's
 * own events. levelTaskCount is shared by these steps: it is both the number of tasks done and the
 * index of the current one.
 */
#include "progression/level_model_handler.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene.h"
#include "platform/text/format.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/tween.h"
#include "progression/gameplay_script_handler.h"
#include "progression/level_keys.h"
#include "progression/show_golden_path.h"
#include "progression/timer_script.h"

namespace Thornvale {

namespace {
const Color kDoneColour{0, 1, 0, 1};
// Dark on the bright green of a done row, so it stays readable.
const Color kDoneTextColour{0.02f, 0.12f, 0.03f, 1};
}

// Read from the prefs on each call and not from m_LevelNumber, so the answer changes in mid-level
// once IsTut_Level has written the key. While it is false, no progress is read or stored.
bool LevelModel_Handler::Numbered() const { return Prefs::GetInt(LevelKeys::kTutLevel) == 1; }

// Uses m_LevelNumber because selectedLevel is not set until Start. A stored level of -1 matches no
// level, so the player is then put at the spawn even in a continued game.
void LevelModel_Handler::Awake() {
  if (!s_Instance) s_Instance = this;
  GameplayScript_Handler* gsh = GameplayScript_Handler::gsh();
  // Saves from before the level was recorded keep their place, as they always did.
  const bool savedHere = m_KeepSavedPlace && (!Prefs::HasKey(LevelKeys::kSavedInLevel) ||
                                              Prefs::GetInt(LevelKeys::kSavedInLevel) == m_LevelNumber);
  if (gsh && gsh->player && spawnPos && !savedHere)
    gsh->player->transform()->SetPositionAndRotation(spawnPos->position(), spawnPos->rotation());
}

void LevelModel_Handler::OnEnable() {
  LevelEvents::Achieved().AddListener(this, &LevelModel_Handler::On_Achieved);
}

void LevelModel_Handler::OnDisable() {
  LevelEvents::Achieved().RemoveListener(this, &LevelModel_Handler::On_Achieved);
}

void LevelModel_Handler::Start() {
  // One slot for each task has to exist before CheckCompletedTask runs, as it writes the rows by
  // index. selectedLevel is needed by then too, since it is part of the stored keys.
  task.assign(levelTasks.size(), {});
  selectedLevel = m_LevelNumber;
  if (timerScript) {
    // The time is set before GameTimer switches the timer object on and lets it run.
    timerScript->time = timeAloted;
    if (GameplayScript_Handler* gsh = GameplayScript_Handler::gsh()) timerScript->timerText = gsh->timerText;
  }
  Log::Debug("timeAloted" + Format("{0}", timeAloted));
  GameTimer();
  CheckCompletedTask();
  m_Started = true;
  OnLevelStart.Invoke();
  // Comes last because the rows are still built under tasksParent in the tutorial; only their
  // parent is hidden.
  if (Prefs::GetInt(LevelKeys::kTutLevel) == 0 && tasksParent) tasksParent->gameObject()->SetActive(false);
}

void LevelModel_Handler::GameTimer() {
  GameplayScript_Handler* gsh = GameplayScript_Handler::gsh();
  if (timerScript) {
    timerScript->gameObject()->SetActive(isTimeOn);
    timerScript->stopTimer = timerScript->stopSpinner = !isTimeOn;
  }
  if (gsh && gsh->timeBar) gsh->timeBar->SetActive(isTimeOn);
}

// The separated key wins whenever it exists, even with the value 0. The old key is left in place
// after its value is copied, since another pair of level and task can share it.
int LevelModel_Handler::ReadSubTask(int taskIndex) {
  const std::string key = LevelKeys::SubTask(selectedLevel, taskIndex);
  if (Prefs::HasKey(key)) return Prefs::GetInt(key);
  const std::string old = LevelKeys::OldSubTask(selectedLevel, taskIndex);
  if (!Prefs::HasKey(old)) return 0;
  // Carried over once into the separated key; from then on the old one is not read for this task.
  const int value = Prefs::GetInt(old);
  Prefs::SetInt(key, value);
  Log::Debug("Took the progress of task " + std::to_string(taskIndex) + " of level " + std::to_string(selectedLevel) +
             " from the old key \"" + old + "\"");
  return value;
}

// Writes zeros and does not delete the keys: with a sub-task key missing, ReadSubTask would fall
// back to the old key and bring earlier progress back.
void LevelModel_Handler::ResetStoredProgress() {
  Prefs::SetInt(LevelKeys::TaskCount(selectedLevel), 0);
  Prefs::SetInt(LevelKeys::TargetPoint(selectedLevel), 0);
  for (size_t i = 0; i < levelTasks.size(); ++i) Prefs::SetInt(LevelKeys::SubTask(selectedLevel, static_cast<int>(i)), 0);
}

// Gives null without a template or a parent, and callers have to allow for that. The child counts
// are checked so that a row with fewer children still works. The toggle is cleared without
// notifying its listeners, as nothing has been completed yet.
GameObject* LevelModel_Handler::MakeRow(Transform* parent, const LevelTasks& t) {
  if (!tasks || !parent) return nullptr;
  GameObject* row = scene()->Instantiate(*tasks, parent);
  if (row->childCount() > 1)
    if (Text* text = row->childAt(1)->GetComponent<Text>()) text->SetText(t.RowText());
  if (row->childCount() > 2)
    if (Toggle* toggle = row->childAt(2)->GetComponent<Toggle>()) toggle->SetIsOnWithoutNotify(false);
  if (t.showCounter) Log::Debug("......................................Level Task Completed");
  return row;
}

void LevelModel_Handler::CheckCompletedTask() {
  const int count = static_cast<int>(levelTasks.size());
  if (Numbered()) {
    levelTaskCount = std::max(0, Prefs::GetInt(LevelKeys::TaskCount(selectedLevel)));
    // The upper limit is the number of points itself, not the last index: that value means every
    // point has been passed.
    m_CurrentTargetPoint = std::clamp(Prefs::GetInt(LevelKeys::TargetPoint(selectedLevel)), 0,
                                      static_cast<int>(targetPoint.size()));
    if (levelTaskCount >= count) {
      // Chosen again after it was completed: it plays from the start rather than ending at once.
      Log::Debug("all task is complete");
      Log::Info("Level " + std::to_string(selectedLevel) + " was completed before; it is played again from the start.");
      ResetStoredProgress();
      levelTaskCount = 0;
      m_CurrentTargetPoint = 0;
    }
    if (levelTaskCount < count) {
      LevelTasks& current = levelTasks[static_cast<size_t>(levelTaskCount)];
      // Capped one below the total, so a restored task always needs at least one more event to
      // finish. With a total of 3, a stored 3 becomes 2, and the next TaskCompleted brings it to 3
      // and completes the task. The inner max keeps the range valid for a total of 0.
      current.subTaskCounter = std::clamp(ReadSubTask(levelTaskCount), 0, std::max(0, current.totalSubTaskCounter - 1));
    }
  }
  if (levelTaskCount < count) levelTasks[static_cast<size_t>(levelTaskCount)].OnSubTask_Start.Invoke();

  // The rows come after the restore because their text is taken from the task's current state.
  // Those under tasksParent are not kept; only the taskpanel rows go into `task` and are updated
  // later.
  for (const LevelTasks& t : levelTasks) MakeRow(tasksParent.get(), t);
  for (size_t i = 0; i < levelTasks.size(); ++i) {
    GameObject* row = MakeRow(taskpanel.get(), levelTasks[i]);
    task[i] = row;
    if (row && row->childCount() > 2) levelTasks[i].taskToggle = row->childAt(2)->GetComponent<Toggle>();
  }
  TotslLevelTaskCount = count;
  // Tasks finished in an earlier session get their done look again, without raising their
  // completion events.
  for (int i = 0; i < std::min(levelTaskCount, count); ++i) MarkRowDone(i);

  if (Numbered() && isPathOn) ShowOnlyPoint(m_CurrentTargetPoint);
  if (m_CurrentTargetPoint < static_cast<int>(targetPoint.size())) target(m_CurrentTargetPoint);
  else isPathOn = false;
}

// Called both for restored tasks and for one just finished. The bounds are checked against `task`,
// which Start made as long as levelTasks, so the toggle lookup is covered even when the row itself
// is null.
void LevelModel_Handler::MarkRowDone(int index) {
  if (index < 0 || index >= static_cast<int>(task.size())) return;
  if (GameObject* row = task[static_cast<size_t>(index)].get()) {
    if (Image* image = row->GetComponent<Image>()) {
      image->color = kDoneColour;
      Tweens::FillAmount(image, 1, 0.5f);
    }
    if (row->childCount() > 1)
      if (Text* text = row->childAt(1)->GetComponent<Text>()) text->color = kDoneTextColour;
  }
  if (Toggle* toggle = levelTasks[static_cast<size_t>(index)].taskToggle.get()) toggle->SetIsOn(true);
}

// An index equal to the number of points matches none of them and hides them all, which is how the
// last point disappears.
void LevelModel_Handler::ShowOnlyPoint(int index) {
  for (size_t i = 0; i < targetPoint.size(); ++i)
    if (targetPoint[i]) targetPoint[i]->gameObject()->SetActive(static_cast<int>(i) == index);
}

// The pointer leads into levelTasks, so it must not be held across a change to that vector.
const LevelTasks* LevelModel_Handler::currentTask() const {
  if (m_Finished || levelTaskCount < 0 || levelTaskCount >= static_cast<int>(levelTasks.size())) return nullptr;
  return &levelTasks[static_cast<size_t>(levelTaskCount)];
}

// Callers need to pass the current task's index. Whichever task finishes, levelTaskCount goes up
// by one, and a later restore marks that many rows from the top as done.
void LevelModel_Handler::TaskCompleted(int subTask) {
  if (m_Finished) {
    Log::Debug("A task event after the level's end is ignored.");
    return;
  }
  const int count = static_cast<int>(levelTasks.size());
  if (subTask < 0 || subTask >= count) {
    Log::Warning("Level " + std::to_string(selectedLevel) + " has no task " + std::to_string(subTask) + ".");
    return;
  }
  LevelTasks& t = levelTasks[static_cast<size_t>(subTask)];
  ++t.subTaskCounter;
  // Stored before the counter is cleared below, so a finished task keeps its full count in the
  // prefs. With a total of 2, the second call stores 2 and then sets the counter in memory to 0.
  if (Numbered()) Prefs::SetInt(LevelKeys::SubTask(selectedLevel, subTask), t.subTaskCounter);
  GameObject* row = subTask < static_cast<int>(task.size()) ? task[static_cast<size_t>(subTask)].get() : nullptr;
  // The text is also rewritten before that clearing, so the row of a finished task shows the full
  // count and not zero.
  if (t.showCounter && row && row->childCount() > 1)
    if (Text* text = row->childAt(1)->GetComponent<Text>()) text->SetText(t.RowText());

  if (t.subTaskCounter >= t.totalSubTaskCounter) {
    t.subTaskCounter = 0;
    ++levelTaskCount;
    // Stored before any listener runs, so a listener that reads the prefs or leaves the level
    // finds the task counted.
    if (Numbered()) Prefs::SetInt(LevelKeys::TaskCount(selectedLevel), levelTaskCount);
    MarkRowDone(subTask);
    t.OnSubTaskComplete.Invoke();
    if (levelTaskCount >= count) {
      // Set before the event is raised: a listener that causes another TaskCompleted is then
      // turned away at the top, and the level cannot end twice.
      m_Finished = m_AllDone = true;
      OnAllTaskComplete.Invoke();
    } else {
      levelTasks[static_cast<size_t>(levelTaskCount)].OnSubTask_Start.Invoke();
    }
  }
  if (Prefs::GetInt(LevelKeys::kTutLevel) == 0 && levelTaskCount == 1 && dialouge_4) dialouge_4->SetActive(true);
  // Runs for each accepted sub-step, not just for finished tasks, because the level data holds one
  // guidance point per sub-step.
  PathOnOff(isPathOn);
}

// With 3 points and the index at 2, the index becomes 3 and is stored, all points are hidden, no
// new target is set, and isPathOn goes off. Later calls from TaskCompleted then return at once.
void LevelModel_Handler::PathOnOff(bool temp) {
  if (!temp) return;
  const int points = static_cast<int>(targetPoint.size());
  if (m_CurrentTargetPoint < points) {
    ++m_CurrentTargetPoint;
    Log::Debug("Task increment " + std::to_string(Prefs::GetInt(LevelKeys::kTutLevel)));
    if (Numbered()) {
      Prefs::SetInt(LevelKeys::TargetPoint(selectedLevel), m_CurrentTargetPoint);
      ShowOnlyPoint(m_CurrentTargetPoint);
    }
    // The tutorial's guidance also moves on (its points are not shown or hidden here).
    if (m_CurrentTargetPoint < points) target(m_CurrentTargetPoint);
  }
  if (m_CurrentTargetPoint >= points) isPathOn = false;
}

void LevelModel_Handler::target(int temp) {
  if (temp < 0 || temp >= static_cast<int>(targetPoint.size())) return;
  target(targetPoint[static_cast<size_t>(temp)].get());
}

void LevelModel_Handler::target(Transform* temp) {
  if (ShowGoldenPath* path = ShowGoldenPath::goldenPath()) path->SetTarget(temp);
}

// From this write on, Numbered() is true and progress is stored. A level without isTut_Level
// leaves the key alone.
void LevelModel_Handler::IsTut_Level() {
  if (isTut_Level) Prefs::SetInt(LevelKeys::kTutLevel, 1);
}

// Does not count a sub-step itself; whatever listens to the craft or build event has to do that. A
// task with an empty item accepts any subject, otherwise the names must match exactly.
void LevelModel_Handler::On_Achieved(LevelEvents::Kind kind, const std::string& subject, int amount) {
  LevelTasks* current = m_Finished || levelTaskCount >= static_cast<int>(levelTasks.size())
                            ? nullptr
                            : &levelTasks[static_cast<size_t>(levelTaskCount)];
  if (!current || (!current->item.empty() && current->item != subject)) return;
  if (kind == LevelEvents::Kind::Craft && current->isCraftLevel) current->OnCraftComplete.Invoke();
  if (kind == LevelEvents::Kind::Build && current->isBuildLevel) current->OnBuildComplete.Invoke();
}

void LevelModel_Handler::Update() {
  // Said once each time the task opens rather than every frame it stays open: the same line 60
  // times a second buried everything else in a debug log of the level.
  const bool open = selectedLevel == 3 && levelTaskCount == 1;
  if (open && !m_NextTaskLogged) Log::Debug("MY next task opened");
  m_NextTaskLogged = open;
}

}  // namespace Thornvale
