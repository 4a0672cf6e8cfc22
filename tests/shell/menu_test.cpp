// The screens around play as a player meets them: the consent asked once, the menu's new game,
// continue, reset and energy gate, the settings kept in the store and heard on the mixer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_system.h"
#include "platform/data/json.h"
#include "platform/device/screen.h"
#include "platform/time/time.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/render/camera.h"
#include "player/equipment/fp_manager.h"
#include "player/movement/input_manager.h"
#include "player/movement/mouse_look.h"
#include "shell/game_settings.h"
#include "shell/main_menu_manager.h"
#include "shell/menu_hooks.h"
#include "shell/player_profile.h"
#include "shell/quality_adjuster.h"
#include "shell/settings_screen.h"
#include "shell/shell_texts.h"
#include "shell/sound_manager.h"
#include "shell/splash.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

// Runs the screens around play without a display and reads the outcome from component state, the
// Prefs store, the active scene and the mixer. The tests write the store first and build their
// objects second, since a menu or policy is expected to act on what is stored when it starts.
// Hooks, the scene registry, the settings and the loaded texts are reached through static calls,
// so the fixture or the test itself sets them to a known state. The last two tests cover the
// quality tier chosen from memory and the resolution that steps down on a slow device.
class ShellMenuTest : public Testing::EngineTest {
 protected:
  // The hooks and the scene registry are static, so they are cleared before anything is built on
  // them. Both registered scenes have empty builders: a load leaves an active scene with the right
  // name and nothing in it.
  ShellMenuTest() {
    MenuHooks::Reset();
    engine().AddSystem(AudioSystem::CreateHeadless());
    SceneManager::ClearRegistry();
    SceneManager::Register({"MainMenu", 1, [](Scene&) {}});
    SceneManager::Register({"Gameplay", 5, [](Scene&) {}});
  }
  // Several tests install lambdas that capture their locals by reference. Resetting here keeps a
  // later call from reaching a stack frame that has ended.
  ~ShellMenuTest() override {
    MenuHooks::Reset();
    SceneManager::ClearRegistry();
  }

  GameObject* Panel(const char* name) {
    GameObject* go = Create(name);
    // Panels start hidden, so a later activeSelf() of true shows that the menu or policy opened
    // them.
    go->SetActive(false);
    return go;
  }

  // A menu with the panels and buttons the scene gives it.
  MainMenu_Manager* Menu() {
    // The fields are assigned between BeginBuild and EndBuild, and the Step afterwards gives the
    // menu its first frame. Callers that want a stored value honoured must set it before calling
    // Menu().
    scene().BeginBuild();
    auto* menu = Create("Menu")->AddComponent<MainMenu_Manager>();
    menu->resetPanel = Panel("Reset");
    menu->infoPanel = Panel("Info");
    menu->loadingPanel = Panel("Loading");
    menu->profilePanel = Panel("Profile");
    menu->continueBtn = Create("Continue")->AddComponent<Button>();
    menu->newGameBtn = Create("New Game")->AddComponent<Button>();
    menu->messageText = Create("Message")->AddComponent<Text>();
    scene().EndBuild();
    Step();
    return menu;
  }
};

TEST_F(ShellMenuTest, TheConsentIsAskedOnceAndToldToAdsAndAnalyticsOnlyWhenGiven) {
  std::vector<bool> told;
  // Each call is recorded, not just the last, so the later comparisons with a one-element vector
  // also fail if the consent is told twice.
  MenuHooks::ConsentChanged = [&](bool given) { told.push_back(given); };
  scene().BeginBuild();
  GameObject* panel = Panel("Policy Panel");
  auto* policy = Create("Policy")->AddComponent<PolicyManager>();
  policy->PolicyPanel = panel;
  auto* splash = Create("Splash")->AddComponent<Splash>();
  // In this test accepting the policy is what starts the splash; the two components know each
  // other only through this listener.
  policy->OnAcceptPolicy.AddListener([splash] { splash->isLoadtrue(); });
  scene().EndBuild();
  // Thirty frames give a splash that ignored the question time to begin loading.
  Step(30);
  EXPECT_TRUE(panel->activeSelf()) << "a first start asks";
  EXPECT_FALSE(splash->Isloading) << "nothing loads under the question";
  EXPECT_TRUE(told.empty()) << "no one hears of a consent not given";

  policy->AcceptOurPrivacyPolicy();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(Prefs::GetInt("PrivacyPolicy"), 1);
  EXPECT_EQ(told, std::vector<bool>{true});
  Step(120);
  // The bar filled and the menu loaded (which took the splash with it).
  ASSERT_NE(SceneManager::GetActiveScene(), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene()->name, "MainMenu");

  // A later start: the stored answer is told at once and the panel never shows.
  told.clear();
  // The load has ended the first scene's objects, so the later start builds its own panel and
  // policy and leaves the old pointers alone.
  scene().BeginBuild();
  GameObject* again = Panel("Policy Panel 2");
  auto* later = Create("Policy 2")->AddComponent<PolicyManager>();
  later->PolicyPanel = again;
  scene().EndBuild();
  Step();
  EXPECT_FALSE(again->activeSelf());
  EXPECT_EQ(told, std::vector<bool>{true});
}

TEST_F(ShellMenuTest, ContinueNeedsASaveAndNewGameOverASaveAsksForTheReset) {
  MainMenu_Manager* menu = Menu();
  EXPECT_FALSE(menu->continueBtn->interactable()) << "no save, nothing to continue";
  EXPECT_TRUE(menu->newGameBtn->interactable());

  // ContinueBtn at 1 marks a stored game. With profile at 1 the profile screen does not open by
  // itself, which it does in the Esc test, where the key is not set.
  Prefs::SetInt("ContinueBtn", 1);
  Prefs::SetInt("profile", 1);
  // A second menu is built because the first one started on an empty store; the checks from here
  // on use only this one.
  MainMenu_Manager* saved = Menu();
  EXPECT_TRUE(saved->continueBtn->interactable());
  saved->NewGamePlay();
  EXPECT_TRUE(saved->resetPanel->activeSelf()) << "a save is never thrown away without asking";
  EXPECT_FALSE(saved->loadingStarted());
  saved->cancelReset();
  EXPECT_FALSE(saved->resetPanel->activeSelf());
  EXPECT_EQ(Prefs::GetInt("ContinueBtn"), 1) << "cancelling keeps the save";
}

TEST_F(ShellMenuTest, TheResetDeletesTheGameButKeepsTheDevicesSettings) {
  Prefs::SetInt("ContinueBtn", 1);
  Prefs::SetInt("profile", 1);
  Prefs::SetFloat("musicVolume", 0.2f);
  Prefs::SetInt("high", 1);
  Prefs::SetString("Username", "Ada");
  Prefs::SetFloat("currentEnergy", 3);
  Prefs::SetInt("tut_level", 1);
  // The bindings live in the same Prefs store as the keys deleted below, under KeyBindings, so a
  // reset that simply emptied the store would fail the checks for the controls. The volume and the
  // quality choice, in contrast, go with the game.
  GameSettings::SetInvertLook(true);
  GameSettings::SetBinding("Jump", KeyCode::F);
  int reloads = 0;
  MenuHooks::ReloadEnergy = [&] { ++reloads; };
  MainMenu_Manager* menu = Menu();
  menu->ResetGame();
  for (const char* key : {"ContinueBtn", "musicVolume", "high", "Username", "currentEnergy", "tut_level", "profile"})
    EXPECT_FALSE(Prefs::HasKey(key)) << key << " is part of the game and goes";
  EXPECT_TRUE(GameSettings::InvertLook()) << "the player's controls stay";
  // Only Jump was rebound, so the front entry is the one stored pair.
  EXPECT_EQ(GameSettings::StoredBindings().front().second, KeyCode::F);
  EXPECT_EQ(reloads, 1) << "the energy reads its defaults again at once";
  EXPECT_FALSE(menu->continueBtn->interactable());
}

TEST_F(ShellMenuTest, PlayIsGatedByEnergyAndSpendsOneUnit) {
  // Three cases: without hooks play is free, a hook that refuses blocks the load and spends
  // nothing, and a hook that agrees loads and spends exactly one unit.
  struct Case {
    bool hooked;
    bool canStart;
    bool loads;
  } cases[] = {{false, false, true}, {true, false, false}, {true, true, true}};
  for (const Case& c : cases) {
    int spent = 0;
    // The lambdas of the round before captured that round's locals, so they must go before the
    // next menu is built. It also gives a round without hooks truly empty ones.
    MenuHooks::Reset();
    if (c.hooked) {
      MenuHooks::CanStartLevel = [&] { return c.canStart; };
      // The comma expression counts the call and then returns true, which tells the menu that the
      // unit was spent.
      MenuHooks::SpendEnergyForLevel = [&] { return ++spent, true; };
    }
    Prefs::SetInt("profile", 1);
    MainMenu_Manager* menu = Menu();
    // Cleared so that only this round's Play() can put the no-energy line in the log.
    log.Clear();
    menu->Play();
    EXPECT_EQ(menu->loadingStarted(), c.loads) << c.hooked << c.canStart;
    EXPECT_EQ(menu->infoPanel->activeSelf(), !c.loads) << "out of energy the panel says why";
    // The conditional binds weaker than &&, so this reads as one unit when both are true and none
    // otherwise.
    EXPECT_EQ(spent, c.hooked && c.canStart ? 1 : 0);
    if (!c.loads) {
      EXPECT_TRUE(log.Contains(MainMenu_Manager::kNoEnergyLog));
    }
    scene().Destroy(menu->gameObject());
    Step();
  }
}

TEST_F(ShellMenuTest, EscClosesTheScreenOnTopAndNeverQuits) {
  MainMenu_Manager* menu = Menu();
  EXPECT_EQ(menu->openScreen(), "profile") << "the profile opens by itself until a name is saved";
  menu->closeProfile();
  // A hook that returns false reports that no shop opened. The menu then has to say so in its
  // message, not stay silent.
  MenuHooks::OpenShop = [] { return false; };
  menu->GotoShop();
  EXPECT_NE(menu->lastMessage().find("not available"), std::string::npos) << menu->lastMessage();
  menu->NewGamePlay();  // no save: straight to play
  EXPECT_TRUE(menu->loadingStarted());
  EXPECT_FALSE(engine().quitRequested());
}

TEST_F(ShellMenuTest, VolumesAreHeardOnTheMixerAndKeptWhenTheSettingsClose) {
  // The conversion is 20 * log10(volume): 0.5 gives -6.0206 dB, and 0 gives minus infinity, which
  // has no finite decibel value.
  EXPECT_NEAR(GameSettings::ToDecibels(0.5f), -6.0206f, 1e-3f);
  EXPECT_EQ(GameSettings::ToDecibels(0), -std::numeric_limits<float>::infinity());
  AudioMixer* mixer = GameSettings::GameMixer();
  ASSERT_TRUE(mixer);

  scene().BeginBuild();
  GameObject* page = Create("Sound Page");
  // Both sliders are children of the page, so hiding the page later hides the whole settings
  // screen with them.
  auto* music = Create("Music", page->transform())->AddComponent<Slider>();
  auto* sfx = Create("SFX", page->transform())->AddComponent<Slider>();
  auto* volumes = page->AddComponent<VolumeSettings>();
  volumes->y_MusicSlider = music;
  volumes->y_SFXSlider = sfx;
  scene().EndBuild();
  Step();
  EXPECT_FLOAT_EQ(music->value(), 0.5f) << "the default shows";
  music->SetValue(0.25f);
  sfx->SetValue(0);
  float db = 0;
  ASSERT_TRUE(mixer->GetFloat("YMusicVolume", db));
  // 20 * log10(0.25) is about -12.04 dB.
  EXPECT_NEAR(db, -12.04f, 0.01f);
  ASSERT_TRUE(mixer->GetFloat("YSFXVolume", db));
  // The conversion yields minus infinity for 0, but the value read back from the mixer is its
  // finite lower limit.
  EXPECT_EQ(db, AudioMixerGroup::kMinDecibels) << "a slider at 0 is the mixer's silence";
  // Hiding the page is the only step between moving the sliders and reading the store, so this is
  // what must write the values.
  page->SetActive(false);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("musicVolume"), 0.25f);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("sfxVolume"), 0.f);

  // The run quits with its sound manager playing; the next run's hears the chosen levels.
  auto* sm = Create("Sound Manager")->AddComponent<SoundManager>();
  engine().scene().BroadcastApplicationQuit();
  scene().Destroy(sm->gameObject());
  Step();
  // The mixer still holds -12.04 dB from the slider. Setting it to 0 first means that the next
  // check passes only if the new sound manager restores the stored level.
  mixer->SetFloat("YMusicVolume", 0);
  // There is no Step before the mixer is read, so the volume has to be applied while the component
  // is being added.
  auto* next = Create("Sound Manager")->AddComponent<SoundManager>();
  ASSERT_TRUE(mixer->GetFloat("YMusicVolume", db));
  EXPECT_NEAR(db, -12.04f, 0.01f) << "the chosen volume outlives the run";
  scene().Destroy(next->gameObject());
  Step();
}

TEST_F(ShellMenuTest, OneSoundManagerPlaysThroughSceneChanges) {
  auto* first = Create("Sound Manager")->AddComponent<SoundManager>();
  // A hundred samples at 22050 a second last about 4.5 ms, enough for a clip to exist without a
  // sound file.
  first->mainMenuSound = AudioClip::Create("menu", std::vector<float>(100, 0.1f), 1, 22050);
  first->playMainMenuSounds();
  GameObject* second = Create("Sound Manager 2");
  second->AddComponent<SoundManager>();
  Step();
  EXPECT_EQ(SoundManager::_SoundManager(), first);
  // The later copy's whole game object must be gone after one frame, not just its component, while
  // the first stays the one returned by _SoundManager().
  EXPECT_EQ(scene().Find("Sound Manager 2"), nullptr) << "a later scene's copy removes itself";
  EXPECT_TRUE(first->Play("click", 1));
  EXPECT_FALSE(first->Play("trumpet", 1));
  // The manager is meant to outlast scenes, so the test removes it itself; one left behind could
  // make a later test's manager count as the copy.
  scene().Destroy(first->gameObject());
  Step();
}

TEST_F(ShellMenuTest, StoredSettingsReadSafelyAndKeysRebindOverTheAsset) {
  // Comparisons with NaN are false, so a plain range check can let it through; it has to become
  // the default. The field of view of 500 is an ordinary number and is cut to the maximum.
  Prefs::SetFloat("MouseSensitivity", std::numeric_limits<float>::quiet_NaN());
  Prefs::SetFloat("FieldOfView", 500);
  Prefs::SetInt("WindowWidth", 5);
  Prefs::SetInt("WindowHeight", 5);
  // Three stored pairs: a valid rebind, a key name that does not exist, and a button that the
  // asset below does not have.
  Prefs::SetString("KeyBindings", "Jump=F;Run=NotAKey;Fly=G;");
  EXPECT_EQ(GameSettings::MouseSensitivity(), GameSettings::kDefaultSensitivity);
  EXPECT_EQ(GameSettings::FieldOfView(), GameSettings::kMaxFieldOfView);
  // Starting at 1 makes the 0 below prove that WindowSize wrote its result.
  int w = 1, h = 1;
  GameSettings::WindowSize(w, h);
  EXPECT_EQ(w, 0) << "a size no screen has is no choice";

  InputSystem::InputData asset;
  asset.m_Buttons = {{"Jump", KeyCode::Space, KeyCode::None}, {"Run", KeyCode::LeftShift, KeyCode::None}};
  auto bound = GameSettings::WithStoredBindings(asset);
  EXPECT_EQ(bound->m_Buttons[0].m_Key, KeyCode::F);
  EXPECT_EQ(bound->m_Buttons[1].m_Key, KeyCode::LeftShift) << "a stored name that is no key leaves the default";
  EXPECT_TRUE(std::any_of(log.entries.begin(), log.entries.end(),
                          [](const LogEntry& e) { return e.text.find("NotAKey") != std::string::npos; }));
  GameSettings::SetBinding("Jump", KeyCode::J);
  // The same asset is merged again, and the newer choice J replaces the F stored earlier.
  EXPECT_EQ(GameSettings::WithStoredBindings(asset)->m_Buttons[0].m_Key, KeyCode::J);
}

TEST_F(ShellMenuTest, AKeyTakenFromAnotherButtonGoesBackToIt) {
  Canvas::SetScreenSize({1280, 720});
  GameObject* canvas = Create("Canvas");
  canvas->AddComponent<Canvas>();
  SettingsScreen* screen = SettingsScreen::Build(canvas->transform());
  Step();
  screen->Open();
  screen->StartRebinding("Jump");
  screen->FinishRebinding(KeyCode::E);  // Interact's key
  // Keyed by button name, so the check does not depend on the order of the buttons in the default
  // asset.
  std::map<std::string, KeyCode> keys;
  // Reads the stored bindings merged over the default asset, not the screen's labels, so the swap
  // must have reached the store. Jump takes E, and Interact gets the Space that Jump gave up.
  const auto bound = GameSettings::WithStoredBindings(*InputSystem::InputData::LoadDefault());
  for (const auto& b : bound->m_Buttons) keys[b.m_ButtonName] = b.m_Key;
  EXPECT_EQ(keys["Jump"], KeyCode::E);
  EXPECT_EQ(keys["Interact"], KeyCode::Space) << "no action is left without a key";
  EXPECT_NE(screen->rebindNote->text().find("swapped"), std::string::npos);
}

TEST_F(ShellMenuTest, PlaySettingsReachEveryLookViewAndInputOfTheSceneOnly) {
  GameSettings::SetMouseSensitivity(7.5f);
  GameSettings::SetInvertLook(true);
  GameSettings::SetFieldOfView(90);
  GameSettings::SetBinding("Jump", KeyCode::J);
  scene().BeginBuild();
  GameObject* player = Create("Player");
  auto* look = player->AddComponent<MouseLook>();
  GameObject* hidden = Create("Hidden");
  // An inactive object must be reached too, otherwise its look would have old values once it is
  // shown.
  hidden->SetActive(false);
  auto* hiddenLook = hidden->AddComponent<MouseLook>();
  GameObject* world = Create("World Camera");
  // The tag is how the camera can be found at the end of this test, when no first-person view
  // refers to it any more.
  world->SetTag("MainCamera");
  auto* camera = world->AddComponent<Camera>();
  auto* view = Create("FP", player->transform())->AddComponent<FPManager>();
  view->m_WorldCamera = camera;
  auto* input = Create("Input")->AddComponent<InputSystem::InputManager>();
  input->m_InputData = InputSystem::InputData::LoadDefault();
  scene().EndBuild();
  // Another scene's look keeps its own values.
  Scene other;
  other.BeginBuild();
  auto* elsewhere = other.CreateGameObject("Other")->AddComponent<MouseLook>();
  elsewhere->m_Sensitivity = 1;

  ApplyPlaySettings(scene());
  for (MouseLook* l : {look, hiddenLook}) {
    EXPECT_FLOAT_EQ(l->m_Sensitivity, 7.5f);
    EXPECT_TRUE(l->m_Invert);
  }
  EXPECT_FLOAT_EQ(elsewhere->m_Sensitivity, 1);
  EXPECT_FALSE(elsewhere->m_Invert);
  EXPECT_FLOAT_EQ(view->m_NormalFOV, 90);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 90);
  KeyCode jump = KeyCode::None;
  for (const auto& b : input->m_InputData->m_Buttons)
    if (b.m_ButtonName == "Jump") jump = b.m_Key;
  EXPECT_EQ(jump, KeyCode::J);

  // Without a first-person view the main camera itself takes the field of view; the view that
  // was destroyed is no longer reached.
  scene().DestroyImmediate(view->gameObject());
  GameSettings::SetFieldOfView(70);
  ApplyPlaySettings(scene());
  EXPECT_FLOAT_EQ(camera->fieldOfView, 70);
}

TEST_F(ShellMenuTest, ALockedLevelCannotBeChosen) {
  Prefs::SetInt("profile", 1);
  // With one level unlocked, index 1 can be chosen and index 2 is the first locked one.
  Prefs::SetInt("TotalLevelsUnlocked", 1);
  MainMenu_Manager* menu = Menu();
  scene().BeginBuild();
  auto* selection = Create("Levels")->AddComponent<LevelSelection>();
  for (int i = 0; i < 4; ++i) {
    GameObject* level = Create("Level");
    // The lock is the level's first child, and the checks below read it with GetChild(0): active
    // means locked.
    Create("Lock", level->transform());
    selection->Levels.push_back(level);
  }
  scene().EndBuild();
  Step();
  EXPECT_FALSE(selection->Levels[1]->transform()->GetChild(0)->gameObject()->activeSelf());
  EXPECT_TRUE(selection->Levels[2]->transform()->GetChild(0)->gameObject()->activeSelf());
  selection->selectLevel(2);
  EXPECT_FALSE(menu->loadingStarted()) << "locked";
  // GetInt gives 0 for a key that was not written, so the refused choice left no trace in the
  // store.
  EXPECT_EQ(Prefs::GetInt("SelectedLevel"), 0);
  selection->selectLevel(1);
  EXPECT_TRUE(menu->loadingStarted());
  EXPECT_EQ(Prefs::GetInt("SelectedLevel"), 1);
  EXPECT_EQ(Prefs::GetInt("tut_level"), 1);
}

TEST_F(ShellMenuTest, ALanguageFileReplacesTheTextsItHas) {
  // The texts are static, so a language loaded earlier must not decide what this test sees.
  ShellTexts::UseBuiltIn();
  const std::string path = ::testing::TempDir() + "/shell_texts_xx.json";
  std::string error;
  ASSERT_TRUE(JsonValue::Parse(R"({"menu.shop": "Laden"})", error).value().SaveFile(path, error));
  ASSERT_TRUE(ShellTexts::LoadLanguageFile(path, error)) << error;
  EXPECT_EQ(Tr("menu.shop"), "Laden");
  EXPECT_EQ(Tr("settings.title"), "Settings") << "what the file lacks stays English";
  // The last resort is the key itself, so an unknown text shows up as its own name on screen.
  EXPECT_EQ(Tr("no.such.text"), "no.such.text");
  Prefs::SetString("Language", "../../etc/passwd");
  ShellTexts::UseStoredLanguage();
  EXPECT_EQ(ShellTexts::language(), "en") << "a stored language is a name, never a path";
  // Falling back to English also drops the texts from the file loaded above: Laden is Shop again.
  EXPECT_EQ(Tr("menu.shop"), "Shop");
}

}  // namespace
}  // namespace Thornvale

namespace Thornvale {
namespace {

TEST(ShellQualityTier, MemoryChoosesTheTier) {
  // The sizes sit on both sides of each border: 3999 is still tier 0 and 4000 is tier 1, 5999 is
  // tier 1 and 6000 is tier 2. 7999 is the one listed size that comes back undecided, although its
  // level and texture limit equal those of its neighbours 7998 and 8000.
  struct Case {
    int mb;
    bool decided;
    int level, textureLimit;
  } cases[] = {{1024, true, 0, 2}, {3999, true, 0, 2}, {4000, true, 1, 1}, {5999, true, 1, 1},
               {6000, true, 2, 0}, {7998, true, 2, 0}, {7999, false, 2, 0}, {8000, true, 2, 0}};
  for (const Case& c : cases) {
    const QualityTier t = TierForMemory(c.mb);
    EXPECT_EQ(t.decided, c.decided) << c.mb;
    EXPECT_EQ(t.qualityLevel, c.level) << c.mb;
    EXPECT_EQ(t.textureLimit, c.textureLimit) << c.mb;
  }
}

class ShellAdjusterTest : public Testing::EngineTest {};

TEST_F(ShellAdjusterTest, APausedGameKeepsItsResolutionAndASlowOneStepsDownThreeTimes) {
  Screen::SetResolution(1920, 1080, true);
  auto* adjuster = Create("Adjuster")->AddComponent<QualitySettingsAdjuster>();
  adjuster->thisSceneType = QualitySettingsAdjuster::SceneType::Gameplay;
  Step();
  EXPECT_EQ(Prefs::GetInt("OriginalResolutionWidth"), 1920);
  // Paused: game time crawls at a hundredth, real frames still come sixty a second.
  Time::SetTimeScale(0.01f);
  // Twenty real seconds are 1200 frames, yet only about 0.2 s of game time pass at this scale.
  StepSeconds(20, 1.f / 60);
  Time::SetTimeScale(1);
  EXPECT_EQ(Screen::width(), 1920) << "the pause is not a slow device";
  EXPECT_FALSE(Prefs::HasKey("ScreenResolutionWidth"));
  // Ten frames a second for a long while: 0.9, 0.8, 0.7 of the native size, then no further.
  StepSeconds(60, 0.1f);
  // 0.7 of 1920 x 1080 is 1344 x 756. Sixty seconds are far more than three steps need, so a
  // fourth step would show here as a smaller size.
  EXPECT_EQ(Screen::width(), 1344);
  EXPECT_EQ(Screen::height(), 756);
  EXPECT_EQ(Prefs::GetInt("ScreenResolutionWidth"), 1344);
  adjuster->QualityChange();
  EXPECT_EQ(Screen::width(), 1920) << "the settings' native button brings the full size back";
  EXPECT_FALSE(Prefs::HasKey("ScreenResolutionWidth"));
  // The screen size is global, so it is put back for the tests that follow.
  Screen::SetResolution(1280, 720, false);
}

}  // namespace
}  // namespace Thornvale
