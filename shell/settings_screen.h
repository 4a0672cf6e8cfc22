#pragma once
// The settings screen, the same in the main menu and in the pause menu: sound (the volume
// sliders on the mixer, sound and vibration), graphics (quality, full screen, resolution, vsync,
// field of view), controls (mouse sensitivity and invert, the keys) and game (interface size,
// language, the privacy consent). Every change is stored at once and applied to what plays.
#include <functional>
#include <string>
#include <vector>

#include "platform/input/key_code.h"
#include "platform/scene/component.h"

namespace Thornvale {

class Button;
class GameObject;
class Scene;
class Slider;
class Text;
class Toggle;
class ToggleGroup;
class Transform;

// The volume sliders: each moves its mixer parameter as it is dragged; the values are shown from
// the store when the screen opens and stored when it closes.
class VolumeSettings : public Component {
 public:
  static constexpr const char* Y_MIXER_MUSIC = "YMusicVolume";
  static constexpr const char* Y_SFX_MUSIC = "YSFXVolume";
  Ref<Slider> y_MusicSlider, y_SFXSlider;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

// The three quality switches, exactly one on once the player chose.
class QualitySetting : public Component {
 public:
  Ref<ToggleGroup> myToggleGroup;
  Ref<Toggle> low, medium, high;

  void Start() override;
  void QualitySettingSet();
};

// Sensitivity, invert and field of view onto the player of the scene, when there is one.
void ApplyPlaySettings(Scene& scene);

class SettingsScreen : public Component {
 public:
  enum class Tab { Audio, Graphics, Controls, Game };
  static SettingsScreen* Build(Transform* canvas);

  // Heard when the screen closes (the menu or the pause panel shows itself again).
  std::function<void()> onClosed;

  void Open();
  void Close();
  bool isOpen() const;
  void ShowTab(Tab tab);
  Tab tab() const { return m_Tab; }
  // Waiting for the key of a button; Esc cancels.
  void StartRebinding(const std::string& button);
  bool rebinding() const { return !m_Rebinding.empty(); }
  // Binds `key` to the button being rebound (what a key press does while waiting).
  void FinishRebinding(KeyCode key);

  void Update() override;

  // The widgets, for tests and the scene's key shortcuts.
  Ref<GameObject> panel;
  Ref<Slider> musicSlider, sfxSlider, sensitivitySlider, fovSlider, uiScaleSlider;
  Ref<Toggle> soundToggle, vibrateToggle, fullScreenToggle, vsyncToggle, invertToggle, consentToggle;
  Ref<Text> resolutionText, languageText, rebindNote;
  std::vector<std::pair<std::string, Ref<Text>>> bindingTexts;

 private:
  void RefreshBindings();
  void StepResolution(int step);
  void StepLanguage(int step);
  void RefreshLanguage();

  Tab m_Tab = Tab::Audio;
  std::vector<Ref<GameObject>> m_Pages;
  std::vector<Ref<Button>> m_TabButtons;
  std::string m_Rebinding;
  long long m_RebindStartFrame = -1;
};

}  // namespace Thornvale
