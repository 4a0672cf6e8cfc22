/*
 * Builds the splash and main menu scenes from code, and adds sound, hints, dialogues and settings
 * to a gameplay scene that already has its level. The three builders set the stored language
 * first, because texts are looked up while the widgets are made, and then create objects between
 * BeginBuild and EndBuild so that references are filled in before components wake. Widgets are
 * handed to manager components through their fields, and clicks come back to those managers
 * through handlers that hold a Ref and test it before use.
 */
#include "game/scenes/shell_scenes.h"

#include "game/scenes/economy_wiring.h"

#include <memory>
#include <string>

#include "game/content/menu_art.h"
#include "game/content/sounds.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/live_instances.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_input_feed.h"
#include "progression/gameplay_script_handler.h"
#include "progression/level_data.h"
#include "progression/level_model_handler.h"
#include "shell/main_menu_manager.h"
#include "shell/menu_hooks.h"
#include "shell/player_profile.h"
#include "shell/quality_adjuster.h"
#include "shell/settings_screen.h"
#include "shell/shell_texts.h"
#include "shell/shell_ui.h"
#include "shell/sound_manager.h"
#include "shell/splash.h"
#include "shell/tutorial_manager.h"

namespace Thornvale {
namespace {

using namespace ShellUI;

// Every shell scene: the event system, a camera that clears to the dusk colour, a canvas.
Transform* Stage(Scene& scene, const char* canvasName) {
  // The event system and its input feed belong to the scene, not to the canvas, so they stand as
  // objects of their own. The canvas transform is what callers get back, as the parent for their
  // widgets.
  GameObject* events = scene.CreateGameObject("EventSystem");
  events->AddComponent<EventSystem>();
  events->AddComponent<UIInputFeed>();
  auto* camera = scene.CreateGameObject("Menu Camera")->AddComponent<Camera>();
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = Color{0.05f, 0.07f, 0.1f, 1};
  GameObject* canvas = scene.CreateGameObject(canvasName);
  canvas->AddComponent<Canvas>();
  return canvas->transform();
}

// Has to be called before other widgets are added: siblings draw in order, so as the first child
// it lies behind the rest. White leaves the sprite's own colours untinted.
void Backdrop(Transform* canvas) {
  GameObject* back = Child(canvas, "Backdrop");
  RectTransform::Of(back)->StretchToParent();
  Image* image = Picture(back, Color::white());
  image->sprite = Content::MenuBackdrop();
}

// The game's name as a logo: gold letters on a dark band.
void Logo(Transform* parent, Vector2 anchor, Vector2 position, float size, TextAnchor align) {
  GameObject* logo = Child(parent, "Logo");
  // The sizes follow from the font size. At 150 the logo's box is 330 high, the title's box 210,
  // and the tagline sits 127.5 below the centre.
  RectTransform::Place(logo, anchor, anchor, position, {1100, size * 2.2f});
  // The shadow is the same title in translucent black, 5 to the right and 5 down. It is made
  // before the gold one, so the gold letters draw over it.
  Text* shadow = PlacedLabel(logo->transform(), "Shadow", Tr("game.title"), size, align, {0.5f, 0.5f}, {5, -5},
                             {1100, size * 1.4f}, Color{0, 0, 0, 0.6f});
  shadow->fontStyle = FontStyle::Bold;
  Text* title = PlacedLabel(logo->transform(), "Title", Tr("game.title"), size, align, {0.5f, 0.5f}, {0, 0},
                            {1100, size * 1.4f}, kGold);
  title->fontStyle = FontStyle::Bold;
  PlacedLabel(logo->transform(), "Tagline", Tr("game.tagline"), kBodyFont, align, {0.5f, 0.5f}, {0, -size * 0.85f},
              {1100, 50}, kText);
}

// Safe to call from each builder: if a sound manager exists already, this one returns and no
// second is made. The callers have a build open at this point, so the clips are in place when the
// component wakes.
void MakeSoundManager(Scene& scene) {
  if (SoundManager::_SoundManager()) return;
  auto* sm = scene.CreateGameObject("Sound Manager")->AddComponent<SoundManager>();
  sm->mainMenuSound = Content::MenuMusic();
  sm->gamePlaySound = Content::GameplayMusic();
  sm->windGamePlaySound = Content::GeneratedClip("wind");
  sm->birdsGamePlaySound = Content::GeneratedClip("birds");
  sm->buttonClick = Content::GeneratedClip("ui_click");
  sm->levelComplete = Content::LevelCompleteJingle();
  sm->levelFailed = Content::LevelFailedJingle();
}

// --- Splash ------------------------------------------------------------------------------------

}  // namespace

// The children of the canvas are made in drawing order: backdrop, logo, loading bar, and the
// policy panel last so that it covers them while it is shown.
void BuildSplashScene(Scene& scene) {
  ShellTexts::UseStoredLanguage();
  scene.BeginBuild();
  MakeSoundManager(scene);
  BuildEconomy(scene);
  Transform* canvas = Stage(scene, "Splash Canvas");
  Backdrop(canvas);
  Logo(canvas, {0.5f, 0.5f}, {0, 160}, 150, TextAnchor::MiddleCenter);

  GameObject* loading = Child(canvas, "Loading");
  RectTransform::Place(loading, {0.5f, 0}, {0.5f, 0}, {0, 110}, {900, 120});
  // The bar starts at a fill of 0 to agree with the "0%" beside it. Both go to Splash below,
  // together with the object that holds them.
  Image* bar = MakeBar(loading->transform(), "Bar", {0.5f, 0.5f}, {0, -20}, {820, 26}, kGold, 0);
  Text* percent = PlacedLabel(loading->transform(), "Percent", "0%", kBodyFont, TextAnchor::MiddleCenter, {0.5f, 0.5f},
                              {0, 30}, {400, 50}, kText);
  auto* splash = scene.CreateGameObject("Splash")->AddComponent<Splash>();
  splash->LoadingImage = bar;
  splash->loading_Text = percent;
  splash->loadingScreen = loading;

  Panel policy = MakePanel(canvas, "Policy Panel", Tr("policy.title"), Tr("policy.body"), {1240, 640});
  // On an object of its own: the panel it shows starts hidden, and a hidden object does not start.
  auto* manager = scene.CreateGameObject("Policy Manager")->AddComponent<PolicyManager>();
  // A panel's root goes to the component that shows and hides it, while its box is the parent for
  // the contents. The other panels in these scenes follow the same split.
  manager->PolicyPanel = policy.root;
  manager->notice = PlacedLabel(policy.box, "Notice", "", kSmallFont, TextAnchor::MiddleCenter, {0.5f, 0}, {0, 190},
                                {1100, 50}, kMuted);
  // The handlers capture Ref copies instead of raw pointers, because a button can outlive the
  // component it calls. The test inside then turns the click into nothing.
  Ref<PolicyManager> pm(manager);
  Ref<Splash> sp(splash);
  // The splash hears of the acceptance through this event and not from the button, so the button
  // needs to know the policy manager alone and the manager is given no pointer to the splash.
  manager->OnAcceptPolicy.AddListener([sp] { if (sp) sp->isLoadtrue(); });
  MakeButton(policy.box, "Read the policy", Tr("policy.read"), {0.5f, 0}, {-250, 90}, {420, 90},
             [pm] { if (pm) pm->VisitWebsite(); }, Style::Secondary);
  MakeButton(policy.box, "Accept", Tr("policy.accept"), {0.5f, 0}, {250, 90}, {420, 90},
             [pm] { if (pm) pm->AcceptOurPrivacyPolicy(); });
  scene.EndBuild();
}

// --- Main menu ---------------------------------------------------------------------------------

namespace {

// A badge of the top bar: a rounded dark box with a coloured dot and a value.
Text* Badge(Transform* parent, const std::string& name, Vector2 position, Color dot, const std::string& letter) {
  GameObject* box = Child(parent, name);
  // Anchor and pivot are both the top right corner, so positions are negative and give the right
  // edge. Coins at -270 with a width of 230 runs from -500 to -270, and gems at -30 from -260 to
  // -30, which leaves 10 between them.
  RectTransform::Place(box, {1, 1}, {1, 1}, position, {230, 70});
  Rounded(box, Color{0, 0, 0, 0.55f});
  GameObject* icon = Child(box->transform(), "Icon");
  RectTransform::Place(icon, {0, 0.5f}, {0, 0.5f}, {12, 0}, {48, 48});
  Image* i = Picture(icon, Color::white());
  i->sprite = Sprite::FromShape(name + " Icon", SpriteShape{SpriteShape::Kind::Circle, dot, letter, Color{0.2f, 0.12f, 0, 1}});
  return PlacedLabel(box->transform(), "Value", "-", kBodyFont, TextAnchor::MiddleLeft, {0, 0.5f}, {135, 0}, {150, 60});
}

// Wires the profile panel in two directions. PlayerProfile, on the panel's root, gets the widgets
// it reads and fills, and its own methods handle saving the name and the icon. The menu gets the
// root as its profilePanel, and closing goes through the menu, which is also what the Profile
// button calls to open it.
GameObject* BuildProfile(Transform* canvas, MainMenu_Manager* menu, Ref<MainMenu_Manager> mm) {
  Panel p = MakePanel(canvas, "Profile Panel", Tr("profile.title"), "", {1200, 820});
  auto* profile = p.root->AddComponent<PlayerProfile>();
  profile->profilePanel = p.root;
  PlacedLabel(p.box, "Name Label", Tr("profile.name"), kBodyFont, TextAnchor::MiddleLeft, {0.5f, 1}, {-380, -160}, {300, 60});
  GameObject* field = Child(p.box, "Name Field");
  RectTransform::Place(field, {0.5f, 1}, {0.5f, 0.5f}, {60, -190}, {560, 76});
  // The last argument makes the picture a target for the pointer. The plain pictures elsewhere
  // leave it out, so they are drawn without catching clicks.
  Picture(field, Color::white(), true);
  auto* input = field->AddComponent<InputField>();
  input->colors.normalColor = Color{0.16f, 0.17f, 0.16f, 1};
  input->colors.highlightedColor = Color{0.22f, 0.23f, 0.22f, 1};
  input->colors.selectedColor = input->colors.pressedColor = Color{0.26f, 0.28f, 0.26f, 1};
  // The limit comes from PlayerProfile, so the field and the class that saves the name agree on
  // the greatest length.
  input->characterLimit = PlayerProfile::kMaxNameLength;
  input->contentType = InputField::ContentType::Name;
  Text* inputText = PlacedLabel(field->transform(), "Text", "", kBodyFont, TextAnchor::MiddleLeft, {0.5f, 0.5f}, {0, 0},
                                {520, 70});
  input->textComponent = inputText;
  profile->usernameInput = input;
  Ref<PlayerProfile> pr(profile);
  MakeButton(p.box, "Save", Tr("profile.save"), {0.5f, 1}, {440, -190}, {200, 76}, [pr] { if (pr) pr->SaveUsername(); });

  PlacedLabel(p.box, "Icon Label", Tr("profile.icon"), kBodyFont, TextAnchor::MiddleLeft, {0.5f, 1}, {-380, -270}, {300, 60});
  // Colours and letters are matched by index, and the loop below counts to 6, so a new icon needs
  // an entry in both arrays and a higher bound. The index is also what SavePlayerIcon receives, so
  // changing the order changes which icon a given number means.
  const Color colours[] = {{0.85f, 0.3f, 0.25f, 1}, {0.3f, 0.6f, 0.85f, 1}, {0.35f, 0.7f, 0.35f, 1},
                           {0.9f, 0.7f, 0.2f, 1},   {0.6f, 0.4f, 0.8f, 1},  {0.9f, 0.5f, 0.2f, 1}};
  const char* letters[] = {"F", "W", "P", "S", "M", "E"};
  for (int i = 0; i < 6; ++i) {
    GameObject* go = Child(p.box, std::string("Icon ") + letters[i]);
    // Centres lie 110 apart with icons 90 wide, leaving 20 between them: the first is at -120, the
    // last at 430.
    RectTransform::Place(go, {0.5f, 1}, {0.5f, 0.5f}, {-120 + i * 110.f, -300}, {90, 90});
    Image* img = Picture(go, Color::white(), true);
    img->sprite = Sprite::FromShape(std::string("Profile Icon ") + letters[i],
                                    SpriteShape{SpriteShape::Kind::Circle, colours[i], letters[i], Color{0.1f, 0.1f, 0.1f, 1}});
    auto* b = go->AddComponent<Button>();
    b->targetGraphic = img;
    // The index is captured by value. A reference would leave the handlers reading a loop variable
    // that no longer exists when the click comes.
    b->onClick.AddListener([pr, i] { if (pr) pr->SavePlayerIcon(i); });
    profile->playerSprites.push_back(b);
  }
  GameObject* big = Child(p.box, "Chosen Icon");
  RectTransform::Place(big, {0.5f, 1}, {0.5f, 0.5f}, {-380, -440}, {150, 150});
  profile->playerIcon.push_back(Picture(big, Color::white()));
  profile->rankText = PlacedLabel(p.box, "Rank", "", kBodyFont, TextAnchor::MiddleLeft, {0.5f, 1}, {120, -380},
                                  {720, 90}, kGold);
  profile->xpBar = MakeBar(p.box, "XP Bar", {0.5f, 1}, {120, -460}, {700, 22}, Color{0.4f, 0.75f, 0.95f, 1}, 0);
  profile->xpText = PlacedLabel(p.box, "XP", "", kSmallFont, TextAnchor::MiddleLeft, {0.5f, 1}, {120, -500}, {720, 50});
  profile->coinsText = PlacedLabel(p.box, "Coins", "", kBodyFont, TextAnchor::MiddleLeft, {0.5f, 1}, {-20, -560}, {420, 50});
  profile->gemsText = PlacedLabel(p.box, "Gems", "", kBodyFont, TextAnchor::MiddleLeft, {0.5f, 1}, {330, -560}, {420, 50});
  PlacedLabel(p.box, "Keys", Tr("profile.keys"), kSmallFont, TextAnchor::MiddleCenter, {0.5f, 0}, {0, 150}, {1100, 50},
              kMuted);
  MakeButton(p.box, "Close", Tr("common.close"), {0.5f, 0}, {0, 70}, {340, 80}, [mm] { if (mm) mm->closeProfile(); });
  menu->profilePanel = p.root;
  return p.root;
}

// Makes one button for the tutorial and one per level in the levels file. They enter the Levels
// list in the order of the loop, so a button's place in the list equals the number it passes to
// selectLevel, with the tutorial at 0.
GameObject* BuildLevels(Transform* canvas, MainMenu_Manager* menu, Ref<MainMenu_Manager> mm) {
  Panel p = MakePanel(canvas, "Levels Panel", Tr("levels.title"), "", {1400, 860});
  auto* selection = p.root->AddComponent<LevelSelection>();
  selection->levelSelection = p.root;
  GameObject* parent = Child(p.box, "Levels");
  RectTransform::Place(parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -20}, {1300, 560});
  selection->levelsParent = parent;
  std::string error;
  // A file that cannot be loaded gives a count of 0. The loop below still runs once, for the
  // tutorial, and the error goes to the log instead of stopping the menu.
  const std::optional<LevelsFile> file = LevelsFile::LoadDefault(error);
  const int count = file ? static_cast<int>(file->levels.size()) : 0;
  if (!file) Log::Warning("The level selection shows only the tutorial: " + error);
  Ref<LevelSelection> ls(selection);
  // The bound is inclusive because index 0 is the tutorial: 10 levels make 11 buttons, and level n
  // has index n.
  for (int i = 0; i <= count; ++i) {
    const std::string caption = i == 0 ? std::string("Tutorial") : ShellTexts::Format("levels.level", {std::to_string(i)});
    // Four columns, filled row by row. For i = 5 the column is 1 and the row 1 (an integer
    // division), so x = 310 - 465 = -155 and y = 200 - 130 = 70. Four rows fit the area's height
    // of 560, the last centred at -190; a fifth would be centred at -320, below the area's lower
    // edge at -280.
    const float x = static_cast<float>(i % 4) * 310 - 465, y = 200 - static_cast<float>(i / 4) * 130;
    Button* b = MakeButton(parent->transform(), caption, caption, {0.5f, 0.5f}, {x, y}, {280, 110},
                           [ls, i] { if (ls) ls->selectLevel(i); });
    // The lock lies over the button's caption while the level is locked.
    GameObject* lock = Child(b->transform(), "Lock");
    RectTransform::Of(lock)->StretchToParent();
    Rounded(lock, Color{0.1f, 0.1f, 0.1f, 0.85f});
    Label(lock->transform(), "Text", Tr("levels.locked"), kSmallFont, TextAnchor::MiddleCenter, kMuted);
    selection->Levels.push_back(b->gameObject());
  }
  MakeButton(p.box, "Back", Tr("common.back"), {0.5f, 0}, {0, 70}, {340, 80}, [ls] { if (ls) ls->BackBtn(); });
  menu->levelsPanel = p.root;
  (void)mm;
  return p.root;
}

}  // namespace

// The manager is made before the widgets because their handlers need a Ref to it, and its fields
// are filled in as the widgets appear; EndBuild comes after the last of them. The menu itself goes
// under one object, and the panels follow as later children of the canvas, so an open panel draws
// over the menu.
void BuildMainMenuScene(Scene& scene) {
  ShellTexts::UseStoredLanguage();
  scene.BeginBuild();
  MakeSoundManager(scene);
  BuildEconomy(scene);
  Transform* canvas = Stage(scene, "Menu Canvas");
  Backdrop(canvas);
  GameObject* graphics = scene.CreateGameObject("Graphics");
  graphics->AddComponent<Core_Visual_Settings>();
  // The scene type has to be set inside the build, before the adjuster wakes. The gameplay scene
  // uses the same component with the other value.
  graphics->AddComponent<QualitySettingsAdjuster>()->thisSceneType = QualitySettingsAdjuster::SceneType::Mainmenu;
  auto* menu = scene.CreateGameObject("Main Menu")->AddComponent<MainMenu_Manager>();
  Ref<MainMenu_Manager> mm(menu);
  // Turns a menu method without arguments into a click handler. The inner lambda copies the Ref
  // and the method pointer, so it stays valid after this function returns, and it does nothing
  // once the menu is gone. A method that takes an argument, such as settingsDialougStatus, does
  // not fit this signature and gets a lambda of its own.
  auto Call = [mm](void (MainMenu_Manager::*fn)()) {
    return [mm, fn] {
      if (mm) (mm.get()->*fn)();
    };
  };

  // The menu's widgets share this stretched parent, so the manager can hide or show them together
  // through mainMenu without touching the panels.
  GameObject* main = Child(canvas, "Main");
  RectTransform::Of(main)->StretchToParent();
  menu->mainMenu = main;
  Transform* m = main->transform();
  Logo(m, {0, 1}, {100, -60}, 120, TextAnchor::MiddleLeft);

  // The column of play: what a player came for, first.
  menu->continueBtn = MakeButton(m, "Continue", Tr("menu.continue"), {0, 0.5f}, {330, 110}, {460, 90}, Call(&MainMenu_Manager::Play));
  menu->newGameBtn = MakeButton(m, "New Game", Tr("menu.new_game"), {0, 0.5f}, {330, 0}, {460, 90}, Call(&MainMenu_Manager::NewGamePlay));
  MakeButton(m, "Levels", Tr("menu.levels"), {0, 0.5f}, {330, -110}, {460, 90}, Call(&MainMenu_Manager::OpenLevels), Style::Secondary);
  MakeButton(m, "Settings", Tr("menu.settings"), {0, 0.5f}, {330, -220}, {460, 90},
             [mm] { if (mm) mm->settingsDialougStatus(true); }, Style::Secondary);
  MakeButton(m, "Exit", Tr("menu.exit"), {0, 0.5f}, {330, -330}, {460, 90}, Call(&MainMenu_Manager::Exitbtn), Style::Secondary);

  // The top bar: energy, coins, gems.
  GameObject* energy = Child(m, "Energy");
  // Placed by its right edge at -520, which is 20 to the left of the coins badge, whose left edge
  // is at -500. A wider badge needs this moved too.
  RectTransform::Place(energy, {1, 1}, {1, 1}, {-520, -30}, {420, 70});
  Rounded(energy, Color{0, 0, 0, 0.55f});
  menu->energyBar = MakeBar(energy->transform(), "Bar", {0.5f, 0.5f}, {0, -18}, {380, 14}, Color{0.4f, 0.85f, 0.4f, 1}, 0);
  menu->energyText = PlacedLabel(energy->transform(), "Value", "", kSmallFont, TextAnchor::MiddleLeft, {0.5f, 0.5f},
                                 {-20, 12}, {340, 40});
  menu->energyTimerText = PlacedLabel(energy->transform(), "Timer", "", kSmallFont, TextAnchor::MiddleRight,
                                      {0.5f, 0.5f}, {10, 12}, {360, 40}, kMuted);
  menu->UserCoinsText.push_back(Badge(m, "Coins", {-270, -30}, kGold, "C"));
  menu->UserGemsText.push_back(Badge(m, "Gems", {-30, -30}, Color{0.45f, 0.8f, 1, 1}, "G"));

  // The economy's row, bottom right.
  struct Entry {
    const char* id;
    void (MainMenu_Manager::*fn)();
  };
  // A row pairs a text id, which also supplies the button's name, with the method it calls. The
  // order here is the order on screen, from y = 200 down to -220, and the loop's bound of 5 must
  // match the number of rows.
  const Entry economy[] = {{"menu.shop", &MainMenu_Manager::GotoShop},
                           {"menu.rewards", &MainMenu_Manager::OpenDailyRewards},
                           {"menu.reward_box", &MainMenu_Manager::OpenRewardBox},
                           {"menu.characters", &MainMenu_Manager::OpenCharacterStore},
                           {"menu.profile", &MainMenu_Manager::openProfile}};
  for (int i = 0; i < 5; ++i)
    MakeButton(m, Tr(economy[i].id), Tr(economy[i].id), {1, 0.5f}, {-250, 200 - i * 105.f}, {380, 88},
               Call(economy[i].fn));

  // Links and the two switches, bottom left.
  MakeButton(m, "Privacy", Tr("menu.privacy"), {0, 0}, {150, 60}, {220, 60}, Call(&MainMenu_Manager::OpenPrivacyLink), Style::Secondary);
  MakeButton(m, "More Games", Tr("menu.more_games"), {0, 0}, {390, 60}, {220, 60}, Call(&MainMenu_Manager::OpenMoreapps), Style::Secondary);
  MakeButton(m, "Rate Us", Tr("menu.rate"), {0, 0}, {630, 60}, {220, 60}, Call(&MainMenu_Manager::rateUsApp), Style::Secondary);
  // Makes a button with an "On" and an "Off" mark on the same spot and stores the two marks
  // through the reference parameters, which are fields of the menu. Both are created alike, so
  // which one shows is left to the menu. Capturing by reference is fine here, because the lambda
  // is called within this function and not kept.
  auto Switch = [&](const char* name, const char* id, float x, void (MainMenu_Manager::*fn)(), Ref<GameObject>& on,
                    Ref<GameObject>& off) {
    // The caption starts empty and is then filled and moved to the left edge, which leaves the
    // right side free for the mark.
    Button* b = MakeButton(m, name, "", {0, 0}, {x, 60}, {270, 60}, Call(fn), Style::Secondary);
    Text* label = Caption(b);
    label->SetText(Tr(id));
    label->alignment = TextAnchor::MiddleLeft;
    RectTransform::Of(label->gameObject())->SetAnchoredPosition({16, 0});
    for (bool state : {true, false}) {
      GameObject* mark = Child(b->transform(), state ? "On" : "Off");
      RectTransform::Place(mark, {1, 0.5f}, {1, 0.5f}, {-10, 0}, {70, 44});
      Rounded(mark, state ? Color{0.3f, 0.65f, 0.3f, 1} : Color{0.45f, 0.2f, 0.18f, 1});
      Label(mark->transform(), "Text", Tr(state ? "common.on" : "common.off"), kSmallFont, TextAnchor::MiddleCenter);
      (state ? on : off) = mark;
    }
  };
  // The row continues from the links: "Rate Us" ends at 740 and this switch, 270 wide and centred
  // at 895, starts at 760. The next centre is 290 further on, which keeps the gap of 20.
  Switch("Sound", "settings.sound", 895, &MainMenu_Manager::SoundToggle, menu->soundOn, menu->SoundOff);
  Switch("Vibration", "settings.vibration", 1185, &MainMenu_Manager::VibrateToggle, menu->vibrateOn, menu->vibrateOff);

  menu->messageText = PlacedLabel(m, "Message", "", kBodyFont, TextAnchor::MiddleCenter, {0.5f, 0}, {0, 200},
                                  {1200, 60}, kGold);

  // Panels over the menu.
  BuildProfile(canvas, menu, mm);
  BuildLevels(canvas, menu, mm);
  Panel reset = MakePanel(canvas, "Reset Panel", Tr("reset.title"), Tr("reset.body"), {1100, 560});
  MakeButton(reset.box, "Cancel", Tr("reset.cancel"), {0.5f, 0}, {-260, 90}, {440, 90}, Call(&MainMenu_Manager::cancelReset), Style::Secondary);
  MakeButton(reset.box, "Confirm", Tr("reset.confirm"), {0.5f, 0}, {260, 90}, {440, 90}, Call(&MainMenu_Manager::ConfirmReset), Style::Danger);
  menu->resetPanel = reset.root;
  Panel info = MakePanel(canvas, "Info Panel", Tr("energy.title"), Tr("energy.body"), {1100, 560});
  MakeButton(info.box, "Shop", Tr("menu.shop"), {0.5f, 0}, {-220, 90}, {360, 90}, Call(&MainMenu_Manager::GotoShop));
  MakeButton(info.box, "OK", Tr("energy.ok"), {0.5f, 0}, {220, 90}, {360, 90}, Call(&MainMenu_Manager::closeInfo), Style::Secondary);
  menu->infoPanel = info.root;
  SettingsScreen* settings = SettingsScreen::Build(canvas);
  // ScreenView is an optional hook and can be empty, so it is tested at the moment of the call.
  // Closing the settings brings the menu back into view, which is reported as a new visit to it.
  settings->onClosed = [mm] { if (MenuHooks::ScreenView) MenuHooks::ScreenView("MainMenu"); };
  menu->settingsDialoug = settings;
  // Built last, so it draws over the menu and the other panels. Its body text is created empty and
  // serves as the label for loading progress.
  Panel loading = MakePanel(canvas, "Loading Panel", Tr("menu.loading"), "", {900, 360});
  menu->loadingPanel = loading.root;
  menu->loading_Text = loading.body;
  menu->LoadingBar = MakeBar(loading.box, "Bar", {0.5f, 0}, {0, 80}, {760, 26}, kGold, 0);
  scene.EndBuild();
}

// --- Gameplay ----------------------------------------------------------------------------------

namespace {

// A hint card: a gold-edged box with a "!" badge and one line of text.
GameObject* HintCard(Transform* canvas, const std::string& name, const std::string& text, Vector2 anchor, Vector2 position) {
  GameObject* card = Child(canvas, name);
  // The gold edge is the outer picture showing around the inner one: 840 by 96 against 832 by 88
  // leaves a border of 4 on each side.
  RectTransform::Place(card, anchor, {0.5f, 0.5f}, position, {840, 96});
  Picture(card, kPanelEdge);
  GameObject* inner = Child(card->transform(), "Inner");
  RectTransform::Place(inner, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {832, 88});
  Picture(inner, Color{0.06f, 0.08f, 0.07f, 0.92f});
  GameObject* badge = Child(card->transform(), "Badge");
  RectTransform::Place(badge, {0, 0.5f}, {0, 0.5f}, {16, 0}, {60, 60});
  Image* b = Picture(badge, Color::white());
  b->sprite = Sprite::FromShape("Hint Badge", SpriteShape{SpriteShape::Kind::Circle, kGold, "!", Color{0.15f, 0.1f, 0, 1}});
  PlacedLabel(card->transform(), "Text", text, kBodyFont, TextAnchor::MiddleLeft, {0, 0.5f}, {96, 0}, {730, 88});
  // Under the level's panels (pause, results) that share the canvas.
  card->transform()->SetAsFirstSibling();
  // Most cards share one position, so they start hidden and wait for the tutorial to show them.
  card->SetActive(false);
  return card;
}

// Takes text ids and looks them up itself, whereas HintCard takes finished text. The button calls
// CloseDialouge without saying which box it belongs to, so the same handler serves the four boxes.
GameObject* DialogueBox(Transform* canvas, const std::string& name, const char* titleId, const char* bodyId,
                        DialougeManager* manager) {
  GameObject* box = Child(canvas, name);
  // On the left, between the task line and the vitals: the view ahead and the hints stay clear.
  RectTransform::Place(box, {0, 0.5f}, {0, 0.5f}, {40, -20}, {760, 300});
  // Only its button takes the pointer: play and the inventory under it stay clickable.
  Picture(box, kPanelEdge);
  GameObject* inner = Child(box->transform(), "Inner");
  RectTransform::Place(inner, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {752, 292});
  Picture(inner, Color{0.06f, 0.07f, 0.08f, 0.95f});
  PlacedLabel(box->transform(), "Title", Tr(titleId), kHeadingFont, TextAnchor::MiddleLeft, {0, 1}, {30, -18},
              {700, 60}, kGold);
  PlacedLabel(box->transform(), "Body", Tr(bodyId), kBodyFont, TextAnchor::UpperLeft, {0, 1}, {30, -90}, {700, 130});
  Ref<DialougeManager> dm(manager);
  MakeButton(box->transform(), "Got it", Tr("dialogue.next"), {1, 0}, {-180, 50}, {320, 64},
             [dm] { if (dm) dm->CloseDialouge(); });
  box->transform()->SetAsFirstSibling();
  box->SetActive(false);
  return box;
}

}  // namespace

// Adds to a scene that is already populated: the level flow and the "Level Canvas" are looked up
// before the build opens, so the level's own builder has to run before this.
void BuildShellForGameplay(Scene& scene) {
  ShellTexts::UseStoredLanguage();
  GameplayScript_Handler* flow = LiveInstances<GameplayScript_Handler>::FirstIn(scene);
  GameObject* levelCanvas = scene.Find("Level Canvas");
  scene.BeginBuild();
  MakeSoundManager(scene);
  ApplyPlaySettings(scene);
  scene.CreateGameObject("Graphics")->AddComponent<QualitySettingsAdjuster>()->thisSceneType =
      QualitySettingsAdjuster::SceneType::Gameplay;
  // Sound, play settings and graphics are set up by now and remain. The build has to be closed on
  // this path too, or the objects made above would be left in an open build.
  if (!flow || !levelCanvas) {
    Log::Warning("The gameplay scene has no level flow; it plays without hints and the pause menu's settings.");
    scene.EndBuild();
    return;
  }
  Transform* ui = levelCanvas->transform();

  // The hints sit under the task line, left of the task list.
  GameObject* tutorialGo = scene.CreateGameObject("Tutorial Manager");
  auto* tutorial = tutorialGo->AddComponent<TutorialManager>();
  // Held in variables because the cards and the driver below need the same place: centred 120 left
  // of the middle and 290 below the top edge.
  const Vector2 at{0.5f, 1}, place{-120, -290};
  for (int i = 0; i < 5; ++i)
    tutorial->tut_image.push_back(HintCard(ui, "Tutorial Hint " + std::to_string(i), Tr("tut.hint." + std::to_string(i)), at, place));
  for (int i = 0; i < 3; ++i)
    tutorial->campfire_TutImg.push_back(
        HintCard(ui, "Campfire Hint " + std::to_string(i), Tr("tut.campfire." + std::to_string(i)), at, place));
  tutorial->boneCraft_TutImg.push_back(HintCard(ui, "Bone Hint", Tr("tut.bone.0"), at, place));
  tutorial->furnaceCraft_TutImg.push_back(HintCard(ui, "Furnace Hint", Tr("tut.furnace.0"), at, place));
  // The same card is passed on to three components on this object: the tutorial, DisableAtStart
  // and the driver. Its anchor and position are repeated as the driver's inventory values below,
  // so the two places have to be changed together.
  tutorial->hand_Img = HintCard(ui, "First Loot Hint", Tr("tut.hand"), {0.5f, 0}, {-170, 260});
  auto* atStart = tutorialGo->AddComponent<DisableAtStart>();
  atStart->hand_Img = tutorial->hand_Img;
  // The first-loot hand belongs to the open inventory: shown only while it is open.
  ConnectTutorialHooks(tutorial);

  auto* dialogues = tutorialGo->AddComponent<DialougeManager>();
  dialogues->dialouge_2 = DialogueBox(ui, "Dialogue 2", "dialogue.2.title", "dialogue.2.body", dialogues);
  dialogues->dialouge_5 = DialogueBox(ui, "Dialogue 5", "dialogue.5.title", "dialogue.5.body", dialogues);
  dialogues->level1Dialouge_Task1 = DialogueBox(ui, "Level 1 Dialogue 1", "dialogue.l1.1.title", "dialogue.l1.1.body", dialogues);
  dialogues->level1Dialouge_Task2 = DialogueBox(ui, "Level 1 Dialogue 2", "dialogue.l1.2.title", "dialogue.l1.2.body", dialogues);
  auto* driver = tutorialGo->AddComponent<TutorialDriver>();
  driver->tutorial = tutorial;
  driver->dialogues = dialogues;
  driver->hand_Img = tutorial->hand_Img;
  driver->playAnchor = at;
  driver->playPosition = place;
  driver->inventoryAnchor = {0.5f, 0};
  driver->inventoryPosition = {-170, 260};
  // Take the axe, take (or chop) wood, follow the trail: the steps of those three tasks.
  driver->taskSteps = {0, 1, 3};

  // The golden post's clearing is where the birds sing; the wind blows once the player leaves it.
  Transform* post = nullptr;
  // Picks the last target point of level 0. The test for an empty list must come before back(),
  // which is undefined on an empty vector. If no such point is found, post stays null and the zone
  // is left out.
  LiveInstances<LevelModel_Handler>::ForEachIn(scene, [&](LevelModel_Handler* level) {
    if (level->m_LevelNumber == 0 && !level->targetPoint.empty()) post = level->targetPoint.back().get();
  });
  if (post) {
    GameObject* zone = scene.CreateGameObject("Bird Song Zone");
    zone->transform()->SetPosition(post->position());
    auto* sphere = zone->AddComponent<SphereCollider>();
    sphere->SetRadius(6);
    // As a trigger the sphere reports bodies that enter and leave without blocking them.
    sphere->SetTrigger(true);
    zone->AddComponent<SoundTrigger>();
  }

  // The pause menu's settings, over the pause panel. Many a game never opens them: they are built
  // the first time they are, where they would have stood among the canvas's children (so they
  // draw and take the pointer in the same order), waking as they would have in this build.
  GameObject* stand = Child(ui, "Settings Place");
  RectTransform::Of(stand)->StretchToParent();
  // The placeholder is inactive and draws nothing. It keeps two places for the real panel: a
  // position among the canvas's children and an entry in screensOverPause.
  stand->SetActive(false);
  flow->screensOverPause.emplace_back(stand);
  // The handler is stored in the flow and runs long after this function, so it captures Refs. The
  // built screen sits behind a shared pointer because a lambda's captured copies are const, and
  // because copies of the handler must share one screen instead of building another.
  auto built = std::make_shared<Ref<SettingsScreen>>();
  Ref<GameplayScript_Handler> f(flow);
  Ref<Transform> canvas(ui);
  Ref<GameObject> standRef(stand);
  flow->openSettings = [built, f, canvas, standRef] {
    // Later calls find the screen and go straight to Open. If the canvas is gone nothing is built,
    // and the test before Open skips that as well.
    if (!*built && canvas) {
      Scene& home = *canvas->gameObject()->scene();
      home.BeginBuild();
      SettingsScreen* settings = SettingsScreen::Build(canvas.get());
      if (GameObject* old = standRef.get()) {
        // The index has to be read while the placeholder still exists, so the panel takes its
        // position first and the placeholder is destroyed afterwards.
        settings->panel->transform()->SetSiblingIndex(old->transform()->GetSiblingIndex());
        home.Destroy(old);
      }
      home.EndBuild();
      // The panel replaces the placeholder's entry where it stands, so the list keeps its length
      // and order. The build is closed before this, which means the screen is awake by the time
      // Open is called.
      if (f)
        for (Ref<GameObject>& screen : f->screensOverPause)
          if (screen.get() == standRef.get()) screen = settings->panel;
      *built = settings;
    }
    if (*built) (*built)->Open();
  };
  scene.EndBuild();
}

// Registers the two scenes that stand on their own. BuildShellForGameplay is left out because it
// extends a scene begun by another builder.
void RegisterShellScenes() {
  SceneManager::Register({"Splash", 0, BuildSplashScene});
  SceneManager::Register({"MainMenu", 1, BuildMainMenuScene});
}

}  // namespace Thornvale
