/*
 * Runs a level from loading to its result: it picks the level from the stored prefs, shows it,
 * reads the keys, keeps the HUD line current and opens the pause, win and fail screens. The result
 * moves from Playing through Ending to Won or Failed, and it decides which keys work. Every end
 * passes through levelFail_CompleteStatusEvent, which stops the level and its timer and lets a
 * coroutine open the result screen a second later. Leaving for another scene sets m_Leaving, after
 * which Update ignores the keys. Sounds, ads, coins and analytics go through optional hooks that
 * are checked before each call.
 */
#include "progression/gameplay_script_handler.h"

#include <algorithm>
#include <cmath>

#include "core/game_save.h"
#include "core/level_events.h"
#include "inventory/inventory_controller.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/text/format.h"
#include "platform/time/time.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "player/movement/player_input_handler.h"
#include "progression/level_flow_hooks.h"
#include "progression/level_keys.h"
#include "progression/level_model_handler.h"
#include "progression/player_teleport.h"
#include "progression/timer_script.h"

namespace Thornvale {

namespace {
// The pause and the failed screen slow time to a hundredth rather than stop it: ten real seconds
// pass as 0.1 game seconds.
constexpr float kPausedTimeScale = 0.01f;
constexpr int kLevelXP = 50;
constexpr int kMainMenuIndex = 1;

void Show(const Ref<GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}
}  // namespace

const char* GameplayScript_Handler::ResultName(Result r) {
  switch (r) {
    case Result::Playing: return "playing";
    case Result::Ending: return "ending";
    case Result::Won: return "won";
    case Result::Failed: return "failed";
  }
  return "?";
}

void GameplayScript_Handler::Awake() {
  for (const Ref<GameObject>& go : environment) Show(go, true);
  Time::SetTimeScale(1);
  // The first handler keeps the slot, and OnDestroy empties the slot and the button hooks only for
  // the handler that holds it.
  if (!s_Gsh) s_Gsh = this;
  hideButtons();
  // Overrides the stored choice before anything below reads it, so Start takes its ordinary path
  // for a numbered level.
  if (isTestingLevel) {
    Prefs::SetInt(LevelKeys::kSelectedLevel, levelno);
    Prefs::SetInt(LevelKeys::kTutLevel, 1);
  }
  const std::string selected = std::to_string(Prefs::GetInt(LevelKeys::kSelectedLevel));
  Log::Debug("Selected level " + selected);
  ScreenView("Gameplay_" + selected);
  GameSave::Writers().AddListener(this, &GameplayScript_Handler::SaveGame);
  Ref<GameplayScript_Handler> self(this);
  LevelEvents::HideButtons = [self] {
    if (self) self->hideButtons();
  };
  LevelEvents::ShowButtons = [self] {
    if (self) self->showButtons();
  };
}

void GameplayScript_Handler::OnDestroy() {
  if (s_Gsh.get() == this) {
    LevelEvents::HideButtons = LevelEvents::ShowButtons = nullptr;
    s_Gsh = nullptr;
  }
}

void GameplayScript_Handler::SaveGame() {
  // A won level hands over to the next one, which starts at its own spawn.
  const LevelModel_Handler* model = currentLevelModel.get();
  // The condition covers both tests before the question mark: no model or a won level stores -1,
  // anything else the level's number. While the result is still Ending the number is stored, as
  // the win counts only from Won on.
  Prefs::SetInt(LevelKeys::kSavedInLevel, !model || m_Result == Result::Won ? -1 : model->m_LevelNumber);
}

// Stores the same -1 that SaveGame uses for a won level. restartGame and ReloadNow call it before
// they load the scene.
void GameplayScript_Handler::StartFresh() { Prefs::SetInt(LevelKeys::kSavedInLevel, -1); }

// Forces a stored number into the range of numbered levels: with 10 levels, 0 becomes 1 and 14
// becomes 10, each with a warning. If there are no numbered levels the result is 0, without a
// warning.
int GameplayScript_Handler::ValidLevel(int stored) const {
  const int count = numberedLevelCount();
  if (count <= 0) return 0;
  const int valid = std::clamp(stored, 1, count);
  if (valid != stored)
    Log::Warning("The stored level " + std::to_string(stored) + " is not a level of this game (1 to " +
                 std::to_string(count) + "); playing level " + std::to_string(valid) + ".");
  return valid;
}

void GameplayScript_Handler::Start() {
  if (LevelFlowHooks::PlaySound) LevelFlowHooks::PlaySound("gameplay music", 0.65f);
  if (Prefs::GetInt(LevelKeys::kComingFromGP) == 0) Prefs::SetInt(LevelKeys::kComingFromGP, 1);
  // A flag of 0 selects the tutorial, any other value a numbered level.
  if (Prefs::GetInt(LevelKeys::kTutLevel) != 0) {
    const int stored = Prefs::GetInt(LevelKeys::kSelectedLevel);
    selectedLevel = ValidLevel(stored);
    // The corrected number is written back because the result screens and next() read the pref
    // again, not selectedLevel.
    if (selectedLevel != stored) Prefs::SetInt(LevelKeys::kSelectedLevel, selectedLevel);
    unlockedLevel = Prefs::GetInt(LevelKeys::kTotalLevelsUnlocked);
    spawnLevel(selectedLevel);
    if (LevelFlowHooks::TutorialOff) LevelFlowHooks::TutorialOff();
    Log::Debug("This is Games Levels");
  } else {
    // The tutorial is an object of its own outside Levels, so every entry is hidden here instead
    // of calling spawnLevel.
    for (const Ref<GameObject>& level : Levels) Show(level, false);
    Show(tut_level, true);
    currentLevelModel = tut_level ? tut_level->GetComponent<LevelModel_Handler>() : nullptr;
    displayTimerScript();
    showButtons();
    if (LevelFlowHooks::NextTutorialStep) LevelFlowHooks::NextTutorialStep(4);
    Log::Debug("This is Tut Levels");
  }
  if (LevelModel_Handler* model = currentLevelModel.get())
    Log::Info("Level " + std::to_string(model->m_LevelNumber) + " (" + model->m_LevelName + "): " + model->m_Description);
  if (LevelFlowHooks::LevelEvent) LevelFlowHooks::LevelEvent("level_start", std::to_string(selectedLevel));
}

// Shows the entry whose index equals the level number and hides the rest, so 2 shows Levels[2]. An
// index out of range hides them all and leaves currentLevelModel null, a case its users have to
// check for.
void GameplayScript_Handler::spawnLevel(int temp) {
  Show(tut_level, false);
  for (size_t i = 0; i < Levels.size(); ++i) Show(Levels[i], static_cast<int>(i) == temp);
  currentLevelModel = temp >= 0 && temp < static_cast<int>(Levels.size()) && Levels[static_cast<size_t>(temp)]
                          ? Levels[static_cast<size_t>(temp)]->GetComponent<LevelModel_Handler>()
                          : nullptr;
  displayTimerScript();
  showButtons();
}

void GameplayScript_Handler::displayTimerScript() {
  LevelModel_Handler* model = currentLevelModel.get();
  // The timer object is only ever switched on here; for a level without a time limit it stays as
  // the scene has it.
  if (model && model->isTimeOn && model->timerScript) model->timerScript->gameObject()->SetActive(true);
}

void GameplayScript_Handler::showButtons() {
  for (const Ref<GameObject>& b : gpButtons) Show(b, true);
}

void GameplayScript_Handler::hideButtons() {
  for (const Ref<GameObject>& b : gpButtons) Show(b, false);
}

namespace {
// The inventory or a station screen is open, or closed in this very frame (by this Esc).
bool ScreenTakesEscape() {
  // The inventory may have handled the key earlier in this frame and already report itself closed.
  // Without the second test the same press would go on to pause the game.
  InventoryController* inventory = InventoryController::Instance();
  return inventory && (!inventory->IsClosed() || inventory->ChangedStateThisFrame());
}
}  // namespace

// Closes at most one panel per call, the objective before a map, and returns whether it did.
// Because asking also closes, Update calls it only when Esc was pressed and no inventory screen
// took the key.
bool GameplayScript_Handler::CloseOpenPanel() {
  if (objDialoug && objDialoug->activeSelf()) {
    objDialoug->SetActive(false);
    return true;
  }
  for (PlayerTeleport* teleport : scene()->FindObjectsOfType<PlayerTeleport>())
    if (teleport->teleportMap && teleport->teleportMap->activeSelf()) {
      teleport->teleportMap->SetActive(false);
      return true;
    }
  return false;
}

// Tests the whole hierarchy, so a screen under a hidden parent does not count as open.
bool GameplayScript_Handler::OverPauseOpen() const {
  return std::any_of(screensOverPause.begin(), screensOverPause.end(),
                     [](const Ref<GameObject>& go) { return go && go->activeInHierarchy(); });
}

void GameplayScript_Handler::settingsFromPause() {
  if (!m_Paused || !openSettings) return;
  playButtonSound();
  openSettings();
}

void GameplayScript_Handler::Update() {
  Engine::SetTargetFrameRate(60);
  if (m_Leaving) return;
  // The flag still holds the previous frame's state here, so it must be read before the next line
  // renews it. Keys thus stay blocked for one more frame after such a screen closes, and the Esc
  // that closed it does not also resume the game.
  const bool overPause = OverPauseOpen() || m_OverPauseWasOpen;
  m_OverPauseWasOpen = OverPauseOpen();
  if (overPause) return;
  // Keys for the panels, so every one of them closes from the keyboard too. Esc closes an open
  // screen first (the inventory, a station, the objective, the map); only in play does it pause.
  const bool escape = Input::GetKeyDown(KeyCode::Escape) && !ScreenTakesEscape() && !CloseOpenPanel();
  const bool pauseKey = Input::GetKeyDown(KeyCode::P) || escape;
  // Ending has no branch, so no key acts during the second before the result screen. Within a
  // branch the first match wins, and one action at most runs per frame.
  if (m_Result == Result::Playing) {
    if (pauseKey) m_Paused ? resumeGameplay() : pauseGameDialoug();
    else if (m_Paused && Input::GetKeyDown(KeyCode::R)) restartGame();
    else if (m_Paused && Input::GetKeyDown(KeyCode::M)) home();
    else if (m_Paused && Input::GetKeyDown(KeyCode::S)) settingsFromPause();
    else if (rewardedAd && rewardedAd->activeSelf() && Input::GetKeyDown(KeyCode::V)) WatchVideoForTime();
    else if (rewardedAd && rewardedAd->activeSelf() && Input::GetKeyDown(KeyCode::G)) GiveUp();
    else if (!m_Paused && Input::GetKeyDown(KeyCode::O)) ObjectiveDialoug();
  } else if (m_Result == Result::Won) {
    if (Input::GetKeyDown(KeyCode::N)) next();
    else if (Input::GetKeyDown(KeyCode::R)) restartGame();
    else if (Input::GetKeyDown(KeyCode::M)) home();
  } else if (m_Result == Result::Failed) {
    if (Input::GetKeyDown(KeyCode::R)) restartGame();
    else if (Input::GetKeyDown(KeyCode::M)) home();
  }
}

// Runs after the frame's Update calls, so the line can show progress made in this frame.
void GameplayScript_Handler::LateUpdate() { UpdateHudLine(); }

void GameplayScript_Handler::FixedUpdate() {
  if (!Isloading || !LoadingImage) return;
  // An empty bar needs about 334 fixed steps to fill at 0.003 each. The cap at 1 lets the next
  // line end the loading.
  LoadingImage->SetFillAmount(std::min(1.f, LoadingImage->fillAmount() + 0.003f));
  if (LoadingImage->fillAmount() >= 1) Isloading = false;
}

// Returns -1 when the level has no time limit, no timer or no model. With a limit the result is
// never below 0, so the two cases cannot be confused.
float GameplayScript_Handler::timeLeft() const {
  const LevelModel_Handler* model = currentLevelModel.get();
  if (!model || !model->isTimeOn || !model->timerScript) return -1;
  return std::max(0.f, model->timerScript->time);
}

void GameplayScript_Handler::UpdateHudLine() {
  Text* text = currentTaskText.get();
  const LevelModel_Handler* model = currentLevelModel.get();
  if (!text || !model) return;
  const LevelTasks* task = model->currentTask();
  // The build's progress is part of the key: without it the progress kept "0%" for good once
  // nothing else changed.
  const NavMeshSurface* nav = navigation.get();
  // -1 means there is no progress to show: no surface is set, or it is ready or has failed.
  // Otherwise a progress of 0.5 gives 50.
  const int navProgress = nav && !nav->isReady() && !nav->failed() ? static_cast<int>(nav->progress() * 100) : -1;
  // Gathers numbers and pointers that the line is built from, so they can be compared before any
  // string is made. The task's address tells two tasks apart even when their counters agree, and
  // -1 fills the counters when there is no current task.
  HudLineKey key{model->m_LevelNumber, static_cast<int>(m_Result), model->levelTaskCount,
                 static_cast<int>(model->levelTasks.size()), task ? task->subTaskCounter : -1,
                 task ? task->totalSubTaskCounter : -1, task, task && task->showCounter, navProgress};
  if (key == m_HudLineKey && text->text() == m_HudLine) return;
  m_HudLineKey = key;
  std::string line = model->m_LevelNumber == 0 ? std::string("Tutorial") : "Level " + std::to_string(model->m_LevelNumber);
  // The task index starts at 0 and is shown plus one: index 2 of five tasks reads "task 3/5". If
  // play goes on without a current task, only the level's name is shown.
  const int total = static_cast<int>(model->levelTasks.size());
  if (m_Result == Result::Won || m_Result == Result::Ending)
    line += m_Result == Result::Won ? ": complete!" : ": all tasks done";
  else if (m_Result == Result::Failed)
    line += ": failed";
  else if (const LevelTasks* t = model->currentTask())
    line += " - task " + std::to_string(model->levelTaskCount + 1) + "/" + std::to_string(total) + ": " + t->RowText();
  if (Text* progress = pathProgressText.get()) {
    if (navProgress >= 0) progress->SetText(Format(kPathProgress, navProgress));
    // Switches the object only when its state differs from the wanted one.
    if (progress->gameObject()->activeSelf() != (navProgress >= 0)) progress->gameObject()->SetActive(navProgress >= 0);
  }
  if (line != m_HudLine) {
    m_HudLine = line;
    text->SetText(line);
  }
}

void GameplayScript_Handler::FreeCursor(bool freed) {
  // A panel's buttons need the pointer; play takes it back.
  Cursor::SetLockState(freed ? CursorLockMode::None : CursorLockMode::Locked);
  Cursor::SetVisible(freed);
}

void GameplayScript_Handler::playButtonSound() {
  if (LevelFlowHooks::PlaySound) LevelFlowHooks::PlaySound("click", 1);
}

void GameplayScript_Handler::Interstitial(const std::string& placement) {
  if (LevelFlowHooks::Interstitial) LevelFlowHooks::Interstitial(placement);
}

void GameplayScript_Handler::ScreenView(const std::string& screen) {
  if (LevelFlowHooks::ScreenView) LevelFlowHooks::ScreenView(screen);
}

// Does nothing during a pause or once the level is ending, so the steps below run once per pause
// and resumeGameplay can undo them.
void GameplayScript_Handler::pauseGameDialoug() {
  if (m_Paused || m_Result != Result::Playing) return;
  playButtonSound();
  // Only numbered levels are saved on a pause; in the tutorial the flag is 0 and this is skipped.
  if (Prefs::GetInt(LevelKeys::kTutLevel) == 1) GameSave::SaveAll("pause");
  Show(pauseScreen, true);
  hideButtons();
  FreeCursor();
  Time::SetTimeScale(kPausedTimeScale);
  m_Paused = true;
  Interstitial("Pause");
}

void GameplayScript_Handler::resumeGameplay() {
  playButtonSound();
  Show(pauseScreen, false);
  showButtons();
  FreeCursor(false);
  Time::SetTimeScale(1);
  m_Paused = false;
}

// Ignores repeated requests, since the load takes several frames during which the button could be
// pressed again.
void GameplayScript_Handler::restartGame() {
  if (m_Leaving) return;
  playButtonSound();
  Show(loadingScreen, true);
  // The pause and the failed screen leave time at 0.01, so it is set back before the loading
  // starts.
  Time::SetTimeScale(1);
  m_Leaving = true;
  StartFresh();
  StartCoroutine(C_ReloadScene(), "C_ReloadScene");
  Interstitial("Restart_Game");
}

Task GameplayScript_Handler::C_ReloadScene() {
  Show(loadingScreen, true);
  const SceneInfo* active = SceneManager::GetActiveScene();
  if (!active) co_return;
  // The local shared pointer keeps the operation alive while the coroutine is suspended between
  // frames. If no operation is returned, the loop ends at once.
  std::shared_ptr<AsyncOperation> op = SceneManager::LoadSceneAsync(active->name);
  while (op && !op->isDone) {
    // The text and the bar are each optional. A progress of 0.5 shows as "50%" and a half-filled
    // bar.
    if (loading_Text) loading_Text->SetText(std::to_string(static_cast<int>(op->progress * 100)) + "%");
    if (LoadingImage) LoadingImage->SetFillAmount(op->progress);
    co_await NextFrame{};
  }
}

// The direct way out used by home() and next(): unlike C_ReloadScene it loads in one call and
// shows no progress.
void GameplayScript_Handler::ReloadNow() {
  m_Leaving = true;
  StartFresh();
  if (const SceneInfo* active = SceneManager::GetActiveScene()) SceneManager::LoadScene(active->name);
}

void GameplayScript_Handler::home() {
  if (m_Leaving) return;
  playButtonSound();
  Show(loadingScreen, true);
  Time::SetTimeScale(1);
  // The main menu is loaded only if a scene exists at its index. m_Leaving is set in this branch
  // because ReloadNow sets it itself in the other.
  if (SceneManager::Get(kMainMenuIndex)) {
    m_Leaving = true;
    SceneManager::LoadSceneAsync(kMainMenuIndex);
  } else {
    // Until the game has a main menu, home starts the gameplay scene again at the stored level.
    Log::Info("There is no main menu yet; the gameplay scene starts again.");
    ReloadNow();
  }
  Interstitial("Back_Home");
}

void GameplayScript_Handler::next() {
  if (m_Leaving) return;
  playButtonSound();
  Time::SetTimeScale(1);
  // The win has already moved the stored level on in levelCompleteDialoug, so loading the scene
  // again is enough. Adding one here would skip a level.
  if (Prefs::GetInt(LevelKeys::kTutLevel) == 1) {
    Prefs::SetInt(LevelKeys::kTutLevel, 1);
    ReloadNow();
  } else if (Prefs::GetInt(LevelKeys::kSelectedLevel) >= static_cast<int>(Levels.size()) - 1) {
    // m_Leaving must still be false at this point, or home() would return without doing anything.
    home();
  } else {
    Prefs::SetInt(LevelKeys::kSelectedLevel, Prefs::GetInt(LevelKeys::kSelectedLevel) + 1);
    ReloadNow();
  }
  Interstitial("Next_Level");
}

void GameplayScript_Handler::levelFail_CompleteStatusEvent(bool temp) {
  // One end per level: a second event (a late task, the spinner after a win) changes nothing.
  if (m_Result != Result::Playing) return;
  // Set at once, while Won or Failed follows a second later. In between it turns away further end
  // events, pausing and the extra time offer.
  m_Result = Result::Ending;
  if (LevelModel_Handler* model = currentLevelModel.get()) {
    model->EndLevel();
    if (TimerScript* timer = model->timerScript.get()) timer->stopTimer = timer->stopSpinner = true;
  }
  Show(rewardedAd, false);
  // The pause has to end before the coroutine starts, or the delay would begin at the paused time
  // scale. Resuming also shows the buttons and locks the cursor, which the coroutine reverses
  // afterwards.
  if (m_Paused) resumeGameplay();
  StartCoroutine(levelFail_CompleteStatus(temp), "levelFail_CompleteStatus");
}

Task GameplayScript_Handler::levelFail_CompleteStatus(bool temp) {
  hideButtons();
  co_await WaitForSeconds{1};
  std::string screen;
  // The result is set before the dialogue opens, because SaveGame stores -1 for a won level only
  // once it reads Won, and the win dialogue saves the game.
  m_Result = temp ? Result::Won : Result::Failed;
  if (temp) {
    levelCompleteDialoug();
    screen = "WinPanel";
  } else {
    levelFailedDialoug();
    screen = "FailPanel";
  }
  ScreenView(screen + std::to_string(Prefs::GetInt(LevelKeys::kSelectedLevel)));
  // Comes last so that the pointer is free for the buttons of whichever result screen was opened.
  FreeCursor();
}

void GameplayScript_Handler::levelCompleteDialoug() {
  const LevelModel_Handler* model = currentLevelModel.get();
  // A flag of 0 means the tutorial was just won, which takes the other branch.
  if (Prefs::GetInt(LevelKeys::kTutLevel) != 0) {
    Show(completeScreen, true);
    const int stored = Prefs::GetInt(LevelKeys::kSelectedLevel);
    // Moves on unless this is the last level: with 11 entries in Levels, 9 becomes 10 and 10 stays
    // 10.
    if (stored < static_cast<int>(Levels.size()) - 1) Prefs::SetInt(LevelKeys::kSelectedLevel, stored + 1);
    // The level selection reads how far the player got.
    const int reached = Prefs::GetInt(LevelKeys::kSelectedLevel);
    // The unlocked level only rises. Winning level 3 again after reaching 8 selects 4 but leaves 8
    // unlocked.
    if (Prefs::GetInt(LevelKeys::kTotalLevelsUnlocked) < reached) Prefs::SetInt(LevelKeys::kTotalLevelsUnlocked, reached);
    const int reward = model ? model->m_RewardCoins : 0;
    // Without a coin hook the total is just this level's reward. The text below shows the reward,
    // not the total.
    totalCoins = LevelFlowHooks::AddCoins ? LevelFlowHooks::AddCoins(selectedLevel, reward) : reward;
    if (totalCoinsEarned) totalCoinsEarned->SetText(std::to_string(reward));
    GameSave::SaveAll("level");
    AddXP();
  } else {
    AddXP();
    // Ends the tutorial: later starts take the numbered path, beginning at level 1. A higher
    // unlocked level from before is kept.
    Prefs::SetInt(LevelKeys::kTutLevel, 1);
    Show(tutorialCompleteScreen, true);
    Prefs::SetInt(LevelKeys::kSelectedLevel, 1);
    if (Prefs::GetInt(LevelKeys::kTotalLevelsUnlocked) < 1) Prefs::SetInt(LevelKeys::kTotalLevelsUnlocked, 1);
    Log::Debug("This is Tut Levelsis Completed");
    GameSave::SaveAll("level");
  }
  if (LevelFlowHooks::PlaySound) {
    LevelFlowHooks::PlaySound("level complete", 1);
    Log::Debug("Complete Panel Sound Calling Here");
  }
  Log::Info(model ? "Level " + std::to_string(model->m_LevelNumber) + " complete." : std::string("Level complete."));
  if (LevelFlowHooks::LevelEvent) LevelFlowHooks::LevelEvent("level_complete", std::to_string(selectedLevel));
  Interstitial("Level_Complete");
}

void GameplayScript_Handler::levelFailedDialoug() {
  Show(failedScreen, true);
  // Stays in force until restartGame or home sets the time scale back to 1.
  Time::SetTimeScale(kPausedTimeScale);
  Log::Info("Level " + std::to_string(selectedLevel) + " failed: the time ran out.");
  if (LevelFlowHooks::LevelEvent) LevelFlowHooks::LevelEvent("level_fail", std::to_string(selectedLevel));
  Interstitial("Level_Failed");
}

void GameplayScript_Handler::AddXP() {
  if (LevelFlowHooks::AddXP) LevelFlowHooks::AddXP(kLevelXP);
}

// Offers more time instead of failing the level at once. The result stays Playing meanwhile, so
// Update accepts V and G while the offer is shown.
void GameplayScript_Handler::OpenExtraTimeOffer() {
  if (levelEnded()) return;
  if (spinnerImage) spinnerImage->SetFillAmount(0);
  // The seconds are cut to a whole number for the text, so 30.9 reads as 30, while VideoRewarded
  // adds the full value.
  if (rewardedAdText)
    rewardedAdText->SetText("Out of time! Watch a video for " +
                            std::to_string(static_cast<int>(timeToBeAlotedAfterRewardedVideo)) + " more seconds (V), or give up (G).");
  Show(rewardedAd, true);
  FreeCursor();
}

void GameplayScript_Handler::WatchVideoForTime() {
  if (levelEnded()) return;
  Ref<GameplayScript_Handler> self(this);
  // The return value tells whether a video could be shown, and the callback tells later whether it
  // was watched. By then this handler may be gone, so the callback tests its Ref first. A video
  // that was not watched changes nothing, and the offer stays open.
  const bool shown = LevelFlowHooks::ShowRewardedVideo && LevelFlowHooks::ShowRewardedVideo([self](bool watched) {
    if (self && watched) self->VideoRewarded();
  });
  if (!shown) {
    if (rewardedAdText) rewardedAdText->SetText(kNoVideoText);
    Log::Info("No rewarded video is available.");
  }
}

// Fails the level by the common path, which also closes the offer, and then hides the timer once
// its stop flags are set.
void GameplayScript_Handler::GiveUp() {
  LevelModel_Handler* model = currentLevelModel.get();
  levelFail_CompleteStatusEvent(false);
  if (model && model->timerScript) model->timerScript->gameObject()->SetActive(false);
}

void GameplayScript_Handler::VideoRewarded() {
  // Checked again because the level may have ended while the video was playing.
  if (levelEnded()) return;
  LevelModel_Handler* model = currentLevelModel.get();
  TimerScript* timer = model ? model->timerScript.get() : nullptr;
  if (!timer) return;
  // Adds to the time left rather than replacing it: 0 left and 30 granted gives 30. Both stop
  // flags are cleared before the countdown starts again.
  timer->time += timeToBeAlotedAfterRewardedVideo;
  timer->stopTimer = timer->stopSpinner = false;
  timer->StartCoundownTimer();
  Show(rewardedAd, false);
  FreeCursor(false);
  if (spinnerImage) spinnerImage->SetFillAmount(0);
}

void GameplayScript_Handler::ObjectiveDialoug() {
  // Without a level there is no text to show, and primaryObjectives stays false so that a later
  // call can still fill it in.
  if (!currentLevelModel) return;
  // The text is filled in once; after that the key shows and hides the dialogue.
  if (primaryObjectives) {
    Show(objDialoug, objDialoug && !objDialoug->activeSelf());
    return;
  }
  primaryObjectives = true;
  Show(objDialoug, true);
  if (objText) objText->SetText(currentLevelModel->primaryObjective);
}

}  // namespace Thornvale
