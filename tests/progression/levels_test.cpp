// The level flow and its tasks in a small scene: a flow with its panels, one level object with
// two tasks (three sub-steps, then one), a timer and two guidance points.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/game_save.h"
#include "core/level_events.h"
#include "platform/data/json.h"
#include "platform/input/input.h"
#include "platform/input/input_driver.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene.h"
#include "platform/text/format.h"
#include "platform/time/time.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "player/movement/player_input_handler.h"
#include "progression/game_manager.h"
#include "progression/gameplay_script_handler.h"
#include "progression/level_data.h"
#include "progression/level_flow_hooks.h"
#include "progression/level_keys.h"
#include "progression/level_model_handler.h"
#include "progression/level_task_binder.h"
#include "progression/player_teleport.h"
#include "progression/timer_script.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

constexpr float kDt = 1.f / 60.f;

// The order of the children matters: RowText reads the label as childAt(1), so "Text" has to stay
// second, after "Bullet".
TemplateRef Row() {
  return MakeTemplate("Row", [](GameObject& row) {
    row.AddComponent<Image>()->SetFillAmount(0);
    row.scene()->CreateGameObject("Bullet", row.transform());
    row.scene()->CreateGameObject("Text", row.transform())->AddComponent<Text>();
    row.scene()->CreateGameObject("Toggle", row.transform())->AddComponent<Toggle>();
  });
}

class LevelsTest : public Testing::EngineTest {
 protected:
  // The store is opened before the test body runs, because tests set their keys ahead of building
  // the scene.
  LevelsTest() { Prefs::OpenInMemory(); }
  ~LevelsTest() override {
    // The hooks are global and may hold lambdas that capture a test's locals by reference, so they
    // must not outlive the test. The time scale is global too, and a paused or failed level leaves
    // it at 0.01.
    LevelFlowHooks::Reset();
    LevelEvents::Reset();
    PlayerControlHooks::Reset();
    Time::SetTimeScale(1);
  }

  // Panels start hidden, so finding one active later shows that the flow opened it.
  GameObject* Panel(const char* name) {
    GameObject* go = Create(name);
    go->SetActive(false);
    return go;
  }

  // Numbered levels 1..count, the one at `number` with the tasks; the flow starts on Step().
  void Build(int number = 2, int count = 12, bool timed = true, float time = 60, int extraTasks = 0) {
    // Build pairs can nest: the tutorial and path tests open one around this call to add more
    // objects before the first frame.
    scene().BeginBuild();
    GameObject* flowGo = Create("Flow");
    flow = flowGo->AddComponent<GameplayScript_Handler>();
    flow->completeScreen = Panel("Complete");
    flow->failedScreen = Panel("Failed");
    flow->tutorialCompleteScreen = Panel("Tutorial Complete");
    flow->pauseScreen = Panel("Pause");
    flow->rewardedAd = Panel("Offer");
    flow->rewardedAdText = flow->rewardedAd->AddComponent<Text>();
    flow->spinnerImage = Create("Spinner")->AddComponent<Image>();
    flow->spinnerImage->SetFillAmount(0);
    flow->timerText = Create("Timer Text")->AddComponent<Text>();
    flow->currentTaskText = Create("Task Line")->AddComponent<Text>();
    flow->timeToBeAlotedAfterRewardedVideo = 30;
    button = Create("Pause Button");
    flow->gpButtons = {button};
    panel = Create("Task Panel")->transform();
    // Slot 0 stays empty so that a level's number is its index in the list.
    flow->Levels.push_back(Ref<GameObject>());
    for (int n = 1; n <= count; ++n) {
      GameObject* level = Create(("Level " + std::to_string(n)).c_str());
      auto* m = level->AddComponent<LevelModel_Handler>();
      m->m_LevelNumber = n;
      // The reward differs per level, so a payout tells which level paid it: level 2 gives 20.
      m->m_RewardCoins = 10 * n;
      m->tasks = Row();
      m->taskpanel = panel;
      LevelTasks chop;
      chop.taskText = "Chop wood";
      chop.totalSubTaskCounter = 3;
      chop.showCounter = true;
      chop.kind = LevelEvents::Kind::Gather;
      chop.item = "Wood";
      // The step total is left at its default, and a single craft event finishes this task.
      LevelTasks craft;
      craft.taskText = "Craft a campfire";
      craft.kind = LevelEvents::Kind::Craft;
      craft.item = "Campfire";
      m->levelTasks = {chop, craft};
      // Extra tasks are copies of the chopping task from index 2 on; 10 of them make 12 tasks with
      // indexes 0 to 11.
      for (int e = 0; e < extraTasks; ++e) m->levelTasks.push_back(chop);
      m->isTimeOn = timed;
      m->timeAloted = time;
      m->isPathOn = true;
      // One point for each sub-step of the two base tasks, 3 + 1 = 4. Extra tasks add none.
      for (int p = 0; p < 4; ++p) m->targetPoint.push_back(Create("Point", level->transform())->transform());
      GameObject* timer = Create("Timer", level->transform());
      m->timerScript = timer->AddComponent<TimerScript>();
      // The clock's object starts inactive, so a level without a time limit can be checked by it
      // staying that way.
      timer->SetActive(false);
      level->AddComponent<LevelTaskBinder>();
      // This listener is how a finished level reaches the flow; without it the last task would
      // complete and no win would follow.
      m->OnAllTaskComplete.AddListener([] { GameplayScript_Handler::gsh()->levelFail_CompleteStatusEvent(true); });
      level->SetActive(false);
      flow->Levels.push_back(level);
      // A number outside 1..count matches no level and leaves `model` as it was, so a test with
      // such a number has to ask the flow which level it plays.
      if (n == number) model = m;
    }
    flow->tut_level = Panel("Tutorial");
    scene().EndBuild();
  }
  // Starts a numbered level: the tutorial is marked as done and the level chosen before the first
  // Step, which is when the flow starts and needs both keys.
  void Start(int number = 2) {
    Prefs::SetInt(LevelKeys::kTutLevel, 1);
    Prefs::SetInt(LevelKeys::kSelectedLevel, number);
    Build(number);
    Step(2, kDt);
  }
  // Plays quitting and starting again: the scene's objects go while the prefs stay. `flow`,
  // `model` and the other pointers belong to the unloaded scene until the next Build sets them.
  void Restart() {
    scene().UnloadNonPersistent();
    Step(1, kDt);
  }
  Text* RowText(int task) const { return model->rows()[static_cast<size_t>(task)]->childAt(1)->GetComponent<Text>(); }

  GameplayScript_Handler* flow = nullptr;
  LevelModel_Handler* model = nullptr;
  GameObject* button = nullptr;
  Transform* panel = nullptr;
};

// Drives the level through reported events, as the game does, and then repeats the ending in
// several ways to show that the reward, the advance and the save happen a single time.
TEST_F(LevelsTest, TasksCompleteInOrderAndTheLevelPaysOnce) {
  int rewards = 0, rewardCoins = 0, xp = 0;
  // Counting the calls as well as keeping the amount makes a second payout visible even if it paid
  // the same coins.
  LevelFlowHooks::AddCoins = [&](int, int coins) {
    ++rewards;
    rewardCoins = coins;
    return 100 + coins;
  };
  LevelFlowHooks::AddXP = [&](int points) { xp += points; };
  Start(2);
  ASSERT_EQ(flow->returnLevelModelHandler(), model);
  EXPECT_EQ(RowText(0)->text(), "Chop wood : 0/3");

  // Wood counts for the chopping task; a campfire before its task comes up does not.
  LevelEvents::Report(LevelEvents::Kind::Craft, "Campfire");
  EXPECT_EQ(model->levelTaskCount, 0);
  for (const char* expected : {"Chop wood : 1/3", "Chop wood : 2/3"}) {
    LevelEvents::Report(LevelEvents::Kind::Gather, "Wood", 1);
    EXPECT_EQ(RowText(0)->text(), expected);
  }
  LevelEvents::Report(LevelEvents::Kind::Gather, "Stone", 1);
  EXPECT_EQ(model->levelTaskCount, 0) << "stone is not wood";
  // The third wood fills 3/3: the current task moves on to index 1, the row turns green and the
  // new count is stored at once.
  LevelEvents::Report(LevelEvents::Kind::Gather, "Wood", 1);
  EXPECT_EQ(model->levelTaskCount, 1);
  EXPECT_TRUE(model->levelTasks[0].taskToggle->isOn());
  EXPECT_EQ(model->rows()[0]->GetComponent<Image>()->color, (Color{0, 1, 0, 1}));
  EXPECT_EQ(Prefs::GetInt(LevelKeys::TaskCount(2)), 1);

  // The craft task comes up; crafting the wrong thing does nothing, the campfire ends the level.
  LevelEvents::Report(LevelEvents::Kind::Craft, "Torch");
  EXPECT_EQ(model->levelTaskCount, 1);
  // The save count runs on from whatever came before, so the test compares against a value taken
  // just before the last task.
  const int savesBefore = GameSave::SaveCount();
  LevelEvents::Report(LevelEvents::Kind::Craft, "Campfire");
  EXPECT_TRUE(model->finished());
  EXPECT_EQ(flow->result(), GameplayScript_Handler::Result::Ending);
  // The result passes through Ending first and the panel comes after a delay, which 1.2 seconds is
  // enough to cover.
  StepSeconds(1.2f, kDt);
  EXPECT_EQ(flow->result(), GameplayScript_Handler::Result::Won);
  EXPECT_TRUE(flow->completeScreen->activeSelf());
  EXPECT_FALSE(button->activeSelf()) << "the gameplay buttons hide behind the panel";

  // A late task event, the level's event again and the clock running out change nothing.
  LevelEvents::Report(LevelEvents::Kind::Craft, "Campfire");
  model->TaskCompleted(1);
  flow->levelFail_CompleteStatusEvent(true);
  flow->levelFail_CompleteStatusEvent(false);
  // 70 seconds is more than the level's 60, so a clock still running after the win would bring up
  // the offer and fail the level.
  StepSeconds(70, 0.1f);
  EXPECT_EQ(flow->result(), GameplayScript_Handler::Result::Won);
  EXPECT_FALSE(flow->failedScreen->activeSelf());
  EXPECT_FALSE(flow->rewardedAd->activeSelf());
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(rewardCoins, 20);
  EXPECT_EQ(xp, 50);
  EXPECT_EQ(Prefs::GetInt(LevelKeys::kSelectedLevel), 3) << "advanced once";
  EXPECT_EQ(Prefs::GetInt(LevelKeys::kTotalLevelsUnlocked), 3);
  // A stored count equal to the number of tasks, here 2, is what marks a level as completed.
  EXPECT_EQ(Prefs::GetInt(LevelKeys::TaskCount(2)), 2);
  EXPECT_EQ(GameSave::SaveCount(), savesBefore + 1);
  EXPECT_GT(flow->timeLeft(), 55.f) << "the clock stopped at the win";
}

// Level 12 is the last one Build makes, so a win has no level 13 to advance to. The steps are
// completed directly: three for the chopping, one for the craft.
TEST_F(LevelsTest, TheLastLevelKeepsItsNumber) {
  Start(12);
  model->TaskCompleted(0);
  model->TaskCompleted(0);
  model->TaskCompleted(0);
  model->TaskCompleted(1);
  StepSeconds(1.2f, kDt);
  EXPECT_EQ(flow->result(), GameplayScript_Handler::Result::Won);
  EXPECT_EQ(Prefs::GetInt(LevelKeys::kSelectedLevel), 12);
}

TEST_F(LevelsTest, PauseSlowsTheClockAHundredfoldAndSaves) {
  Start(2);
  StepSeconds(2, kDt);
  const float before = model->timerScript->time;
  EXPECT_NEAR(before, 58, 0.2f);
  const int saves = GameSave::SaveCount();
  flow->pauseGameDialoug();
  EXPECT_EQ(GameSave::SaveCount(), saves + 1) << "a numbered level saves when paused";
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.01f);
  EXPECT_TRUE(flow->pauseScreen->activeSelf());
  EXPECT_FALSE(button->activeSelf());
  EXPECT_EQ(Cursor::lockState(), CursorLockMode::None) << "the panel's buttons can be clicked";
  // At a time scale of 0.01 these 10 seconds take 0.1 second off the clock, which is why the
  // tolerance below is 0.15 and not zero.
  StepSeconds(10, kDt);
  EXPECT_NEAR(model->timerScript->time, before, 0.15f);
  flow->resumeGameplay();
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
  StepSeconds(2, kDt);
  EXPECT_NEAR(model->timerScript->time, before - 2, 0.2f);
  // The clock has lost 2 + 0.1 + 2 seconds, leaving about 55.9. The text shows 56, so the seconds
  // are not cut down to the whole number below.
  EXPECT_EQ(flow->timerText->text(), "Time Left: 00:56");
}

TEST_F(LevelsTest, TimeRunningOutOffersExtraTimeThenFails) {
  Start(2);
  // No rewarded video exists yet: the offer says so and the spinner goes on.
  StepSeconds(50, kDt);
  EXPECT_EQ(flow->timerText->text(), "Time Left: 00:10");
  // About 10 seconds are left, or 600 frames; the limit of 700 ends the loop if the offer never
  // opens.
  for (int i = 0; i < 700 && !flow->rewardedAd->activeSelf(); ++i) Step(1, kDt);
  ASSERT_TRUE(flow->rewardedAd->activeSelf());
  // The offer opens with half a second still on the clock, not at zero, and the clock holds there
  // while the offer is up.
  EXPECT_NEAR(model->timerScript->time, 0.5f, 0.02f);
  EXPECT_EQ(flow->timerText->color, (Color{1, 0, 0, 1})) << "red in the last ten seconds";
  flow->WatchVideoForTime();
  EXPECT_EQ(flow->rewardedAdText->text(), GameplayScript_Handler::kNoVideoText);
  int frames = 0;
  while (flow->result() == GameplayScript_Handler::Result::Playing && frames < 400) {
    Step(1, kDt);
    ++frames;
  }
  // The spinner fills per frame and not per second: 1 / 0.004 is 250 frames, which lies within the
  // 4 allowed around 248. A change of frame rate would change how long the offer stays.
  EXPECT_NEAR(frames, 248, 4) << "0.004 a frame to a full spinner";
  StepSeconds(1.2f, kDt);
  EXPECT_EQ(flow->result(), GameplayScript_Handler::Result::Failed);
  EXPECT_TRUE(flow->failedScreen->activeSelf());
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.01f);
  // A failed level stays the selected one, so the next start plays it again.
  EXPECT_EQ(Prefs::GetInt(LevelKeys::kSelectedLevel), 2);
  // Tasks after the end are ignored.
  LevelEvents::Report(LevelEvents::Kind::Gather, "Wood", 3);
  EXPECT_EQ(model->levelTaskCount, 0);
}

TEST_F(LevelsTest, AWatchedVideoAddsTimeAndTheOfferCanComeAgain) {
  // Answers at once that the video was watched, so the added time can be checked without stepping
  // any frames in between.
  LevelFlowHooks::ShowRewardedVideo = [](std::function<void(bool)> done) {
    done(true);
    return true;
  };
  Start(2);
  StepSeconds(60, kDt);
  ASSERT_TRUE(flow->rewardedAd->activeSelf());
  flow->WatchVideoForTime();
  EXPECT_FALSE(flow->rewardedAd->activeSelf());
  // The half second left when the offer opened plus the 30 that Build sets for a watched video.
  EXPECT_NEAR(model->timerScript->time, 30.5f, 0.1f);
  StepSeconds(10, kDt);
  EXPECT_NEAR(model->timerScript->time, 20.5f, 0.2f);
  // From 20.5 the clock reaches 0.5 after 20 seconds and the offer opens again. The remaining
  // second is about 60 frames, which fills the spinner to roughly 0.24, so the level is still
  // being played.
  StepSeconds(21, kDt);
  EXPECT_TRUE(flow->rewardedAd->activeSelf()) << "time ran low a second time";
  EXPECT_EQ(flow->result(), GameplayScript_Handler::Result::Playing);
}

// A developer's debug log of a level stays readable: the clock's line comes once a second with
// its value, level 3's note once when its second task opens, and neither every frame.
TEST_F(LevelsTest, TheLevelsDebugLinesComeOnceASecondOrOnceNotEveryFrame) {
  Start(3);
  for (int i = 0; i < 3; ++i) model->TaskCompleted(0);
  ASSERT_EQ(model->levelTaskCount, 1);
  // Cleared after the second task has become current, so the note counted at the end must come
  // from the frames that follow, and must come once among 300 of them.
  log.Clear();
  StepSeconds(5, kDt);
  std::vector<std::string> clock;
  for (const LogEntry& e : log.entries)
    if (e.level == LogLevel::Debug && e.text.rfind("Timer", 0) == 0) clock.push_back(e.text);
  // Five seconds hold four to six lines, depending on where in a second the window starts and
  // ends.
  ASSERT_GE(clock.size(), 4u);
  EXPECT_LE(clock.size(), 6u);
  EXPECT_EQ(clock.back().substr(0, 8), "Timer55.") << "the clock's own value, 5 s into its 60";
  EXPECT_EQ(log.Count("MY next task opened"), 1);
}

TEST_F(LevelsTest, AnUntimedLevelNeverFailsByTime) {
  Prefs::SetInt(LevelKeys::kTutLevel, 1);
  Prefs::SetInt(LevelKeys::kSelectedLevel, 2);
  Build(2, 12, /*timed=*/false);
  // Twice the 60 seconds the level would have had, in coarse steps to keep the test short.
  StepSeconds(120, 0.1f);
  EXPECT_FALSE(model->timerScript->gameObject()->activeSelf());
  EXPECT_FALSE(flow->rewardedAd->activeSelf());
  EXPECT_EQ(flow->result(), GameplayScript_Handler::Result::Playing);
  // A negative time left is how the flow says that no clock is running.
  EXPECT_LT(flow->timeLeft(), 0);
}

TEST_F(LevelsTest, ProgressIsStoredPerLevelAndTaskAndComesBack) {
  Start(2);
  model->TaskCompleted(0);
  model->TaskCompleted(0);
  EXPECT_EQ(Prefs::GetInt(LevelKeys::SubTask(2, 0)), 2);

  // Continuing: the task count, the guidance point and the current task's steps come back.
  const int point = model->currentTargetPoint();
  // The guidance point is read before this call because the level object goes with the scene; what
  // comes back afterwards can only come from the prefs.
  Restart();
  Build(2);
  Step(2, kDt);
  EXPECT_EQ(model->levelTaskCount, 0);
  EXPECT_EQ(model->levelTasks[0].subTaskCounter, 2);
  EXPECT_EQ(model->currentTargetPoint(), point);
  // The row's text has to be rebuilt from the restored counter, not start again at 0/3.
  EXPECT_EQ(RowText(0)->text(), "Chop wood : 2/3");
}

// Task 1 of level 12 and task 11 of level 2 once shared "subTaskCounter112".
TEST_F(LevelsTest, ProgressOfOneLevelNeverShowsInAnother) {
  // The old key put the task's number straight before the level's, so task 1 of level 12 and task
  // 11 of level 2 both gave 1-1-2. The test stores progress under the first pair and then starts
  // at the second.
  Prefs::SetInt(LevelKeys::kTutLevel, 1);
  Prefs::SetInt(LevelKeys::kSelectedLevel, 12);
  Prefs::SetInt(LevelKeys::TaskCount(12), 0);
  Build(12, 12, true, 60, 10);
  Step(2, kDt);
  for (int i = 0; i < 3; ++i) model->TaskCompleted(0);
  model->TaskCompleted(2);  // a step of task 2 while task 1 is current: stored as task 2's
  EXPECT_EQ(Prefs::GetInt(LevelKeys::SubTask(12, 2)), 1);
  // Task 1 has become current but no step of it is done, so nothing is stored for it yet.
  EXPECT_FALSE(Prefs::HasKey(LevelKeys::SubTask(12, 1)));
  Prefs::SetInt(LevelKeys::SubTask(12, 1), 2);

  Restart();
  Prefs::SetInt(LevelKeys::kSelectedLevel, 2);
  // Index 11 is the last of the 12 tasks. A stored 12 would count as a completed level and be
  // started afresh, which would hide a leak.
  Prefs::SetInt(LevelKeys::TaskCount(2), 11);
  Build(2, 12, true, 60, 10);
  Step(2, kDt);
  ASSERT_EQ(model->levelTaskCount, 11);
  EXPECT_EQ(model->levelTasks[11].subTaskCounter, 0) << "level 12's progress leaked into level 2";
}

TEST_F(LevelsTest, AnOldFormProgressKeyIsReadOnceIntoTheNewOne) {
  Prefs::SetInt(LevelKeys::OldSubTask(3, 1), 2);  // "subTaskCounter13": task 1 of level 3
  Prefs::SetInt(LevelKeys::TaskCount(3), 1);
  // With a stored count of 1 the level resumes at its second task, the one the old key belongs to.
  Start(3);
  EXPECT_EQ(model->levelTaskCount, 1);
  // The craft task needs one step; the stored two clamps to none done yet.
  EXPECT_EQ(model->levelTasks[1].subTaskCounter, 0);
  // Reading the old key also writes the new one, so later starts no longer depend on the old form.
  EXPECT_TRUE(Prefs::HasKey(LevelKeys::SubTask(3, 1)));
  EXPECT_TRUE(model->levelTasks[0].taskToggle->isOn()) << "the first task shows as done";

  // The new key wins over the old one from then on.
  Prefs::SetInt(LevelKeys::OldSubTask(4, 0), 2);
  // Both keys are present with different values, 2 in the old and 1 in the new, so the restored
  // counter tells which one was used.
  Prefs::SetInt(LevelKeys::SubTask(4, 0), 1);
  Restart();
  Start(4);
  EXPECT_EQ(model->levelTasks[0].subTaskCounter, 1);
  Prefs::SetInt(LevelKeys::OldSubTask(5, 0), 2);
  Restart();
  Start(5);
  EXPECT_EQ(model->levelTasks[0].subTaskCounter, 2);
  // Two steps of the three-step chopping task are a valid count, so the old value is carried over
  // unchanged.
  EXPECT_EQ(Prefs::GetInt(LevelKeys::SubTask(5, 0)), 2);
}

TEST_F(LevelsTest, ACompletedLevelChosenAgainPlaysFresh) {
  // The state a finished level leaves: both tasks counted, the target point one past the last
  // index of 3, and all three chopping steps done. Resuming from it would leave nothing to play.
  Prefs::SetInt(LevelKeys::TaskCount(2), 2);
  Prefs::SetInt(LevelKeys::TargetPoint(2), 4);
  Prefs::SetInt(LevelKeys::SubTask(2, 0), 3);
  Start(2);
  StepSeconds(1, kDt);
  EXPECT_EQ(model->levelTaskCount, 0);
  EXPECT_EQ(model->levelTasks[0].subTaskCounter, 0);
  EXPECT_EQ(model->currentTargetPoint(), 0);
  EXPECT_FALSE(model->finished());
  EXPECT_EQ(flow->result(), GameplayScript_Handler::Result::Playing);
  // The stored count is reset along with the live one; otherwise the next start would take the
  // level for completed again.
  EXPECT_EQ(Prefs::GetInt(LevelKeys::TaskCount(2)), 0);
  EXPECT_TRUE(log.Contains("Level 2 was completed before; it is played again from the start."));
}

TEST_F(LevelsTest, AStoredLevelOutsideTheListFallsBackWithAWarning) {
  struct Case {
    int stored, played;
  };
  // Below the range falls back to the first level, above it to the last, and 5 is the control that
  // must pass without a warning.
  for (Case c : {Case{-3, 1}, Case{0, 1}, Case{13, 12}, Case{99, 12}, Case{5, 5}}) {
    Restart();
    // Cleared in each round so that the warnings counted below belong to this case alone.
    log.Clear();
    Start(c.stored);
    // Asked of the flow because Build sets `model` only for a number that exists in the list.
    LevelModel_Handler* played = flow->returnLevelModelHandler();
    ASSERT_NE(played, nullptr) << c.stored;
    EXPECT_EQ(played->m_LevelNumber, c.played) << c.stored;
    // The corrected number is written back, so the warning does not return at the next start.
    EXPECT_EQ(Prefs::GetInt(LevelKeys::kSelectedLevel), c.played);
    EXPECT_EQ(log.Count(LogLevel::Warning), c.stored == c.played ? 0 : 1) << c.stored;
  }
}

TEST_F(LevelsTest, TheTutorialPlaysUntilDoneAndStoresNothingButItsEnd) {
  // This outer build stays open past the one inside Build, so the tutorial object gets its
  // handler, task and binder before the scene starts.
  scene().BeginBuild();
  // The tutorial key is left unset here, unlike in Start, and that makes the flow choose the
  // tutorial over level 1.
  Build(1, 3);
  // The tutorial is its own object: one task, one step.
  GameObject* tut = flow->tut_level.get();
  auto* m = tut->AddComponent<LevelModel_Handler>();
  LevelTasks t;
  t.taskText = "Pick up the axe";
  t.kind = LevelEvents::Kind::PickUp;
  t.item = "Axe";
  m->levelTasks = {t};
  m->tasks = Row();
  m->taskpanel = panel;
  tut->AddComponent<LevelTaskBinder>();
  m->OnAllTaskComplete.AddListener([] { GameplayScript_Handler::gsh()->levelFail_CompleteStatusEvent(true); });
  scene().EndBuild();
  // Taken before the tutorial is played, to show that pausing it does not add a save the way a
  // numbered level does.
  int saves = GameSave::SaveCount();
  Step(2, kDt);
  ASSERT_EQ(flow->returnLevelModelHandler(), m);
  flow->pauseGameDialoug();
  EXPECT_EQ(GameSave::SaveCount(), saves) << "pausing the tutorial does not save";
  flow->resumeGameplay();
  LevelEvents::Report(LevelEvents::Kind::PickUp, "Axe", 1);
  StepSeconds(1.2f, kDt);
  EXPECT_EQ(flow->result(), GameplayScript_Handler::Result::Won);
  EXPECT_TRUE(flow->tutorialCompleteScreen->activeSelf());
  EXPECT_EQ(Prefs::GetInt(LevelKeys::kTutLevel), 1);
  EXPECT_EQ(Prefs::GetInt(LevelKeys::kSelectedLevel), 1);
  // The tutorial is given no level number, so progress stored by mistake would land under level 0.
  EXPECT_FALSE(Prefs::HasKey(LevelKeys::TaskCount(0)));
  EXPECT_FALSE(Prefs::HasKey(LevelKeys::SubTask(0, 0)));
}

// A first start builds the navigation mesh for a while: its progress is a line of its own that
// says what it is for, not a bare percentage on the task line, and it goes once the mesh is ready.
TEST_F(LevelsTest, WhileThePathsAreBuiltTheirOwnLineSaysWhatAndHowFarAndThenGoes) {
  // A mesh kept in memory by an earlier test would be ready at once, and the progress line would
  // have nothing to show.
  NavMeshSurface::ClearMemoryCache();
  scene().BeginBuild();
  Build(2);
  GameObject* ground = Create("Ground");
  // A slab 1 m thick centred at -0.5 has its top at height 0. Its 300 by 300 m give the mesh build
  // enough work to last beyond the first frame.
  ground->transform()->SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->SetSize({300, 1, 300});
  flow->navigation = Create("Navigation")->AddComponent<NavMeshSurface>();
  Text* progress = Create("Path Progress")->AddComponent<Text>();
  progress->gameObject()->SetActive(false);
  flow->pathProgressText = progress;
  scene().EndBuild();
  Prefs::SetInt(LevelKeys::kTutLevel, 1);
  Prefs::SetInt(LevelKeys::kSelectedLevel, 2);
  Step(1, kDt);
  const NavMeshSurface* nav = flow->navigation.get();
  ASSERT_FALSE(nav->isReady() || nav->failed()) << "the build takes more than a frame";
  EXPECT_TRUE(progress->gameObject()->activeSelf());
  EXPECT_EQ(progress->text(), Format(GameplayScript_Handler::kPathProgress, static_cast<int>(nav->progress() * 100)));
  // The task line keeps its own text during the build and is compared with the same string once
  // the mesh is ready.
  EXPECT_EQ(flow->currentTaskText->text(), "Level 2 - task 1/2: Chop wood : 0/3");
  // The build needs real time, not game time, so each round also sleeps for a millisecond. The
  // limit and the check for failure keep a build that never finishes from hanging the test.
  for (int i = 0; i < 5000 && !nav->isReady() && !nav->failed(); ++i) {
    Step(1, kDt);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(nav->isReady());
  // One more frame lets the flow notice that the mesh is ready and hide the line.
  Step(1, kDt);
  EXPECT_FALSE(progress->gameObject()->activeSelf());
  EXPECT_EQ(flow->currentTaskText->text(), "Level 2 - task 1/2: Chop wood : 0/3");
}

TEST_F(LevelsTest, GameControlsAndTheResourcesPanelAnswerTheHooks) {
  Start(2);
  GameObject* go = Create("Manager");
  auto* manager = go->AddComponent<GameManager>();
  manager->infoPanel = Create("Info");
  Create("Box", manager->infoPanel->transform());
  manager->infoText = manager->infoPanel->AddComponent<Text>();
  manager->infoPanel->SetActive(false);
  // The manager's hook for missing resources is checked further down and needs the component to
  // have started.
  Step(1, kDt);
  ASSERT_TRUE(PlayerControlHooks::GameControlOFF);
  PlayerControlHooks::GameControlOFF();
  EXPECT_FALSE(button->activeSelf());
  PlayerControlHooks::GameControlONN();
  EXPECT_TRUE(button->activeSelf());
  // The inventory closed by its own key: the controls come back without a call.
  bool open = true;
  // The hook reads the local flag by reference, so changing `open` below is enough to play the
  // inventory closing.
  PlayerControlHooks::InventoryIsOpen = [&] { return open; };
  PlayerControlHooks::GameControlOFF();
  // A change reported while the inventory is still open must not bring the buttons back; the same
  // event after `open` turns false does.
  PlayerControlHooks::InventoryStateChanged.Invoke();
  EXPECT_FALSE(button->activeSelf());
  open = false;
  PlayerControlHooks::InventoryStateChanged.Invoke();
  EXPECT_TRUE(button->activeSelf());
  ASSERT_TRUE(LevelEvents::NotEnoughResources);
  LevelEvents::NotEnoughResources("You don't have all the required materials: ");
  EXPECT_TRUE(manager->infoPanel->activeSelf());
  EXPECT_EQ(manager->infoText->text(), "You don't have all the required materials: ");
  // Death hides the buttons, respawn shows them.
  LevelEvents::HideButtons();
  EXPECT_FALSE(button->activeSelf());
  LevelEvents::ShowButtons();
  EXPECT_TRUE(button->activeSelf());
}

// A continued game resumes where it was saved, but only in the level it was saved in: after a
// win the next level, and after a restart the same one, start at the level's spawn.
TEST_F(LevelsTest, AContinuedGameKeepsItsPlaceOnlyInTheLevelItWasSavedIn) {
  struct Case {
    int savedIn;
    bool atSpawn;
  };
  constexpr int kNoKey = -2;  // a save from before the level was recorded
  // A save from level 2 itself or one without a record keeps the player's place. A save from level
  // 1, or the -1 that a win leaves, sends him to the spawn of level 2.
  for (Case c : {Case{2, false}, Case{kNoKey, false}, Case{1, true}, Case{-1, true}}) {
    Restart();
    Prefs::SetInt(LevelKeys::kTutLevel, 1);
    Prefs::SetInt(LevelKeys::kSelectedLevel, 2);
    if (c.savedIn == kNoKey) Prefs::DeleteKey(LevelKeys::kSavedInLevel);
    else Prefs::SetInt(LevelKeys::kSavedInLevel, c.savedIn);
    Build(2);
    GameObject* player = Create("Player");
    // This plays the place restored from the save. It differs from the spawn in all three
    // coordinates, so the two outcomes cannot be confused.
    player->transform()->SetPosition({5, 0, 5});
    GameObject* spawn = Create("Spawn");
    spawn->transform()->SetPosition({-7, 1, 3});
    flow->player = player;
    model->spawnPos = spawn->transform();
    // The level asks to keep the saved place in all four cases; the recorded level is what decides
    // whether that is honoured.
    model->m_KeepSavedPlace = true;
    Step(2, kDt);
    const Vector3 expected = c.atSpawn ? Vector3{-7, 1, 3} : Vector3{5, 0, 5};
    EXPECT_EQ(player->transform()->position(), expected) << c.savedIn;
  }
  // The last round ran with -1 stored, so reading 2 afterwards shows that an ordinary save records
  // the level being played.
  GameSave::SaveAll("pause");
  EXPECT_EQ(Prefs::GetInt(LevelKeys::kSavedInLevel), 2);
  for (int i = 0; i < 3; ++i) model->TaskCompleted(0);
  model->TaskCompleted(1);
  StepSeconds(1.2f, kDt);
  ASSERT_EQ(flow->result(), GameplayScript_Handler::Result::Won);
  EXPECT_EQ(Prefs::GetInt(LevelKeys::kSavedInLevel), -1) << "the win's save hands over to the next level";
}

TEST_F(LevelsTest, TheMapTeleportsThePlayerAfterThreeSeconds) {
  GameObject* player = Create("Player");
  GameObject* point = Create("Camp");
  point->transform()->SetPosition({10, 2, -5});
  auto* teleport = Create("Teleport")->AddComponent<PlayerTeleport>();
  teleport->player = player->transform();
  teleport->teleportMap = Create("Map");
  teleport->loading_Text = teleport->teleportMap->AddComponent<Text>();
  Step(1, kDt);
  EXPECT_FALSE(teleport->teleportMap->activeSelf()) << "the map starts hidden";
  teleport->OpenMap();
  teleport->Teleport(point->transform());
  EXPECT_EQ(teleport->loading_Text->text(), PlayerTeleport::kTeleportingText);
  // The two steps stand on either side of the three seconds: at 2.9 the player has not moved, at
  // 3.1 he is at the point.
  StepSeconds(2.9f, kDt);
  EXPECT_EQ(player->transform()->position(), Vector3{});
  StepSeconds(0.2f, kDt);
  EXPECT_EQ(player->transform()->position(), (Vector3{10, 2, -5}));
  // The map closes and its text empties on arrival, so opening it again does not show an old
  // message.
  EXPECT_EQ(teleport->loading_Text->text(), "");
  EXPECT_FALSE(teleport->teleportMap->activeSelf());
}

// Checks the level data the game itself loads, so an edit to it that breaks these rules fails
// here.
TEST(LevelData, TheGamesLevelsLoadAndGrow) {
  std::string error;
  std::optional<LevelsFile> file = LevelsFile::LoadDefault(error);
  ASSERT_TRUE(file) << error;
  EXPECT_GE(file->levels.size(), 8u);
  float lastTime = 0;
  for (const LevelData& l : file->levels) {
    EXPECT_FALSE(l.description.empty());
    EXPECT_TRUE(l.timed);
    // A later level may give the same time as the one before it but not less.
    EXPECT_GE(l.timeAllowed, lastTime) << l.name;
    lastTime = l.timeAllowed;
    for (const LevelTaskData& t : l.tasks) {
      // A reach task is done by arriving somewhere, so it needs the index of a point.
      if (t.kind == LevelEvents::Kind::Reach) {
        EXPECT_GE(t.point, 0) << l.name;
      }
    }
  }
}

TEST(LevelData, MistakesAreNamedWithTheirLevelAndTask) {
  struct Case {
    const char* json;
    const char* error;
  };
  // A valid tutorial that takes the place of TUT in the cases below, so that each has one mistake
  // and the error cannot come from the tutorial. The first case leaves it out on purpose.
  const std::string tutorial = R"("tutorial": {"name": "T", "description": "d", "tasks": [{"text": "a", "kind": "pickup"}]})";
  const Case cases[] = {
      {R"({"levels": []})", "no \"tutorial\""},
      {R"({TUT, "levels": []})", "non-empty list of \"levels\""},
      {R"({TUT, "levels": [{"name": "L", "description": "d", "tasks": [{"text": "a", "kind": "dance"}]}]})",
       "level 1: task 1: has the unknown kind \"dance\""},
      {R"({TUT, "levels": [{"name": "L", "description": "d", "tasks": [{"text": "a", "kind": "gather", "count": 0}]}]})",
       "level 1: task 1: \"count\" must be"},
      {R"({TUT, "levels": [{"name": "L", "description": "d", "tasks": [{"text": "a", "kind": "reach"}]}]})",
       "level 1: task 1: a reach task needs \"guide\""},
      {R"({TUT, "levels": [{"name": "L", "description": "d", "time": 2, "tasks": [{"text": "a", "kind": "mine"}]}]})",
       "level 1: \"time\" must be"},
      {R"({TUT, "levels": [{"name": "L", "tasks": [{"text": "a", "kind": "mine"}]}]})",
       "level 1: \"description\" must be"},
      {R"({TUT, "levels": [{"name": "L", "description": "d", "tasks": [{"text": "a", "kind": "craft", "guide": [500, 0]}]}]})",
       "outside the world"},
  };
  for (const Case& c : cases) {
    std::string text = c.json;
    if (auto at = text.find("TUT"); at != std::string::npos) text.replace(at, 3, tutorial);
    std::string error;
    std::optional<JsonValue> json = JsonValue::Parse(text, error);
    // The text has to be sound JSON first; only then does the refusal below come from the rules
    // for levels.
    ASSERT_TRUE(json) << error << "\n" << text;
    EXPECT_FALSE(LevelsFile::Parse(*json, error)) << text;
    // Matches a part of the message, so the wording around it may change, but the level and task
    // numbers, counted from 1, have to be right where a case names them.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(LevelData, GuidesBecomeOnePointPerSubStep) {
  std::string error;
  std::optional<JsonValue> json = JsonValue::Parse(R"({"tutorial": {"name": "T", "description": "d", "tasks": [
      {"text": "a", "kind": "gather", "count": 2, "guide": [1, 2]},
      {"text": "b", "kind": "craft", "item": "Campfire"},
      {"text": "c", "kind": "reach", "guide": [5, 6]}]},
    "levels": [{"name": "L", "description": "d", "tasks": [{"text": "a", "kind": "mine"}]}]})",
                                                   error);
  ASSERT_TRUE(json) << error;
  std::optional<LevelsFile> file = LevelsFile::Parse(*json, error);
  ASSERT_TRUE(file) << error;
  const LevelData& t = file->tutorial;
  // The points follow the sub-steps: two for the gathering at (1, 2), one for the craft, which has
  // no guide and repeats (1, 2), and one for the reach task at (5, 6).
  ASSERT_EQ(t.points.size(), 4u);
  EXPECT_EQ(t.points[1], (Vector2{1, 2}));
  EXPECT_EQ(t.points[2], (Vector2{1, 2})) << "the craft task keeps the guide before it";
  // Three points come before the reach task's own, so its index is 3.
  EXPECT_EQ(t.tasks[2].point, 3);
  EXPECT_TRUE(t.pathOn);
  EXPECT_FALSE(file->levels[0].pathOn) << "no guides, no guidance";
}

}  // namespace
}  // namespace Thornvale

namespace Thornvale {
namespace {

TEST_F(LevelsTest, EscClosesTheObjectiveFirstAndOnlyThenPauses) {
  InputFeed::Reset();
  InputDriver::Ensure();
  // Built without Start, since the test needs a running flow and not a particular level.
  Build();
  flow->objDialoug = Panel("Objective");
  Step();
  // Opened after the first frame, so the flow is already running when the objective appears on top
  // of it.
  flow->objDialoug->SetActive(true);
  // The key goes down for one frame and up for the next; without the release the second call would
  // not be a new press.
  auto esc = [&] {
    InputFeed::Key(KeyCode::Escape, true);
    Step();
    InputFeed::Key(KeyCode::Escape, false);
    Step();
  };
  esc();
  EXPECT_FALSE(flow->objDialoug->activeSelf()) << "Esc closed the objective";
  EXPECT_FALSE(flow->paused()) << "and did not pause on top of it";
  esc();
  EXPECT_TRUE(flow->paused());
  // Key state belongs to the feed and not to the scene, so it is cleared here as well as at the
  // start.
  InputFeed::Reset();
}

}  // namespace
}  // namespace Thornvale
