#pragma once
// The player's settings, kept in the store: what the menus have always kept (volumes, vibration,
// graphics quality) and what players expect of a game on desktop and phone (keys, mouse, view,
// interface size, display, language). Reading a setting never fails: a missing or out-of-range
// value reads as its default. Applying them is done here too, so the menu, the pause menu and
// the start of the game agree.
#include <memory>
#include <string>
#include <vector>

#include "platform/input/key_code.h"

namespace Thornvale {

class AudioMixer;
namespace InputSystem {
struct InputData;
}

struct GameSettings {
  // Keys the menus have always stored under these names.
  static constexpr const char* kMusicVolume = "musicVolume";
  static constexpr const char* kSfxVolume = "sfxVolume";
  static constexpr const char* kVibrate = "vibrate";  // 1 = vibration off
  static constexpr const char* kLow = "low";
  static constexpr const char* kMedium = "medium";
  static constexpr const char* kHigh = "high";
  // The mixer's exposed parameters.
  static constexpr const char* kMixerMusic = "YMusicVolume";
  static constexpr const char* kMixerSfx = "YSFXVolume";
  static constexpr float kDefaultVolume = 0.5f;

  // Settings of this device rather than of a game: a new game keeps them.
  static constexpr const char* kSoundOn = "SoundOn";
  static constexpr const char* kSensitivity = "MouseSensitivity";
  static constexpr const char* kInvertLook = "InvertLook";
  static constexpr const char* kFieldOfView = "FieldOfView";
  static constexpr const char* kUIScale = "UIScale";
  static constexpr const char* kFullScreen = "FullScreen";
  static constexpr const char* kWindowWidth = "WindowWidth";
  static constexpr const char* kWindowHeight = "WindowHeight";
  static constexpr const char* kVSync = "VSync";
  static constexpr const char* kKeyBindings = "KeyBindings";  // "Jump=Space;Run=LeftShift"

  static constexpr float kMinSensitivity = 0.5f, kMaxSensitivity = 15.f, kDefaultSensitivity = 5.f;
  static constexpr float kMinFieldOfView = 50.f, kMaxFieldOfView = 90.f, kDefaultFieldOfView = 60.f;

  // Volumes 0..1 (the sliders' values) and their mixer level: 20 x log10(v) dB, so 0.5 is about
  // -6.02 dB and 0 is negative infinity, which the mixer takes as its minimum.
  static float MusicVolume();
  static float SfxVolume();
  static void SetMusicVolume(float v);
  static void SetSfxVolume(float v);
  static float ToDecibels(float linear);
  // Sets both exposed parameters from the stored volumes; false when there is no mixer.
  static bool ApplyVolumes(AudioMixer* mixer);
  static AudioMixer* GameMixer();

  static bool SoundOn();
  static void SetSoundOn(bool on);  // and the listener's volume (0 or 1)
  static bool VibrationOn();
  static void SetVibrationOn(bool on);

  // Graphics quality: 0 low, 1 medium, 2 high; -1 when the player never chose.
  static int ChosenQuality();
  static void SetQuality(int level);

  static float MouseSensitivity();
  static void SetMouseSensitivity(float v);
  static bool InvertLook();
  static void SetInvertLook(bool on);
  static float FieldOfView();
  static void SetFieldOfView(float degrees);
  static float UIScale();
  static void SetUIScale(float scale);

  static bool FullScreen();
  static void SetFullScreen(bool on);
  // The chosen window size; 0 x 0 when none was chosen.
  static void WindowSize(int& width, int& height);
  static void SetWindowSize(int width, int height);
  static bool VSync();
  static void SetVSync(bool on);
  // Full screen, the chosen size and vsync onto the screen.
  static void ApplyDisplay();

  // Key bindings: the stored choices over the bindings asset. A stored name that is not a key,
  // or a button the asset does not have, is left out with a warning.
  static std::vector<std::pair<std::string, KeyCode>> StoredBindings();
  static void SetBinding(const std::string& button, KeyCode key);
  static void ResetBindings();
  static std::shared_ptr<InputSystem::InputData> WithStoredBindings(const InputSystem::InputData& bindings);

  // The main menu's reset: every key of the game is deleted, as a new game must start clean;
  // the settings of the device above (not the menus' volumes and quality) are written back.
  static void DeleteAllKeepingDeviceSettings();
};

}  // namespace Thornvale
