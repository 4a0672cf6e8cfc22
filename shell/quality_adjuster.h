#pragma once
// Graphics by the device: the quality tier chosen once from the memory it has, and the
// resolution adjuster that records the native screen size and, in play, steps the resolution
// down when the frame rate stays below 20. A quality the player chose in the settings always wins
// over the automatic one.
#include "platform/scene/component.h"

namespace Thornvale {

// The automatic tier for `memoryMb` of device memory. `decided` is false for the one value the
// table leaves alone (7999 MB).
struct QualityTier {
  bool decided = true;
  const char* log = "";
  int anisotropic = 0;   // 0 off, 1 on, 2 forced on
  int textureLimit = 0;  // 0 full, 1 half, 2 quarter resolution
  int qualityLevel = 0;  // the renderer's level: 0 low, 1 medium, 2 high
};
QualityTier TierForMemory(int memoryMb);

class Core_Visual_Settings : public Component {
 public:
  int systemRam = 0;
  bool enableLogs = true;
  void Start() override;
};

class QualitySettingsAdjuster : public Component {
 public:
  enum class SceneType { Mainmenu = 0, Gameplay = 1 };
  SceneType thisSceneType = SceneType::Mainmenu;
  float currentFrameRate = 60;
  // Seconds below 20 frames a second before a step down: long enough that a hitch while a level
  // loads its navigation does not count, short enough that a slow phone is helped within a minute.
  float timerForFPS_Low = 5;
  float updateRate = 1;
  float accum = 0;
  int frames = 0;
  float timeleft = 1;
  int counter = 0;
  float timer = 0;
  float screenWidth = 0, screenHeight = 0;
  int RAM = 0;

  static constexpr const char* kGotOriginals = "GotOriginals";
  static constexpr const char* kOriginalWidth = "OriginalResolutionWidth";
  static constexpr const char* kOriginalHeight = "OriginalResolutionHeight";
  static constexpr const char* kReducedWidth = "ScreenResolutionWidth";
  static constexpr const char* kReducedHeight = "ScreenResolutionHeight";
  static constexpr const char* kCounter = "ScreenResolutionCounter";

  void Awake() override;
  void Start() override;
  void Update() override;

  void UseOptimalResolution();
  void UseOriginalResolution();
  void QualityChange();
  // One step down (0.9, 0.8, 0.7 of the native size); nothing past the third.
  void ReduceResolution();

 private:
  // Whether the screen's size is the adjuster's to change: on a phone, or full screen on a
  // desktop; a window the player sized is left alone.
  static bool OwnsTheScreen();
  static void Apply(int width, int height);
};

}  // namespace Thornvale
