/*
 * Builds the settings panel in code and carries each change from its control to the stored
 * settings and the running game. Build makes four pages whose callbacks write through
 * GameSettings; ApplyPlaySettings then pushes look, field of view and key bindings into the
 * players of the scene. Switches and choices are saved at once, while sliders are saved when the
 * screen closes, and the volumes pass through VolumeSettings when their page is hidden. Changing a
 * key takes two steps: StartRebinding marks the button as waiting, and Update hands the next key
 * pressed to FinishRebinding.
 */
#include "shell/settings_screen.h"

#include <algorithm>
#include <cmath>

#include "core/player_event_handler.h"
#include "platform/audio/audio_mixer.h"
#include "platform/device/application.h"
#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/live_instances.h"
#include "platform/scene/scene.h"
#include "platform/time/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "player/equipment/fp_manager.h"
#include "player/movement/input_manager.h"
#include "player/movement/mouse_look.h"
#include "shell/game_settings.h"
#include "shell/menu_hooks.h"
#include "shell/quality_adjuster.h"
#include "shell/shell_texts.h"
#include "shell/shell_ui.h"
#include "shell/splash.h"

namespace Thornvale {
namespace {

using namespace ShellUI;

// Writes the store out. The setters called before it change the values, so it belongs after them.
void StoreNow() { Prefs::Save(); }

// Rounds to the nearest whole percent: 0.756 shows as 76%, where a plain cast would cut it to 75%.
std::string Percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100))) + "%"; }

}  // namespace

// --- Volume sliders --------------------------------------------------------------------------

void VolumeSettings::Awake() {
  Ref<VolumeSettings> self(this);
  // Dragging changes the mixer at once so the player hears it, but stores nothing; OnDisable does
  // that. A slider not yet set when this runs gets no listener.
  if (Slider* music = y_MusicSlider.get())
    music->onValueChanged.AddListener([](float v) {
      if (AudioMixer* mixer = GameSettings::GameMixer()) mixer->SetFloat(Y_MIXER_MUSIC, GameSettings::ToDecibels(v));
    });
  if (Slider* sfx = y_SFXSlider.get())
    sfx->onValueChanged.AddListener([](float v) {
      if (AudioMixer* mixer = GameSettings::GameMixer()) mixer->SetFloat(Y_SFX_MUSIC, GameSettings::ToDecibels(v));
    });
}

void VolumeSettings::OnEnable() {
  // Set without notifying, so showing the stored volume does not run the listeners and write the
  // mixer again.
  if (y_MusicSlider) y_MusicSlider->SetValueWithoutNotify(GameSettings::MusicVolume());
  if (y_SFXSlider) y_SFXSlider->SetValueWithoutNotify(GameSettings::SfxVolume());
}

void VolumeSettings::OnDisable() {
  // Runs when the page is hidden, by a change of tab or by closing the screen, and stores where
  // the sliders stand. One save then covers a whole drag instead of one for each movement.
  if (y_MusicSlider) GameSettings::SetMusicVolume(y_MusicSlider->value());
  if (y_SFXSlider) GameSettings::SetSfxVolume(y_SFXSlider->value());
  StoreNow();
}

// --- Quality ---------------------------------------------------------------------------------

void QualitySetting::Start() {
  const int chosen = GameSettings::ChosenQuality();
  Toggle* toggles[] = {low.get(), medium.get(), high.get()};
  // With no stored choice the index is negative and no toggle is lit, which tells the player that
  // the automatic level is in use. Lighting the toggle without notifying keeps this from being
  // stored as a new choice.
  if (chosen >= 0 && toggles[chosen]) toggles[chosen]->SetIsOnWithoutNotify(true);
}

void QualitySetting::QualitySettingSet() {
  Toggle* toggles[] = {low.get(), medium.get(), high.get()};
  // The position in the array is the quality level, 0 low to 2 high, so the order of the toggles
  // matters. The first one that is on wins, and with none on nothing is stored.
  for (int i = 0; i < 3; ++i)
    if (toggles[i] && toggles[i]->isOn()) {
      // The choice sets the renderer's quality level; play keeps asking for 60 frames a second.
      GameSettings::SetQuality(i);
      StoreNow();
      return;
    }
}

// --- Play settings ---------------------------------------------------------------------------

void ApplyPlaySettings(Scene& scene) {
  // Each type keeps its own list: no walk of the whole scene for the player or two it holds.
  const float sensitivity = GameSettings::MouseSensitivity();
  const bool invert = GameSettings::InvertLook();
  LiveInstances<MouseLook>::ForEachIn(scene, [&](MouseLook* look) {
    look->m_Sensitivity = sensitivity;
    look->m_Invert = invert;
  });
  // The field of view goes to two places: the value a first-person manager treats as normal, and
  // the camera that is drawing now.
  const float fov = GameSettings::FieldOfView();
  bool anyFirstPerson = false;
  LiveInstances<FPManager>::ForEachIn(scene, [&](FPManager* fp) {
    anyFirstPerson = true;
    fp->m_NormalFOV = fov;
    PlayerEventHandler* hub = fp->GetComponentInParent<PlayerEventHandler>();
    // While the player aims, the camera is left as it is and just the normal value changes. A
    // manager with no event handler above it counts as not aiming.
    if (fp->m_WorldCamera && !(hub && hub->Aim.Active)) fp->m_WorldCamera->fieldOfView = fov;
  });
  // A scene without a first-person manager, such as a menu, shows the change on its tagged main
  // camera instead.
  if (!anyFirstPerson)
    if (GameObject* camera = scene.FindWithTag("MainCamera"))
      if (auto* cam = camera->GetComponent<Camera>()) cam->fieldOfView = fov;
  LiveInstances<InputSystem::InputManager>::ForEachIn(scene, [](InputSystem::InputManager* manager) {
    // The bindings are built afresh from the default asset plus the stored changes, so a key reset
    // to its default returns too. A manager that holds no input data is left without.
    if (manager->m_InputData) manager->m_InputData = GameSettings::WithStoredBindings(*InputSystem::InputData::LoadDefault());
  });
}

// --- The screen ------------------------------------------------------------------------------

namespace {

constexpr float kRowLabelX = -430, kControlX = 250, kFirstRowY = 150, kRowStep = 90;
constexpr Vector2 kPanelSize{1500, 940};

// Rows count downwards from 0 around the page's centre: row 0 is at 150 and row 4 at 150 - 4 * 90
// = -210.
float RowY(int row) { return kFirstRowY - row * kRowStep; }

GameObject* Page(Transform* box, const char* name) {
  GameObject* page = Child(box, name);
  // The page is smaller than the panel, 1420 by 680, and sits 40 lower, which leaves room for the
  // title and tabs above and the Back button below.
  RectTransform::Place(page, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {kPanelSize.x - 80, kPanelSize.y - 260});
  return page;
}

void RowLabel(Transform* page, int row, const std::string& text) {
  PlacedLabel(page, "Label", text, kBodyFont, TextAnchor::MiddleLeft, {0.5f, 0.5f}, {kRowLabelX, RowY(row)}, {520, 70});
}

// A slider with its value shown at its right end.
Slider* SliderRow(Transform* page, int row, const std::string& label, float min, float max, float value,
                  std::function<std::string(float)> show, std::function<void(float)> onChange) {
  RowLabel(page, row, label);
  Text* readout = PlacedLabel(page, "Value", show(value), kBodyFont, TextAnchor::MiddleLeft, {0.5f, 0.5f},
                              {kControlX + 390, RowY(row)}, {180, 70}, kGold);
  // The callback keeps a Ref instead of the bare pointer, so it can test whether the label still
  // exists before writing to it.
  Ref<Text> out(readout);
  return MakeSlider(page, label, {0.5f, 0.5f}, {kControlX, RowY(row)}, 520, min, max, value,
                    [out, show, onChange](float v) {
                      // The readout changes first, then the setting, on each movement of the
                      // slider.
                      if (out) out->SetText(show(v));
                      onChange(v);
                    });
}

Toggle* SwitchRow(Transform* page, int row, const std::string& label, bool on, std::function<void(bool)> onChange) {
  RowLabel(page, row, label);
  return MakeSwitch(page, label, {0.5f, 0.5f}, {kControlX - 228, RowY(row)}, on, std::move(onChange));
}

// A value with "<" and ">" beside it.
Text* ChoiceRow(Transform* page, int row, const std::string& label, std::function<void(int)> step) {
  RowLabel(page, row, label);
  MakeButton(page, label + " <", "<", {0.5f, 0.5f}, {kControlX - 220, RowY(row)}, {80, 70}, [step] { step(-1); },
             Style::Secondary);
  MakeButton(page, label + " >", ">", {0.5f, 0.5f}, {kControlX + 220, RowY(row)}, {80, 70}, [step] { step(1); },
             Style::Secondary);
  // The value starts blank; the caller keeps the returned label and fills it through its own
  // refresh or step method.
  return PlacedLabel(page, "Value", "", kBodyFont, TextAnchor::MiddleCenter, {0.5f, 0.5f}, {kControlX, RowY(row)},
                     {340, 70}, kGold);
}

std::vector<Resolution> Choices() {
  std::vector<Resolution> list = Screen::resolutions();
  // Without a display to ask, the common sizes of a 16:9 screen.
  if (list.empty()) list = {{1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}};
  // Ordered by area so that one step in StepResolution means the next larger or smaller size.
  std::sort(list.begin(), list.end(), [](const Resolution& a, const Resolution& b) {
    return a.width * a.height < b.width * b.height;
  });
  // A display may list one size several times, for instance once per refresh rate. Equal sizes
  // would make a press of the arrow seem to do nothing.
  list.erase(std::unique(list.begin(), list.end(),
                         [](const Resolution& a, const Resolution& b) { return a.width == b.width && a.height == b.height; }),
             list.end());
  return list;
}

std::string SizeText(int w, int h) { return std::to_string(w) + " x " + std::to_string(h); }

}  // namespace

SettingsScreen* SettingsScreen::Build(Transform* canvas) {
  Panel p = MakePanel(canvas, "Settings", Tr("settings.title"), "", kPanelSize);
  auto* screen = p.root->AddComponent<SettingsScreen>();
  screen->panel = p.root;
  // The callbacks below capture this Ref and test it, since a control may call them after the
  // screen is gone.
  Ref<SettingsScreen> self(screen);

  const char* tabs[] = {"settings.tab.audio", "settings.tab.graphics", "settings.tab.controls", "settings.tab.game"};
  // The index is cast to Tab, so this list, the enum and m_Pages must keep the same order. The
  // buttons stand 320 apart, at -480, -160, 160 and 480.
  for (int i = 0; i < 4; ++i)
    screen->m_TabButtons.push_back(MakeButton(p.box, tabs[i], Tr(tabs[i]), {0.5f, 1}, {-480.f + i * 320.f, -200},
                                              {300, 70}, [self, i] { if (self) self->ShowTab(static_cast<Tab>(i)); },
                                              Style::Secondary));

  // Sound.
  GameObject* audio = Page(p.box, "Sound Page");
  Transform* a = audio->transform();
  // The volume sliders get an empty change callback because VolumeSettings, added below, does the
  // listening and the storing.
  screen->musicSlider = SliderRow(a, 0, Tr("settings.music"), 0, 1, GameSettings::MusicVolume(), Percent, [](float) {});
  screen->sfxSlider = SliderRow(a, 1, Tr("settings.sfx"), 0, 1, GameSettings::SfxVolume(), Percent, [](float) {});
  auto* volumes = audio->AddComponent<VolumeSettings>();
  volumes->y_MusicSlider = screen->musicSlider;
  volumes->y_SFXSlider = screen->sfxSlider;
  screen->soundToggle = SwitchRow(a, 2, Tr("settings.sound"), GameSettings::SoundOn(), [](bool on) {
    GameSettings::SetSoundOn(on);
    StoreNow();
  });
  screen->vibrateToggle = SwitchRow(a, 3, Tr("settings.vibration"), GameSettings::VibrationOn(), [](bool on) {
    GameSettings::SetVibrationOn(on);
    StoreNow();
  });

  // Graphics.
  GameObject* graphics = Page(p.box, "Graphics Page");
  Transform* g = graphics->transform();
  RowLabel(g, 0, Tr("settings.quality"));
  auto* quality = graphics->AddComponent<QualitySetting>();
  quality->myToggleGroup = graphics->AddComponent<ToggleGroup>();
  const char* levels[] = {"settings.quality.low", "settings.quality.medium", "settings.quality.high"};
  Ref<QualitySetting> q(quality);
  for (int i = 0; i < 3; ++i) {
    // Turning one toggle on turns its neighbour in the group off, and both report it. Acting on
    // the one that went on stores the choice once. All three are made off; QualitySetting::Start
    // lights the stored one.
    Toggle* t = MakeSwitch(g, levels[i], {0.5f, 0.5f}, {kControlX - 228 + i * 200.f, RowY(0)}, false,
                           [q](bool on) { if (on && q) q->QualitySettingSet(); });
    t->SetGroup(quality->myToggleGroup.get());
    PlacedLabel(g, "Quality Name", Tr(levels[i]), kSmallFont, TextAnchor::MiddleLeft, {0.5f, 0.5f},
                {kControlX - 228 + i * 200.f + 100, RowY(0)}, {120, 60});
    (i == 0 ? quality->low : i == 1 ? quality->medium : quality->high) = t;
  }
  screen->fullScreenToggle = SwitchRow(g, 1, Tr("settings.fullscreen"), GameSettings::FullScreen(), [](bool on) {
    GameSettings::SetFullScreen(on);
    StoreNow();
  });
  screen->resolutionText = ChoiceRow(g, 2, Tr("settings.resolution"), [self](int step) { if (self) self->StepResolution(step); });
  screen->vsyncToggle = SwitchRow(g, 3, Tr("settings.vsync"), GameSettings::VSync(), [](bool on) {
    GameSettings::SetVSync(on);
    StoreNow();
  });
  screen->fovSlider = SliderRow(
      g, 4, Tr("settings.fov"), GameSettings::kMinFieldOfView, GameSettings::kMaxFieldOfView, GameSettings::FieldOfView(),
      [](float v) { return std::to_string(static_cast<int>(std::lround(v))) + "\xC2\xB0"; },
      [self](float v) {
        // Applied to the scene during the drag so the view follows the slider; the write to disk
        // waits for Close.
        GameSettings::SetFieldOfView(v);
        if (self) ApplyPlaySettings(*self->scene());
      });
  screen->fovSlider->wholeNumbers = true;
  // Back to the screen's own size after the adjuster stepped it down for a slow device.
  MakeButton(g, "Native resolution", Tr("settings.native"), {0.5f, 0.5f}, {kControlX + 370, RowY(2)}, {200, 64}, [self] {
    if (!self) return;
    // Each adjuster returns to the native size and forgets its stored reduction. The save follows
    // so the removed keys stay removed, and the step of 0 just refreshes the text.
    for (QualitySettingsAdjuster* adjuster : self->scene()->FindObjectsOfType<QualitySettingsAdjuster>()) adjuster->QualityChange();
    StoreNow();
    self->StepResolution(0);
  }, Style::Secondary);

  // Controls.
  GameObject* controls = Page(p.box, "Controls Page");
  Transform* c = controls->transform();
  screen->sensitivitySlider = SliderRow(
      c, 0, Tr("settings.sensitivity"), GameSettings::kMinSensitivity, GameSettings::kMaxSensitivity,
      GameSettings::MouseSensitivity(),
      [](float v) {
        // Rounding to whole tenths first lets the carry come out right: 0.96 becomes 10 tenths and
        // shows as 1.0, and 2.54 shows as 2.5.
        const int tenths = static_cast<int>(std::lround(v * 10));
        return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
      },
      [self](float v) {
        GameSettings::SetMouseSensitivity(v);
        if (self) ApplyPlaySettings(*self->scene());
      });
  screen->invertToggle = SwitchRow(c, 1, Tr("settings.invert"), GameSettings::InvertLook(), [self](bool on) {
    GameSettings::SetInvertLook(on);
    StoreNow();
    if (self) ApplyPlaySettings(*self->scene());
  });
  // The buttons of the bindings asset, two columns of key buttons.
  std::shared_ptr<const InputSystem::InputData> bindings = InputSystem::InputData::LoadDefault();
  for (size_t i = 0; i < bindings->m_Buttons.size(); ++i) {
    // Copied out of the asset because the button's callback uses the name long after the loop.
    const std::string name = bindings->m_Buttons[i].m_ButtonName;
    // Even entries go left and odd ones right, with a new line every two: entry 3 is in the right
    // column at -30 - 66 = -96.
    const float x = i % 2 == 0 ? -340.f : 340.f, y = -30 - static_cast<float>(i / 2) * 66.f;
    PlacedLabel(c, "Binding", name, kSmallFont, TextAnchor::MiddleLeft, {0.5f, 0.5f}, {x - 120, y}, {300, 56});
    Button* key = MakeButton(c, "Key " + name, "", {0.5f, 0.5f}, {x + 170, y}, {240, 56},
                             [self, name] { if (self) self->StartRebinding(name); }, Style::Secondary);
    // The name is kept beside the caption so RefreshBindings can match each button to its key.
    screen->bindingTexts.emplace_back(name, Caption(key));
  }
  MakeButton(c, "Default keys", Tr("settings.reset_keys"), {0.5f, 0}, {-400, 20}, {300, 60}, [self] {
    // The stored changes are cleared first; the captions and the players then read the defaults
    // back.
    GameSettings::ResetBindings();
    StoreNow();
    if (self) {
      self->RefreshBindings();
      ApplyPlaySettings(*self->scene());
    }
  }, Style::Secondary);
  screen->rebindNote = PlacedLabel(c, "Rebind Note", "", kSmallFont, TextAnchor::MiddleLeft, {0.5f, 0}, {200, 20},
                                   {760, 60}, kGold);

  // Game.
  GameObject* game = Page(p.box, "Game Page");
  Transform* gm = game->transform();
  screen->uiScaleSlider = SliderRow(gm, 0, Tr("settings.ui_scale"), Canvas::kMinUIScale, Canvas::kMaxUIScale,
                                    GameSettings::UIScale(), Percent, [](float v) { GameSettings::SetUIScale(v); });
  screen->languageText = ChoiceRow(gm, 1, Tr("settings.language"), [self](int step) { if (self) self->StepLanguage(step); });
  screen->consentToggle = SwitchRow(gm, 2, Tr("settings.consent"), Prefs::GetInt(kPrivacyPolicyKey) == 1, [](bool on) {
    // Stored and saved before the hook is told, so a listener that reads the key itself finds the
    // new answer. Any value other than 1 counts as not given.
    Prefs::SetInt(kPrivacyPolicyKey, on ? 1 : 0);
    StoreNow();
    if (MenuHooks::ConsentChanged) MenuHooks::ConsentChanged(on);
  });
  MakeButton(gm, "Privacy policy", Tr("settings.policy"), {0.5f, 0.5f}, {kControlX, RowY(3)}, {400, 70}, [] {
    Application::OpenURL(PolicyManager::kDefaultURL);
  }, Style::Secondary);

  MakeButton(p.box, "Back", Tr("common.back"), {0.5f, 0}, {0, 70}, {340, 80}, [self] { if (self) self->Close(); });

  // Every page was built active or not as it came; ShowTab now leaves one of them on. The calls
  // after it fill the captions that were made blank, and the step of 0 stores nothing.
  screen->m_Pages = {audio, graphics, controls, game};
  screen->ShowTab(Tab::Audio);
  screen->RefreshBindings();
  screen->StepResolution(0);
  screen->RefreshLanguage();
  return screen;
}

void SettingsScreen::Open() {
  if (!panel) return;
  // What another screen changed meanwhile (the consent from the splash, a key from the store).
  if (consentToggle) consentToggle->SetIsOnWithoutNotify(Prefs::GetInt(kPrivacyPolicyKey) == 1);
  // Captions are refreshed before the panel appears, which also replaces the dots left by a wait
  // for a key that closing cut short.
  RefreshBindings();
  panel->SetActive(true);
  if (MenuHooks::ScreenView) MenuHooks::ScreenView("Settings");
}

void SettingsScreen::Close() {
  // A second call finds the panel inactive and returns, so onClosed runs once for each closing.
  if (!panel || !panel->activeSelf()) return;
  // Ends a wait for a key; otherwise the first key pressed after reopening would be bound.
  m_Rebinding.clear();
  // Hiding the panel comes before the save because it makes a visible sound page store its
  // volumes. The owner is told last, when everything is written.
  panel->SetActive(false);
  StoreNow();
  if (onClosed) onClosed();
}

// Asks for the whole hierarchy, so a panel under a hidden canvas counts as closed and Update
// ignores its keys.
bool SettingsScreen::isOpen() const { return panel && panel->activeInHierarchy(); }

void SettingsScreen::ShowTab(Tab tab) {
  m_Tab = tab;
  for (size_t i = 0; i < m_Pages.size(); ++i)
    if (m_Pages[i]) m_Pages[i]->SetActive(static_cast<int>(i) == static_cast<int>(tab));
  for (size_t i = 0; i < m_TabButtons.size(); ++i)
    if (Button* b = m_TabButtons[i].get()) {
      const bool current = static_cast<int>(i) == static_cast<int>(tab);
      b->colors.normalColor = current ? Color{0.2f, 0.42f, 0.22f, 1} : Color{0.22f, 0.24f, 0.23f, 1};
      // Changing the colour set does not by itself promise a redraw, so the normal state is shown
      // again, without a fade, to make the current tab stand out at once.
      b->ShowState(Selectable::SelectionState::Normal, true);
    }
}

void SettingsScreen::StartRebinding(const std::string& button) {
  m_Rebinding = button;
  // Update ignores input up to and including this frame, which keeps the click on the button from
  // being read as its new key.
  m_RebindStartFrame = Time::frameCount();
  if (rebindNote) rebindNote->SetText(Tr("settings.press_key"));
  RefreshBindings();
}

void SettingsScreen::FinishRebinding(KeyCode key) {
  if (m_Rebinding.empty()) return;
  // Copied before the clear, since the name is needed below while RefreshBindings must no longer
  // see the button as waiting.
  const std::string button = m_Rebinding;
  m_Rebinding.clear();
  // A snapshot taken before any change: the loops compare the old keys while SetBinding writes the
  // new ones.
  auto current = GameSettings::WithStoredBindings(*InputSystem::InputData::LoadDefault());
  KeyCode old = KeyCode::None;
  for (const auto& b : current->m_Buttons)
    if (b.m_ButtonName == button) old = b.m_Key;
  std::string note;
  // A key one button gives up goes to the button that had the new key, so no action is lost.
  for (const auto& b : current->m_Buttons)
    if (b.m_ButtonName != button && b.m_Key == key && old != key) {
      GameSettings::SetBinding(b.m_ButtonName, old);
      note = ShellTexts::Format("settings.key_taken", {KeyCodeName(key), b.m_ButtonName});
    }
  GameSettings::SetBinding(button, key);
  StoreNow();
  // Without a swap the note is empty, which clears the prompt to press a key.
  if (rebindNote) rebindNote->SetText(note);
  RefreshBindings();
  ApplyPlaySettings(*scene());
}

void SettingsScreen::Update() {
  if (!isOpen()) return;
  if (!m_Rebinding.empty()) {
    // The click that started the wait is not the key chosen.
    if (Time::frameCount() <= m_RebindStartFrame) return;
    // Escape cancels the wait, so it cannot be chosen as a key here. The return keeps the same
    // press from also closing the screen.
    if (Input::GetKeyDown(KeyCode::Escape)) {
      m_Rebinding.clear();
      if (rebindNote) rebindNote->SetText("");
      RefreshBindings();
      return;
    }
    // Starts at 1, so code 0 is never bound. If several keys go down in one frame, the lowest code
    // wins.
    for (int k = 1; k < kKeyCodeCount; ++k)
      if (Input::GetKeyDown(static_cast<KeyCode>(k))) {
        FinishRebinding(static_cast<KeyCode>(k));
        return;
      }
    // While a key is awaited nothing below may run.
    return;
  }
  if (Input::GetKeyDown(KeyCode::Escape)) Close();
}

void SettingsScreen::RefreshBindings() {
  auto current = GameSettings::WithStoredBindings(*InputSystem::InputData::LoadDefault());
  for (auto& [name, text] : bindingTexts) {
    if (!text) continue;
    // The waiting button shows dots instead of its key until the wait ends.
    if (name == m_Rebinding) {
      text->SetText("...");
      continue;
    }
    for (const auto& b : current->m_Buttons)
      if (b.m_ButtonName == name) text->SetText(KeyCodeName(b.m_Key));
  }
}

void SettingsScreen::StepResolution(int step) {
  std::vector<Resolution> list = Choices();
  int w = 0, h = 0;
  GameSettings::WindowSize(w, h);
  // A width of 0 means no window size is stored, so the present screen size is shown and stepped
  // from.
  if (w == 0) {
    w = Screen::width();
    h = Screen::height();
  }
  if (step != 0 && !list.empty()) {
    int at = 0;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].width * list[i].height <= w * h) at = static_cast<int>(i);
    // The ends hold instead of wrapping round: a step past the largest size stays on it.
    at = std::clamp(at + step, 0, static_cast<int>(list.size()) - 1);
    w = list[static_cast<size_t>(at)].width;
    h = list[static_cast<size_t>(at)].height;
    GameSettings::SetWindowSize(w, h);
    StoreNow();
  }
  if (resolutionText) resolutionText->SetText(SizeText(w, h));
}

void SettingsScreen::StepLanguage(int step) {
  std::vector<std::string> list = ShellTexts::Languages();
  auto it = std::find(list.begin(), list.end(), ShellTexts::language());
  // A language missing from the list counts as the first entry.
  int at = it == list.end() ? 0 : static_cast<int>(it - list.begin());
  // The length is added before the remainder so a step back from the first entry wraps to the
  // last: with three languages, (0 - 1 + 3) % 3 is 2.
  at = (at + step + static_cast<int>(list.size())) % static_cast<int>(list.size());
  Prefs::SetString(ShellTexts::kLanguageKey, list[static_cast<size_t>(at)]);
  StoreNow();
  // Reads the choice back from the store, so the key must be written before this call and the
  // caption refreshed after it.
  ShellTexts::UseStoredLanguage();
  RefreshLanguage();
}

void SettingsScreen::RefreshLanguage() {
  if (languageText) languageText->SetText(ShellTexts::language());
}

}  // namespace Thornvale
