/*
 * Picks a renderer level from the device's memory at start and lowers the screen resolution in
 * play when frames come too slowly. Both Start methods turn megabytes into a level and pass it to
 * ApplyAutomatic, which gives way to what the player stored. The adjuster's Awake records the
 * native size, which ReduceResolution later scales, and Update measures the frame rate that
 * triggers a step. The sizes live in Prefs, so a reduction made in one gameplay scene is applied
 * again in the next, while a menu scene goes back to the native size.
 */
#include "shell/quality_adjuster.h"

#include <cmath>

#include "platform/device/application.h"
#include "platform/device/quality.h"
#include "platform/device/screen.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/time/time.h"
#include "shell/game_settings.h"

namespace Thornvale {
namespace {

// Applies the automatic level unless the player chose one, and vsync unless the player did.
void ApplyAutomatic(int level, bool vsyncOff) {
  // A negative ChosenQuality means the player has picked no level, so the automatic one may be
  // set.
  if (GameSettings::ChosenQuality() < 0) QualitySettings::SetQualityLevel(level);
  // A stored vsync choice is applied again here whatever vsyncOff says; the flag counts just when
  // the key is absent.
  if (Prefs::HasKey(GameSettings::kVSync))
    QualitySettings::SetVSyncCount(GameSettings::VSync() ? 1 : 0);
  else if (vsyncOff)
    QualitySettings::SetVSyncCount(0);
}

}  // namespace

// The tests run upwards and each bound is exclusive, so 4000 MB is already medium and 6144 MB
// falls to the third line, level 2. The equality test must stay before the last return, or 7999
// would get a tier.
QualityTier TierForMemory(int mb) {
  if (mb < 4000) return {true, "Low Graphics ", 0, 2, 0};
  if (mb < 6000) return {true, "Medium Graphics ", 1, 1, 1};
  if (mb < 7999) return {true, "High Graphics ", 2, 0, 2};
  if (mb == 7999) return {false, "", 0, 0, 2};
  return {true, "Very High Graphics ", 2, 0, 2};
}

void Core_Visual_Settings::Start() {
  systemRam = SystemInfo::systemMemorySize();
  const QualityTier tier = TierForMemory(systemRam);
  // An undecided tier leaves both the quality level and vsync as they were.
  if (tier.decided) {
    Log::Debug(tier.log);
    ApplyAutomatic(tier.qualityLevel, true);
  }
  // Comes after the tier line, so that line is logged before the terminal output is turned off.
  if (!enableLogs) Log::SetTerminalEnabled(false);
}

bool QualitySettingsAdjuster::OwnsTheScreen() { return Application::isMobilePlatform() || Screen::fullScreen(); }

void QualitySettingsAdjuster::Apply(int width, int height) {
  // Refuses a size with a side below 1, such as a zero read from the store, before it reaches the
  // screen.
  if (width < 1 || height < 1) return;
  Screen::SetResolution(width, height, Screen::fullScreen());
}

void QualitySettingsAdjuster::Awake() {
  // A phone plays full screen; a desktop keeps the player's choice of window or full screen.
  if (Application::isMobilePlatform()) Screen::SetFullScreen(true);
  // The native size is taken from the display once and then read back from the store, so later
  // steps scale the same base even when an earlier run left the screen reduced.
  if (Prefs::HasKey(kGotOriginals)) {
    screenWidth = static_cast<float>(Prefs::GetInt(kOriginalWidth));
    screenHeight = static_cast<float>(Prefs::GetInt(kOriginalHeight));
  } else {
    const Resolution native = Screen::currentResolution();
    screenWidth = static_cast<float>(native.width);
    screenHeight = static_cast<float>(native.height);
    Prefs::SetInt(kOriginalWidth, native.width);
    Prefs::SetInt(kOriginalHeight, native.height);
    Prefs::SetInt(kGotOriginals, 1);
  }
  if (thisSceneType == SceneType::Gameplay) {
    // The width key alone tells that a reduction is stored; ReduceResolution writes both sides
    // together.
    if (Prefs::HasKey(kReducedWidth) && OwnsTheScreen()) Apply(Prefs::GetInt(kReducedWidth), Prefs::GetInt(kReducedHeight));
    counter = Prefs::GetInt(kCounter);
  } else if (Prefs::HasKey(kGotOriginals) && OwnsTheScreen()) {
    Apply(static_cast<int>(screenWidth), static_cast<int>(screenHeight));
  }
}

void QualitySettingsAdjuster::Start() {
  RAM = SystemInfo::systemMemorySize();
  int level = 0;
  const char* line = "";
  // Five levels by device kind; the renderer has three (low, medium, high).
  if (!Application::isMobilePlatform()) {
    if (RAM <= 2048) level = 0, line = "Graphic Quality is Low";
    else if (RAM <= 4096) level = 1, line = "Graphic Quality is Medium";
    else if (RAM <= 6144) level = 2, line = "Graphic Quality is High";
    else level = 2, line = "Graphic Quality is VeryHigh";
  } else {
    if (RAM <= 2048) level = 0, line = "Graphic Quality is Low";
    else if (RAM <= 4096) level = 1, line = "Graphic Quality is Medium";
    else level = 2, line = RAM <= 6144 ? "Graphic Quality is High" : "Graphic Quality is VeryHigh";
  }
  // These bounds differ from TierForMemory: 5000 MB is level 1 there and level 2 here. If both
  // components are in a scene, the Start that runs later sets the level.
  Log::Debug(line);
  ApplyAutomatic(level, true);
  if (Engine::targetFrameRate() != 60) Engine::SetTargetFrameRate(60);
}

void QualitySettingsAdjuster::Update() {
  // Real frames per real second: the pause slows game time a hundredfold, and measured in game
  // time a paused game read as a frame rate below 1 and lost resolution while it waited.
  const float dt = Time::unscaledDeltaTime();
  // A frame without elapsed time would divide by zero below.
  if (dt <= 0) return;
  timeleft -= dt;
  accum += 1.f / dt;
  ++frames;
  if (timeleft <= 0) {
    // The mean of the single frames' rates over the window: ten frames of 0.1 s add 10 each, and
    // 100 / 10 gives 10. The value then stands until the next window ends.
    currentFrameRate = accum / static_cast<float>(frames);
    timeleft = 1.f / updateRate;
    accum = 0;
    frames = 0;
  }
  if (thisSceneType != SceneType::Gameplay || currentFrameRate >= 20) return;
  // Slow time adds up and is not cleared when the rate recovers, so 3 s now and 2 s later reach
  // the default 5 s together.
  timer += dt;
  if (timer >= timerForFPS_Low) {
    timer = 0;
    if (counter <= 3) ReduceResolution();
  }
}

void QualitySettingsAdjuster::ReduceResolution() {
  static constexpr float kFactors[] = {0.9f, 0.8f, 0.7f};
  if (counter < 0 || counter > 2) return;
  if (!OwnsTheScreen()) return;
  const float f = kFactors[counter];
  // Each factor applies to the native size, not to the last reduced one: 1920 x 1080 gives 1728 x
  // 972, then 1536 x 864, then 1344 x 756.
  const int w = static_cast<int>(std::floor(screenWidth * f)), h = static_cast<int>(std::floor(screenHeight * f));
  Apply(w, h);
  Prefs::SetInt(kReducedWidth, w);
  Prefs::SetInt(kReducedHeight, h);
  if (counter == 0) {
    counter = 1;
    Prefs::SetInt(kCounter, 1);
  } else {
    Prefs::SetInt(kCounter, counter);
    ++counter;
  }
}

void QualitySettingsAdjuster::UseOptimalResolution() {
  if (Prefs::HasKey(kReducedWidth)) Apply(Prefs::GetInt(kReducedWidth), Prefs::GetInt(kReducedHeight));
}

void QualitySettingsAdjuster::UseOriginalResolution() {
  // Leaves the stored reduction in place, unlike QualityChange, so a later gameplay scene applies
  // it again.
  if (Prefs::HasKey(kGotOriginals)) Apply(Prefs::GetInt(kOriginalWidth), Prefs::GetInt(kOriginalHeight));
}

void QualitySettingsAdjuster::QualityChange() {
  if (Prefs::HasKey(kGotOriginals)) {
    Apply(Prefs::GetInt(kOriginalWidth), Prefs::GetInt(kOriginalHeight));
    // Removing the width is enough to forget the reduction, since the readers test that key before
    // they use the height.
    Prefs::DeleteKey(kReducedWidth);
    Prefs::DeleteKey(kCounter);
  }
  counter = 0;
  timer = 0;
}

}  // namespace Thornvale
