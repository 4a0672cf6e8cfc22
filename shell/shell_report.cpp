/*
 * Gathers the shell's current state into one JSON object, read at the moment of the call.
 * ShellReport asks the scene manager, the preferences and the singleton managers in turn, and
 * nests the object that Settings builds from the settings and the mixer. A manager without an
 * instance leaves its section out, so a reader must test for menuScreen, menuMessage, pause and
 * tutorial first; the scene, consent, settings, profile, music and birdSong keys are there on each
 * call.
 */
#include "shell/shell_report.h"

#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "progression/gameplay_script_handler.h"
#include "shell/game_settings.h"
#include "shell/main_menu_manager.h"
#include "shell/menu_hooks.h"
#include "shell/player_profile.h"
#include "shell/settings_screen.h"
#include "shell/shell_texts.h"
#include "shell/sound_manager.h"
#include "shell/tutorial_manager.h"

namespace Thornvale {
namespace {

JsonValue Settings() {
  JsonValue s = JsonValue::MakeObject();
  // Floats are widened to double as they are, so a volume of 0.8f is reported as
  // 0.800000011920929; compare these numbers with a tolerance.
  s.Set("musicVolume", static_cast<double>(GameSettings::MusicVolume()));
  s.Set("sfxVolume", static_cast<double>(GameSettings::SfxVolume()));
  // Without a mixer, or when it does not answer for a parameter, the decibel key is left out.
  // Reporting the initial 0 of `db` instead would look like a real reading of 0 dB.
  if (AudioMixer* mixer = GameSettings::GameMixer()) {
    float db = 0;
    if (mixer->GetFloat(GameSettings::kMixerMusic, db)) s.Set("mixerMusicDb", static_cast<double>(db));
    if (mixer->GetFloat(GameSettings::kMixerSfx, db)) s.Set("mixerSfxDb", static_cast<double>(db));
  }
  s.Set("soundOn", GameSettings::SoundOn());
  s.Set("vibration", GameSettings::VibrationOn());
  const int quality = GameSettings::ChosenQuality();
  const char* names[] = {"low", "medium", "high"};
  // A negative quality means none was chosen and becomes null; 0, 1 and 2 pick low, medium and
  // high. Both branches are JsonValue so that the conditional has one type.
  s.Set("quality", quality < 0 ? JsonValue(nullptr) : JsonValue(std::string(names[quality])));
  s.Set("mouseSensitivity", static_cast<double>(GameSettings::MouseSensitivity()));
  s.Set("invertLook", GameSettings::InvertLook());
  s.Set("fieldOfView", static_cast<double>(GameSettings::FieldOfView()));
  s.Set("uiScale", static_cast<double>(GameSettings::UIScale()));
  s.Set("fullScreen", GameSettings::FullScreen());
  int w = 0, h = 0;
  GameSettings::WindowSize(w, h);
  JsonValue size = JsonValue::MakeArray();
  size.push_back(w);
  size.push_back(h);
  s.Set("window", std::move(size));
  s.Set("vsync", GameSettings::VSync());
  s.Set("language", ShellTexts::language());
  JsonValue keys = JsonValue::MakeObject();
  for (const auto& [button, key] : GameSettings::StoredBindings()) keys.Set(button, std::string(KeyCodeName(key)));
  s.Set("keys", std::move(keys));
  return s;
}

}  // namespace

JsonValue ShellReport(Scene& scene) {
  JsonValue r = JsonValue::MakeObject();
  const SceneInfo* active = SceneManager::GetActiveScene();
  r.Set("scene", active ? active->name : std::string());
  r.Set("consent", Prefs::GetInt(kPrivacyPolicyKey) == 1);
  if (const MainMenu_Manager* menu = MainMenu_Manager::mmsh()) {
    r.Set("menuScreen", menu->openScreen());
    r.Set("menuMessage", menu->lastMessage());
  }
  if (const GameplayScript_Handler* flow = GameplayScript_Handler::gsh()) {
    JsonValue pause = JsonValue::MakeObject();
    pause.Set("paused", flow->paused());
    const SettingsScreen* settings = scene.FindObjectOfType<SettingsScreen>(true);
    pause.Set("settingsOpen", settings && settings->isOpen());
    r.Set("pause", std::move(pause));
  }
  r.Set("settings", Settings());
  if (const TutorialManager* tutorial = TutorialManager::instance()) {
    JsonValue t = JsonValue::MakeObject();
    t.Set("step", tutorial->lastStep());
    t.Set("hint", tutorial->shownHint());
    // The dialogue manager is looked up on the tutorial manager's own object; without one,
    // dialogueOpen is false rather than absent.
    const DialougeManager* talk = tutorial->GetComponent<DialougeManager>();
    t.Set("dialogueOpen", talk && talk->anyOpen());
    r.Set("tutorial", std::move(t));
  }
  JsonValue profile = JsonValue::MakeObject();
  profile.Set("name", Prefs::GetString(PlayerProfile::kUsernameKey, PlayerProfile::kDefaultName));
  profile.Set("icon", Prefs::GetInt("playerIcon"));
  r.Set("profile", std::move(profile));
  const SoundManager* sound = SoundManager::_SoundManager();
  const AudioSource* music = sound ? sound->musicSource() : nullptr;
  // The clip's name is given when there is a source, it has a clip and it is playing; otherwise
  // null. The tests run in that order, so no null pointer is followed.
  r.Set("music", music && music->clip() && music->isPlaying() ? JsonValue(music->clip()->name()) : JsonValue(nullptr));
  const AudioSource* birds = sound ? sound->birdSource() : nullptr;
  // Stays a number in each case: 0.0 stands for no source, for a stopped one and for one playing
  // at volume 0.
  r.Set("birdSong", birds && birds->isPlaying() ? static_cast<double>(birds->volume()) : 0.0);
  return r;
}

}  // namespace Thornvale
