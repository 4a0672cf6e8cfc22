/*
 * Reads, writes and applies the player's settings, with Prefs as the only state they share.
 * Getters read the store on each call and correct bad values; setters store first, and those with
 * an immediate effect then pass the value to the listener, quality settings, canvas or screen.
 * Volumes are the exception: storing one leaves the mixer as it was until ApplyVolumes is called.
 * Key bindings live in one string, which is parsed for each read and rebuilt for each change.
 */
#include "shell/game_settings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_system.h"
#include "platform/device/quality.h"
#include "platform/device/screen.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/canvas.h"
#include "player/movement/input_manager.h"

namespace Thornvale {
namespace {

// The finite test comes first because std::clamp lets NaN through. A stored 1.4 reads as 1, while
// NaN or infinity reads as 0.5.
float Volume(const char* key) {
  const float v = Prefs::GetFloat(key, GameSettings::kDefaultVolume);
  return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : GameSettings::kDefaultVolume;
}

float Ranged(const char* key, float def, float lo, float hi) {
  const float v = Prefs::GetFloat(key, def);
  return std::isfinite(v) ? std::clamp(v, lo, hi) : def;
}

// Splits at ';' and then at the first '='. An item without '=' or with nothing before it is
// dropped, but "Jump=" is kept with an empty key name, which StoredBindings then judges.
std::vector<std::pair<std::string, std::string>> ParseBindings(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> out;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ';')) {
    const size_t eq = item.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    out.emplace_back(item.substr(0, eq), item.substr(eq + 1));
  }
  return out;
}

}  // namespace

float GameSettings::MusicVolume() { return Volume(kMusicVolume); }
float GameSettings::SfxVolume() { return Volume(kSfxVolume); }
void GameSettings::SetMusicVolume(float v) { Prefs::SetFloat(kMusicVolume, std::clamp(v, 0.f, 1.f)); }
void GameSettings::SetSfxVolume(float v) { Prefs::SetFloat(kSfxVolume, std::clamp(v, 0.f, 1.f)); }

float GameSettings::ToDecibels(float linear) {
  // Written as a negated test so that NaN also ends here instead of reaching log10. Above zero,
  // 0.1 gives -20 dB and 1 gives 0 dB.
  if (!(linear > 0)) return -std::numeric_limits<float>::infinity();
  return 20.f * std::log10(linear);
}

AudioMixer* GameSettings::GameMixer() {
  AudioSystem* audio = AudioSystem::Instance();
  return audio ? audio->mixer().get() : nullptr;
}

bool GameSettings::ApplyVolumes(AudioMixer* mixer) {
  if (!mixer) return false;
  mixer->SetFloat(kMixerMusic, ToDecibels(MusicVolume()));
  mixer->SetFloat(kMixerSfx, ToDecibels(SfxVolume()));
  return true;
}

bool GameSettings::SoundOn() { return Prefs::GetInt(kSoundOn, 1) != 0; }
// Mutes through the listener, so the stored music and effects volumes are untouched and return
// when sound is switched on.
void GameSettings::SetSoundOn(bool on) {
  Prefs::SetInt(kSoundOn, on ? 1 : 0);
  AudioListener::SetVolume(on ? 1.f : 0.f);
}

// The stored flag is inverted: on is written as 0 and off as 1, and both methods must keep to
// that.
bool GameSettings::VibrationOn() { return Prefs::GetInt(kVibrate) == 0; }
void GameSettings::SetVibrationOn(bool on) { Prefs::SetInt(kVibrate, on ? 0 : 1); }

// The choice is spread over three flags, tested from low to high, so the lowest one set wins if a
// store holds several.
int GameSettings::ChosenQuality() {
  if (Prefs::GetInt(kLow) == 1) return 0;
  if (Prefs::GetInt(kMedium) == 1) return 1;
  if (Prefs::GetInt(kHigh) == 1) return 2;
  return -1;
}

void GameSettings::SetQuality(int level) {
  // Clamping first guarantees that exactly one of the three flags is written as 1: a level of 5
  // becomes 2 and sets only the high flag.
  level = std::clamp(level, 0, 2);
  Prefs::SetInt(kLow, level == 0);
  Prefs::SetInt(kMedium, level == 1);
  Prefs::SetInt(kHigh, level == 2);
  QualitySettings::SetQualityLevel(level);
}

float GameSettings::MouseSensitivity() { return Ranged(kSensitivity, kDefaultSensitivity, kMinSensitivity, kMaxSensitivity); }
void GameSettings::SetMouseSensitivity(float v) {
  Prefs::SetFloat(kSensitivity, std::clamp(v, kMinSensitivity, kMaxSensitivity));
}
bool GameSettings::InvertLook() { return Prefs::GetInt(kInvertLook) != 0; }
void GameSettings::SetInvertLook(bool on) { Prefs::SetInt(kInvertLook, on ? 1 : 0); }
float GameSettings::FieldOfView() { return Ranged(kFieldOfView, kDefaultFieldOfView, kMinFieldOfView, kMaxFieldOfView); }
void GameSettings::SetFieldOfView(float degrees) {
  Prefs::SetFloat(kFieldOfView, std::clamp(degrees, kMinFieldOfView, kMaxFieldOfView));
}
float GameSettings::UIScale() { return Ranged(kUIScale, 1.f, Canvas::kMinUIScale, Canvas::kMaxUIScale); }
void GameSettings::SetUIScale(float scale) {
  // Clamped once up front, so the stored scale and the one the canvas gets are the same.
  scale = std::clamp(scale, Canvas::kMinUIScale, Canvas::kMaxUIScale);
  Prefs::SetFloat(kUIScale, scale);
  Canvas::SetUIScale(scale);
}

bool GameSettings::FullScreen() { return Prefs::GetInt(kFullScreen) != 0; }
void GameSettings::SetFullScreen(bool on) {
  Prefs::SetInt(kFullScreen, on ? 1 : 0);
  ApplyDisplay();
}

// Either side out of range discards both: a stored 1920 x 100 comes back as 0 x 0. Callers can
// therefore test one side alone, as ApplyDisplay does.
void GameSettings::WindowSize(int& width, int& height) {
  width = Prefs::GetInt(kWindowWidth);
  height = Prefs::GetInt(kWindowHeight);
  // A size no screen has (a damaged or hand-edited store) is no choice at all.
  if (width < 320 || height < 240 || width > 16384 || height > 16384) width = height = 0;
}

// Stores the size unchecked; the range test is in WindowSize, through which ApplyDisplay reads it
// back.
void GameSettings::SetWindowSize(int width, int height) {
  Prefs::SetInt(kWindowWidth, width);
  Prefs::SetInt(kWindowHeight, height);
  ApplyDisplay();
}

bool GameSettings::VSync() { return Prefs::GetInt(kVSync, 1) != 0; }
void GameSettings::SetVSync(bool on) {
  Prefs::SetInt(kVSync, on ? 1 : 0);
  QualitySettings::SetVSyncCount(on ? 1 : 0);
}

void GameSettings::ApplyDisplay() {
  int w = 0, h = 0;
  WindowSize(w, h);
  // No usable choice means the current size stays, so a change of full screen alone keeps the
  // resolution.
  if (w == 0) {
    w = Screen::width();
    h = Screen::height();
  }
  // The resolution is set only when size or mode differs, so repeated calls do not set the same
  // mode again.
  if (w != Screen::width() || h != Screen::height() || FullScreen() != Screen::fullScreen())
    Screen::SetResolution(w, h, FullScreen());
  QualitySettings::SetVSyncCount(VSync() ? 1 : 0);
}

std::vector<std::pair<std::string, KeyCode>> GameSettings::StoredBindings() {
  std::vector<std::pair<std::string, KeyCode>> out;
  for (const auto& [button, keyName] : ParseBindings(Prefs::GetString(kKeyBindings))) {
    const KeyCode key = KeyCodeFromName(keyName);
    // None is both the answer for an unknown name and a real choice, so the text decides:
    // "Jump=None" is kept as a button without a key, "Jump=Spcae" is skipped.
    if (key == KeyCode::None && keyName != "None") {
      Log::Warning("The stored key '" + keyName + "' for " + button + " is not a key; the default stays.");
      continue;
    }
    out.emplace_back(button, key);
  }
  return out;
}

// Rebuilds the whole string, keeping the order and copying the other entries as text, even those
// whose key name is unknown. Setting Run to LeftShift on "Jump=Space;" gives
// "Jump=Space;Run=LeftShift;".
void GameSettings::SetBinding(const std::string& button, KeyCode key) {
  std::string text;
  bool replaced = false;
  for (auto& [name, keyName] : ParseBindings(Prefs::GetString(kKeyBindings))) {
    if (name == button) {
      keyName = KeyCodeName(key);
      replaced = true;
    }
    text += name + "=" + keyName + ";";
  }
  if (!replaced) text += button + "=" + KeyCodeName(key) + ";";
  Prefs::SetString(kKeyBindings, text);
}

void GameSettings::ResetBindings() { Prefs::DeleteKey(kKeyBindings); }

std::shared_ptr<InputSystem::InputData> GameSettings::WithStoredBindings(const InputSystem::InputData& bindings) {
  // Works on a copy, so the bindings passed in keep their defaults and can be used again after
  // ResetBindings.
  auto out = std::make_shared<InputSystem::InputData>(bindings);
  for (const auto& [button, key] : StoredBindings()) {
    auto it = std::find_if(out->m_Buttons.begin(), out->m_Buttons.end(),
                           [&](const InputSystem::Button& b) { return b.m_ButtonName == button; });
    if (it == out->m_Buttons.end()) {
      Log::Warning("A key is stored for '" + button + "', which the game has no button for.");
      continue;
    }
    // Entries are applied in stored order, so if a button appears twice the later key wins.
    it->m_Key = key;
  }
  return out;
}

void GameSettings::DeleteAllKeepingDeviceSettings() {
  struct Kept {
    enum Type { Int, Float, String };
    Kept(const char* k, Type t) : key(k), type(t) {}
    const char* key;
    Type type;
    int i = 0;
    float f = 0;
    std::string s;
    bool had = false;
  };
  // A new device setting must be added here with the type it is stored as, or the reset loses it.
  Kept kept[] = {{kSoundOn, Kept::Int},      {kSensitivity, Kept::Float}, {kInvertLook, Kept::Int},
                 {kFieldOfView, Kept::Float}, {kUIScale, Kept::Float},     {kFullScreen, Kept::Int},
                 {kWindowWidth, Kept::Int},   {kWindowHeight, Kept::Int},  {kVSync, Kept::Int},
                 {kKeyBindings, Kept::String}, {"Language", Kept::String}};
  for (Kept& k : kept) {
    // Remembering whether the key existed keeps the reset from writing a value for a setting the
    // player never made; such a key stays absent and its getter still gives the default.
    k.had = Prefs::HasKey(k.key);
    if (k.type == Kept::Int) k.i = Prefs::GetInt(k.key);
    if (k.type == Kept::Float) k.f = Prefs::GetFloat(k.key);
    if (k.type == Kept::String) k.s = Prefs::GetString(k.key);
  }
  // Everything to be kept must have been read by now, since this empties the store.
  Prefs::DeleteAll();
  for (const Kept& k : kept) {
    if (!k.had) continue;
    if (k.type == Kept::Int) Prefs::SetInt(k.key, k.i);
    if (k.type == Kept::Float) Prefs::SetFloat(k.key, k.f);
    if (k.type == Kept::String) Prefs::SetString(k.key, k.s);
  }
  Prefs::Save();
}

}  // namespace Thornvale
