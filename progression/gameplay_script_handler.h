#pragma once
// The level flow of the gameplay scene: which level plays (the tutorial until it is done, then
// the stored "SelectedLevel"), its countdown and extra-time offer, pause, the end of the level
// (won or failed, once), the panels that follow, and leaving: restart, next level, home.
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/tasks/task.h"
#include "platform/scene/live_instances.h"

namespace Thornvale {

class GameObject;
class Image;
class LevelModel_Handler;
class NavMeshSurface;
class Text;
struct AsyncOperation;

class GameplayScript_Handler : public Component {
 public:
  enum class Result { Playing, Ending, Won, Failed };

  Ref<GameObject> objDialoug;
  Ref<Text> objText;
  std::vector<Ref<GameObject>> gpButtons;
  Ref<GameObject> loadingScreen;
  float loadingScreenDisplayTime = 1;
  Ref<Image> LoadingImage;
  bool Isloading = false;
  Ref<Text> loading_Text;
  Ref<GameObject> pauseScreen, failedScreen, completeScreen, tutorialCompleteScreen;
  bool isTestingLevel = false;
  int levelno = 1;
  Ref<GameObject> tut_level;
  std::vector<Ref<GameObject>> Levels;  // by level number; entry 0 is unused
  int selectedLevel = 0;
  int unlockedLevel = 0;
  Ref<Text> totalCoinsEarned;
  Ref<Text> timerText;
  Ref<GameObject> rewardedAd;
  Ref<Image> spinnerImage;
  Ref<Text> rewardedAdText;  // says when no video is available
  float timeToBeAlotedAfterRewardedVideo = 60;
  Ref<GameObject> timeBar;
  Ref<GameObject> player;
  std::vector<Ref<GameObject>> environment;  // Env1, Env2, sceneObjects, terrain, gameUiCanvas
  Ref<Text> currentTaskText;  // the HUD line with the task the player is on
  Ref<NavMeshSurface> navigation;  // while it builds, `pathProgressText` says how far
  // Shown only while the navigation mesh is built (seconds on a first start): what is being made
  // and how far it got. Play goes on meanwhile; only the trail and the creatures' walks wait.
  Ref<Text> pathProgressText;
  static constexpr const char* kPathProgress = "Laying the trail... {0}%";
  // Screens opened over the pause panel (the settings): while one is open, and in the frame it
  // closed, Esc and the panel keys are its own.
  std::vector<Ref<GameObject>> screensOverPause;
  // Opens the settings over the pause panel (the pause menu's button and S); unset: no settings.
  std::function<void()> openSettings;

  static GameplayScript_Handler* gsh() { return s_Gsh.get(); }

  static constexpr const char* kNoVideoText = "No video is available right now.";

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  void spawnLevel(int temp);
  LevelModel_Handler* returnLevelModelHandler() const { return currentLevelModel.get(); }
  void displayTimerScript();
  void showButtons();
  void hideButtons();
  void pauseGameDialoug();
  void resumeGameplay();
  void restartGame();
  void home();
  void settingsFromPause();
  void next();
  void levelFail_CompleteStatusEvent(bool temp);
  Task levelFail_CompleteStatus(bool temp);
  void levelCompleteDialoug();
  void levelFailedDialoug();
  void AddXP();
  void VideoRewarded();
  void ObjectiveDialoug();
  void playButtonSound();
  void skipButtonPressed() { playButtonSound(); }
  // The extra-time offer: shown by the countdown; its button asks for a rewarded video.
  void OpenExtraTimeOffer();
  void WatchVideoForTime();
  void GiveUp();

  // The level clamped into the list, with a warning for a stored value outside it.
  int ValidLevel(int stored) const;
  bool levelEnded() const { return m_Result != Result::Playing; }
  Result result() const { return m_Result; }
  static const char* ResultName(Result r);
  bool paused() const { return m_Paused; }
  int lastReward() const { return totalCoins; }
  int numberedLevelCount() const { return static_cast<int>(Levels.size()) - 1; }
  // The time left on a timed level (negative: no countdown).
  float timeLeft() const;

 private:
  Task C_ReloadScene();
  void ReloadNow();
  void Interstitial(const std::string& placement);
  void ScreenView(const std::string& screen);
  void UpdateHudLine();
  // Writes which level the saved place belongs to (a writer of the global save).
  void SaveGame();
  // The next start of a level is at its spawn, whatever was saved.
  void StartFresh();
  void FreeCursor(bool freed = true);

  Ref<LevelModel_Handler> currentLevelModel;
  int totalCoins = 0;
  bool primaryObjectives = false;
  bool m_Paused = false;
  bool m_Leaving = false;
  bool m_OverPauseWasOpen = false;
  bool OverPauseOpen() const;
  Result m_Result = Result::Playing;
  std::string m_HudLine;
  // What the HUD line was last built from: it is built again (a few strings) only when one of
  // these changed, not every frame.
  struct HudLineKey {
    int level = -1, result = -1, taskCount = -1, total = -1, counter = -1, counterTotal = -1;
    const void* task = nullptr;
    bool showCounter = false;
    int navProgress = -1;  // percent while the navigation mesh is built, -1 once it is ready
    bool operator==(const HudLineKey&) const = default;
  };
  HudLineKey m_HudLineKey;
  // Closes the objective dialogue or the teleport map when one is open; true if it did.
  bool CloseOpenPanel();
  static inline Ref<GameplayScript_Handler> s_Gsh;
  LiveInstances<GameplayScript_Handler> m_Live{this};  // for the settings and builders that reach every one
};

}  // namespace Thornvale
