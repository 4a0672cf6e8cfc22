/*
 * Builds the playable levels of a scene from a loaded levels file, together with the panels, HUD,
 * guidance line and teleport map that serve them. BuildLevels runs once: it loads the file, makes
 * the shared canvas and HUD, wires the panels and buttons to one flow component, then turns each
 * level's data into an inactive level object. The small helpers at the top make single UI pieces,
 * and Hud and World carry the shared widgets and the ground placement into BuildLevelObject. Order
 * matters: the HUD pointers must be filled before the levels copy them, and the levels must exist
 * before the map reads their spawn points.
 */
#include "game/scenes/levels_scene.h"

#include <algorithm>
#include <string>

#include "core/player_event_handler.h"
#include "game/content/meshes.h"
#include "inventory/close_button.h"
#include "items/item_database.h"
#include "items/savable_item.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/math/quaternion.h"
#include "platform/nav/nav_debug_overlay.h"
#include "platform/nav/nav_geometry.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/render/terrain.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "player/interaction/item_pickup.h"
#include "player/lifecycle/player_death_handler.h"
#include "progression/game_manager.h"
#include "progression/gameplay_script_handler.h"
#include "progression/level_data.h"
#include "progression/level_model_handler.h"
#include "progression/level_task_binder.h"
#include "progression/player_teleport.h"
#include "progression/show_golden_path.h"
#include "progression/timer_script.h"
#include "shell/shell_texts.h"

namespace Thornvale {
namespace {

// Canvas units (the canvas scales 1920 x 1080 to the screen): at 1280 x 720 a 30-unit label is
// 20 pixels, as large as the vitals' labels.
constexpr float kHudFont = 30, kRowFont = 26, kTitleFont = 60, kBodyFont = 32, kButtonFont = 30;
const Color kPanelColour{0.06f, 0.07f, 0.08f, 0.92f};
const Color kDimColour{0, 0, 0, 0.55f};
const Color kGold{1.f, 0.8f, 0.15f, 1};

// F3 shows the navigation mesh and the paths on it.
class NavOverlayToggle : public Component {
 public:
  Ref<NavMeshDebugOverlay> overlay;
  // The reference is tested before the key, so a toggle whose overlay was not set does nothing.
  void Update() override {
    if (overlay && Input::GetKeyDown(KeyCode::F3)) overlay->SetEnabled(!overlay->enabled());
  }
};

GameObject* Child(Transform* parent, const std::string& name) { return parent->scene()->CreateGameObject(name, parent); }

// Decoration keeps `blocks` false so that it does not take clicks meant for what lies behind it;
// panels and button backs pass true to catch them.
Image* Picture(GameObject* go, Color c, bool blocks = false) {
  auto* image = go->AddComponent<Image>();
  image->color = c;
  image->raycastTarget = blocks;
  return image;
}

// The label fills its parent, so the alignment alone decides where the words sit. Two labels can
// therefore share one parent, as the coins row does with its caption on the left and its amount on
// the right.
Text* Label(Transform* parent, const std::string& name, const std::string& text, float size, TextAnchor align,
            Color colour = Color::white()) {
  GameObject* go = Child(parent, name);
  RectTransform::Of(go)->StretchToParent();
  auto* label = go->AddComponent<Text>();
  label->SetText(text);
  label->fontSize = size;
  label->alignment = align;
  label->color = colour;
  return label;
}

// The pivot is fixed at the middle, so `position` is the button's centre measured from the anchor.
// The pause button, 190 wide at x = -110 from the right edge, covers 205 to 15 units from that
// edge.
Button* MakeButton(Transform* parent, const std::string& caption, Vector2 anchor, Vector2 position, Vector2 size,
                   std::function<void()> onClick) {
  GameObject* go = Child(parent, caption);
  RectTransform::Place(go, anchor, {0.5f, 0.5f}, position, size);
  // The back must be a raycast target, since it is the surface that receives the click, and it is
  // also the graphic the button recolours for its states.
  Image* back = Picture(go, Color::white(), true);
  auto* button = go->AddComponent<Button>();
  button->targetGraphic = back;
  button->colors.normalColor = Color{0.22f, 0.42f, 0.24f, 1};
  button->colors.highlightedColor = button->colors.selectedColor = Color{0.3f, 0.55f, 0.32f, 1};
  button->colors.pressedColor = Color{0.15f, 0.3f, 0.17f, 1};
  button->onClick.AddListener(std::move(onClick));
  Label(go->transform(), "Text", caption, kButtonFont, TextAnchor::MiddleCenter);
  return button;
}

// A full-screen dimmed panel with a box in the middle: title, body line, then buttons.
struct Panel {
  // The root is what gets switched on and off, the box is the parent for a panel's buttons, and
  // the body is kept so that its text can be changed later.
  GameObject* root;
  Transform* box;
  Text* body;
};
// Returns the panel hidden and without buttons; the caller adds those to the box. An empty `body`
// is for panels whose text is set while the game runs.
Panel MakePanel(Transform* canvas, const std::string& name, const std::string& title, const std::string& body,
                Vector2 size = {1000, 560}) {
  GameObject* root = Child(canvas, name);
  RectTransform::Of(root)->StretchToParent();
  // The dimmed sheet covers the whole canvas and blocks, so the gameplay buttons under it cannot
  // be clicked while the panel is up.
  Picture(root, kDimColour, true);
  GameObject* box = Child(root->transform(), "Box");
  RectTransform::Place(box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
  Picture(box, kPanelColour, true);
  GameObject* titleGo = Child(box->transform(), "Title");
  // Both texts hang from the box's top edge: the title takes 30 to 120 units below it, and the
  // body starts at 140. Extra rows in a panel have to be placed around these.
  RectTransform::Place(titleGo, {0.5f, 1}, {0.5f, 1}, {0, -30}, {size.x - 60, 90});
  auto* t = titleGo->AddComponent<Text>();
  t->SetText(title);
  t->fontSize = kTitleFont;
  t->alignment = TextAnchor::MiddleCenter;
  t->color = kGold;
  GameObject* bodyGo = Child(box->transform(), "Body");
  RectTransform::Place(bodyGo, {0.5f, 1}, {0.5f, 1}, {0, -140}, {size.x - 80, 200});
  auto* b = bodyGo->AddComponent<Text>();
  b->SetText(body);
  b->fontSize = kBodyFont;
  b->alignment = TextAnchor::UpperCenter;
  root->SetActive(false);
  return {root, box->transform(), b};
}

// A task row: the root's image is the fill that turns green when done; child 1 the text, child 2
// the check box.
TemplateRef TaskRow() {
  return MakeTemplate("Task Row", [](GameObject& row) {
    // 560 is the width left in a task column: 580 less the padding of 10 on both sides.
    RectTransform::Of(&row)->SetSizeDelta({560, 44});
    Image* fill = Picture(&row, Color{0, 1, 0, 1});
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    // At a fill of 0 none of the green shows; raising the amount spreads it across the row.
    fill->SetFillAmount(0);
    Scene* s = row.scene();
    // The bullet has to be created first. It takes child 0, which puts the text at 1 and the check
    // box at 2, where they are looked up by position.
    GameObject* bullet = s->CreateGameObject("Bullet", row.transform());
    RectTransform::Place(bullet, {0, 0.5f}, {0, 0.5f}, {8, 0}, {8, 8});
    Picture(bullet, kGold);
    GameObject* text = s->CreateGameObject("Text", row.transform());
    // The text ends at 24 + 480 = 504, and the check box begins at 560 - 8 - 32 = 520, so a full
    // line stops 16 units short of it.
    RectTransform::Place(text, {0, 0.5f}, {0, 0.5f}, {24, 0}, {480, 44});
    auto* label = text->AddComponent<Text>();
    label->fontSize = kRowFont;
    label->alignment = TextAnchor::MiddleLeft;
    GameObject* check = s->CreateGameObject("Toggle", row.transform());
    RectTransform::Place(check, {1, 0.5f}, {1, 0.5f}, {-8, 0}, {32, 32});
    Picture(check, Color{1, 1, 1, 0.25f});
    auto* toggle = check->AddComponent<Toggle>();
    GameObject* mark = s->CreateGameObject("Checkmark", check->transform());
    RectTransform::Place(mark, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {22, 22});
    toggle->graphic = Picture(mark, Color{0.05f, 0.35f, 0.08f, 1});
    // The box reports progress and is not for the player to tick, so it takes no input; the check
    // mark is the graphic that shows its state.
    toggle->SetInteractable(false);
  });
}

// The returned transform is the parent for task rows, which the layout group stacks with 6 units
// between them. It serves both the on-screen list and the objective dialogue.
Transform* TaskColumn(Transform* parent, const std::string& name, Vector2 anchor, Vector2 pivot, Vector2 position) {
  GameObject* go = Child(parent, name);
  RectTransform::Place(go, anchor, pivot, position, {580, 400});
  auto* column = go->AddComponent<VerticalLayoutGroup>();
  column->spacing = 6;
  column->padding = {10, 10, 10, 10};
  return go->transform();
}

// Makes a new material on each call, so a caller that draws many objects should keep the result,
// as Marker does.
std::shared_ptr<Material> Unlit(const char* name, Color c) {
  auto m = Material::Create("Thornvale/Unlit", name);
  m->SetColor(c);
  return m;
}

// Holds a reference to the parts, not a copy, so a World must not outlive the LevelSceneParts it
// was made from.
struct World {
  const LevelSceneParts& parts;
  // Turns a level's flat offset into a world position: offset.x goes to x and offset.y to z. An
  // offset of {10, 5} with a lift of 0.15 lands 10 along x and 5 along z from the start, 0.15
  // above the ground there.
  Vector3 At(Vector2 offset, float lift = 0) const {
    Vector3 p = parts.worldStart + Vector3{offset.x, 0, offset.y};
    // The sampled height is relative to the terrain object, so the object's own y is added.
    // Without a terrain the point keeps the height of worldStart.
    if (parts.terrain) p.y = parts.terrain->SampleHeight(p) + parts.terrain->transform()->position().y;
    p.y += lift;
    return p;
  }
};

// A post of light the player sees from afar: where the guidance leads.
void Marker(GameObject* point) {
  // Mesh and material are made on the first call and then shared by later posts, in this and in
  // any other level.
  static const auto mesh = Content::Cylinder("Guide Post", 0.12f, 0.12f, 3.f, 8, kGold, Color{1, 1, 0.6f, 1});
  static const auto material = Unlit("Guide Post", Color::white());
  GameObject* post = point->scene()->CreateGameObject("Post", point->transform());
  post->transform()->SetLocalPosition({0, 0, 0});
  post->AddComponent<MeshFilter>()->sharedMesh = mesh;
  post->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
}

// The widgets that the levels have in common. taskPanel is the list on the screen and tasksParent
// the one in the objective dialogue; the levels receive the same pointers rather than widgets of
// their own.
struct Hud {
  Transform* canvas;
  Transform* taskPanel;
  Transform* tasksParent;
  Text* timer;
  GameObject* timeBar;
  Text* taskLine;
};

// Builds one level as a single inactive object: its handler with the tasks, a spawn point, the
// target points, a timer and the loose items. Number 0 marks the tutorial, which changes the
// object's name and sets isTut_Level.
GameObject* BuildLevelObject(Scene& scene, const LevelData& data, const World& world, const Hud& hud,
                             const TemplateRef& row) {
  GameObject* level = scene.CreateGameObject(data.number == 0 ? "Tutorial Level" : "Level " + std::to_string(data.number));
  auto* model = level->AddComponent<LevelModel_Handler>();
  model->m_LevelNumber = data.number;
  model->m_LevelName = data.name;
  model->m_Description = data.description;
  model->m_RewardCoins = data.rewardCoins;
  model->primaryObjective = data.primaryObjective;
  model->isPathOn = data.pathOn;
  model->isTimeOn = data.timed;
  model->timeAloted = data.timeAllowed;
  model->tasks = row;
  model->taskpanel = hud.taskPanel;
  model->tasksParent = hud.tasksParent;
  model->isTut_Level = data.number == 0;
  for (const LevelTaskData& t : data.tasks) {
    LevelTasks task;
    task.taskText = t.text;
    task.totalSubTaskCounter = t.count;
    task.showCounter = t.showCounter;
    task.kind = t.kind;
    task.item = t.item;
    // An index into the level's points counted from 0, while the point objects are named from 1:
    // point 0 is the object "Point 1".
    task.point = t.point;
    task.radius = t.radius;
    model->levelTasks.push_back(std::move(task));
  }
  GameObject* spawn = scene.CreateGameObject("Spawn", level->transform());
  // The small lift sets the spawn just above the sampled ground instead of exactly in it.
  spawn->transform()->SetPositionAndRotation(world.At(data.spawn, 0.02f), Quaternion::Euler({0, data.spawnYaw, 0}));
  // Where a death in this level gets him up: only the active level's spawn is found, so a
  // player who never slept comes back where the level put him, not at another level's start.
  spawn->SetTag(PlayerDeathHandler::kSpawnPointTag);
  model->spawnPos = spawn->transform();
  model->m_KeepSavedPlace = world.parts.continued;
  for (size_t i = 0; i < data.points.size(); ++i) {
    GameObject* point = scene.CreateGameObject("Point " + std::to_string(i + 1), level->transform());
    point->transform()->SetPosition(world.At(data.points[i]));
    // Posts mark where to walk to; an item to take is its own mark.
    const bool destination = std::any_of(data.tasks.begin(), data.tasks.end(), [i](const LevelTaskData& t) {
      return t.kind == LevelEvents::Kind::Reach && t.point == static_cast<int>(i);
    });
    if (destination) Marker(point);
    // Points are added in file order whether or not they got a post, so a task's point index also
    // fits targetPoint. Skipping one here would shift the targets after it.
    model->targetPoint.push_back(point->transform());
  }
  GameObject* timerGo = scene.CreateGameObject("Timer", level->transform());
  auto* timer = timerGo->AddComponent<TimerScript>();
  // The timers of all levels write to the same HUD text, so two of them should not run at once;
  // each timer object starts switched off.
  timer->timerText = hud.timer;
  model->timerScript = timer;
  timerGo->SetActive(false);
  if (const ItemDatabase* db = world.parts.items) {
    for (const LevelItemData& item : data.items) {
      ItemDataPtr itemData = db->FindItem(item.item);
      // An unknown item, or one with no world object, costs a warning and is left out; the rest of
      // the level is still built. Without an item database no loose items are laid out.
      if (!itemData || !itemData->WorldObject()) {
        Log::Warning("Level " + std::to_string(data.number) + " lays out '" + item.item + "', which the game does not have.");
        continue;
      }
      // Parented to the level, so a loose item appears and disappears with it.
      GameObject* go = scene.Instantiate(*itemData->WorldObject(), world.At(item.at, 0.15f), {}, level->transform());
      // Gives the copy its own item with the amount from the level data. An object without an
      // ItemPickup is still placed, but the amount has no effect on it.
      if (auto* pickup = go->GetComponent<ItemPickup>()) pickup->ItemToAdd = SavableItem::Create(itemData, item.amount);
    }
  }
  level->AddComponent<LevelTaskBinder>();
  // The flow is looked up when the last task is done, not captured here, so the listener does
  // nothing if there is no flow at that moment. The argument true reports success.
  model->OnAllTaskComplete.AddListener([] {
    if (GameplayScript_Handler* gsh = GameplayScript_Handler::gsh()) gsh->levelFail_CompleteStatusEvent(true);
  });
  // Switched off after everything hangs under it, so the spawn, points, timer and items are
  // inactive along with the level.
  level->SetActive(false);
  return level;
}

}  // namespace

// Needs to run once per scene. If the levels file cannot be loaded it logs the error and returns
// before touching the scene, so callers must cope with a world that has no flow, level HUD or Game
// Manager.
void BuildLevels(Scene& scene, const LevelSceneParts& parts) {
  std::string error;
  std::optional<LevelsFile> file = LevelsFile::LoadDefault(error);
  if (!file) {
    Log::Error("The levels could not be loaded, so the world plays without them: " + error);
    return;
  }
  // These pointers lead into `file`, which lives until the function returns and is not changed
  // after loading.
  std::vector<const LevelData*> all{&file->tutorial};
  for (const LevelData& level : file->levels) all.push_back(&level);
  // Looks for tasks naming an item the database lacks. This only warns: the level is still built
  // with the task in it. Build tasks are not checked, nor is anything when there is no database.
  for (const LevelData* level : all)
    for (const LevelTaskData& t : level->tasks)
      if (parts.items && !t.item.empty() && !parts.items->FindItem(t.item) && t.kind != LevelEvents::Kind::Build)
        Log::Warning("Level " + std::to_string(level->number) + " has a task for '" + t.item +
                     "', which the game does not have (yet).");
  // Opened after the file has loaded, so the early return above leaves no build open. Any new
  // return below this line must call EndBuild first.
  scene.BeginBuild();
  // Each level brings its own spawn point; one the scene set up for play without levels would
  // otherwise be drawn as often as the level's own.
  for (GameObject* shared : scene.FindGameObjectsWithTag(PlayerDeathHandler::kSpawnPointTag)) shared->SetTag("Untagged");

  // The walkable ground, for the guidance line now and for creatures later.
  GameObject* navigation = scene.CreateGameObject("Navigation");
  auto* surface = navigation->AddComponent<NavMeshSurface>();
  surface->m_KeepInContentCache = true;
  if (parts.terrain && parts.terrain->terrainData) {
    // The callback holds its own share of the terrain data and a copy of the origin, so it can run
    // after this function has returned.
    std::shared_ptr<TerrainData> data = parts.terrain->terrainData;
    const Vector3 origin = parts.terrain->transform()->position();
    // The terrain's pines are solid only near the player; the mesh keeps clear of all of them.
    surface->m_AddGeometry = [data, origin](NavMeshSource& source) {
      const Vector3 size = data->size();
      for (const TreeInstance& tree : data->treeInstances()) {
        // Tree positions are fractions of the terrain's size: at x = 0.25 on a terrain 1000 wide,
        // the tree stands 250 from the terrain's origin.
        const Vector3 base = origin + Vector3{tree.position.x * size.x, tree.position.y * size.y, tree.position.z * size.z};
        // The cylinder starts half a unit below the tree's foot, which leaves no gap under it on
        // uneven ground, and it thickens with the tree's width scale.
        NavGeometry::AddCylinder(source, base - Vector3{0, 0.5f, 0}, 4.f, 0.35f * tree.widthScale);
      }
    };
  }

  // The level canvas sits over the HUD and the inventory.
  GameObject* canvasGo = scene.CreateGameObject("Level Canvas");
  auto* canvas = canvasGo->AddComponent<Canvas>();
  canvas->sortingOrder = 50;
  Transform* ui = canvasGo->transform();

  // Only the canvas is known yet. The other members are filled in below, tasksParent last, once
  // the objective panel exists; a level built before that would copy null pointers.
  Hud hud{ui, nullptr, nullptr, nullptr, nullptr, nullptr};
  GameObject* top = Child(ui, "Level HUD");
  RectTransform::Place(top, {0.5f, 1}, {0.5f, 1}, {0, -12}, {1100, 96});
  Picture(top, Color{0.05f, 0.05f, 0.06f, 0.6f});
  GameObject* taskLine = Child(top->transform(), "Current Task");
  RectTransform::Place(taskLine, {0.5f, 1}, {0.5f, 1}, {0, -4}, {1080, 46});
  hud.taskLine = taskLine->AddComponent<Text>();
  hud.taskLine->fontSize = kHudFont;
  hud.taskLine->alignment = TextAnchor::MiddleCenter;
  hud.timeBar = Child(top->transform(), "Time Bar");
  RectTransform::Place(hud.timeBar, {0.5f, 0}, {0.5f, 0}, {0, 4}, {400, 44});
  hud.timer = Label(hud.timeBar->transform(), "Timer Text", TimerScript::Formatted(0), kHudFont, TextAnchor::MiddleCenter, kGold);
  hud.timeBar->SetActive(false);
  // Under the task line on the left, clear of the timer in the middle: seen only while the
  // navigation mesh is built.
  GameObject* pathProgress = Child(top->transform(), "Path Progress");
  // 330 wide from x = 20, it ends at 350, exactly where the 400-wide time bar centred in the
  // 1100-wide HUD begins.
  RectTransform::Place(pathProgress, {0, 0}, {0, 0}, {20, 4}, {330, 44});
  Text* pathProgressText = Label(pathProgress->transform(), "Text", "", kRowFont, TextAnchor::MiddleLeft, kGold);
  // The text's own object is hidden, not its holder, because the flow is given the text and not
  // the holder.
  pathProgressText->gameObject()->SetActive(false);
  // Starts 230 below the top edge, clear of the buttons above it, which end at 150 + 32 = 182.
  hud.taskPanel = TaskColumn(ui, "Task Panel", {1, 1}, {1, 1}, {-16, -230});

  GameObject* flowGo = scene.CreateGameObject("Level Flow");
  auto* flow = flowGo->AddComponent<GameplayScript_Handler>();
  Ref<GameplayScript_Handler> gsh(flow);
  // Wraps a method of the flow as a click handler. The reference is copied into the handler and
  // tested at the click, so a button does nothing if the flow is gone.
  auto Call = [gsh](void (GameplayScript_Handler::*fn)()) {
    return [gsh, fn] {
      if (gsh) (gsh.get()->*fn)();
    };
  };
  // On-screen gameplay buttons, hidden whenever a panel is up.
  flow->gpButtons.push_back(MakeButton(ui, "Pause (P)", {1, 1}, {-110, -150}, {190, 64}, Call(&GameplayScript_Handler::pauseGameDialoug))->gameObject());
  flow->gpButtons.push_back(MakeButton(ui, "Objective (O)", {1, 1}, {-330, -150}, {230, 64}, Call(&GameplayScript_Handler::ObjectiveDialoug))->gameObject());
  // The task list is no button, but being in this list it is hidden and shown together with them.
  flow->gpButtons.push_back(hud.taskPanel->gameObject());

  // Objective dialogue: the level's line and every task (the first task panel).
  Panel objective = MakePanel(ui, "Objective", "Objective", "", {1000, 760});
  hud.tasksParent = TaskColumn(objective.box, "Objective Tasks", {0.5f, 1}, {0.5f, 1}, {0, -250});

  flow->timerText = hud.timer;
  flow->timeBar = hud.timeBar;
  flow->currentTaskText = hud.taskLine;
  flow->navigation = surface;
  flow->pathProgressText = pathProgressText;
  flow->player = parts.player;
  flow->objDialoug = objective.root;
  flow->objText = objective.body;
  flow->timeToBeAlotedAfterRewardedVideo = file->extraTimeAfterVideo;
  // Closing hides the panel directly and does not go through the flow. The anchor is the box's
  // lower edge, so y = 70 is the height of the button's centre above it.
  MakeButton(objective.box, "Close (O)", {0.5f, 0}, {0, 70}, {320, 72},
             [root = Ref<GameObject>(objective.root)] { if (root) root->SetActive(false); });


  // The pause menu: resume and settings above, restart and home below.
  Panel pause = MakePanel(ui, "Pause", Tr("pause.title"), Tr("pause.body"));
  // Two columns of 420 centred at -230 and 230 leave a gap of 40 between them; longer captions
  // have to fit that width in each language.
  MakeButton(pause.box, Tr("pause.resume"), {0.5f, 0}, {-230, 190}, {420, 80}, Call(&GameplayScript_Handler::resumeGameplay));
  MakeButton(pause.box, Tr("pause.settings"), {0.5f, 0}, {230, 190}, {420, 80}, Call(&GameplayScript_Handler::settingsFromPause));
  MakeButton(pause.box, Tr("pause.restart"), {0.5f, 0}, {-230, 80}, {420, 80}, Call(&GameplayScript_Handler::restartGame));
  MakeButton(pause.box, Tr("pause.home"), {0.5f, 0}, {230, 80}, {420, 80}, Call(&GameplayScript_Handler::home));
  flow->pauseScreen = pause.root;

  Panel won = MakePanel(ui, "Level Complete", "Level complete!", "Every task is done.");
  GameObject* coins = Child(won.box, "Coins");
  RectTransform::Place(coins, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -20}, {600, 60});
  Label(coins->transform(), "Caption", "Coins earned:", kBodyFont, TextAnchor::MiddleLeft, kGold);
  // The "0" is a placeholder; the flow gets this text to write the amount into.
  flow->totalCoinsEarned = Label(coins->transform(), "Amount", "0", kBodyFont, TextAnchor::MiddleRight, kGold);
  MakeButton(won.box, "Next level (N)", {0.5f, 0}, {-310, 80}, {280, 80}, Call(&GameplayScript_Handler::next));
  MakeButton(won.box, "Restart (R)", {0.5f, 0}, {0, 80}, {280, 80}, Call(&GameplayScript_Handler::restartGame));
  MakeButton(won.box, "Home (M)", {0.5f, 0}, {310, 80}, {280, 80}, Call(&GameplayScript_Handler::home));
  flow->completeScreen = won.root;

  // The tutorial has its own closing screen, with no coins row and no restart, but its Continue
  // button calls the same `next` as a finished level.
  Panel tutorialDone = MakePanel(ui, "Tutorial Complete", "Tutorial complete!", "You know the basics. Level 1 is open.");
  MakeButton(tutorialDone.box, "Continue (N)", {0.5f, 0}, {-160, 80}, {300, 80}, Call(&GameplayScript_Handler::next));
  MakeButton(tutorialDone.box, "Home (M)", {0.5f, 0}, {160, 80}, {300, 80}, Call(&GameplayScript_Handler::home));
  flow->tutorialCompleteScreen = tutorialDone.root;

  Panel failed = MakePanel(ui, "Level Failed", "Level failed", "The time ran out.");
  MakeButton(failed.box, "Restart (R)", {0.5f, 0}, {-160, 80}, {300, 80}, Call(&GameplayScript_Handler::restartGame));
  MakeButton(failed.box, "Home (M)", {0.5f, 0}, {160, 80}, {300, 80}, Call(&GameplayScript_Handler::home));
  flow->failedScreen = failed.root;

  Panel offer = MakePanel(ui, "Extra Time", "Out of time!", "");
  // The offer's body starts empty and is handed to the flow, which can then word it at run time.
  flow->rewardedAdText = offer.body;
  GameObject* spinner = Child(offer.box, "Spinner");
  RectTransform::Place(spinner, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -30}, {120, 120});
  Image* spin = Picture(spinner, kGold);
  spin->type = ImageType::Filled;
  spin->fillMethod = FillMethod::Radial360;
  // The ring starts empty and is drawn around the centre as its fill amount rises.
  spin->SetFillAmount(0);
  flow->spinnerImage = spin;
  MakeButton(offer.box, "Watch video (V)", {0.5f, 0}, {-170, 80}, {320, 80}, Call(&GameplayScript_Handler::WatchVideoForTime));
  MakeButton(offer.box, "Give up (G)", {0.5f, 0}, {170, 80}, {320, 80}, Call(&GameplayScript_Handler::GiveUp));
  flow->rewardedAd = offer.root;

  Panel loading = MakePanel(ui, "Loading", "Loading", "", {700, 300});
  flow->loadingScreen = loading.root;
  flow->loading_Text = loading.body;
  GameObject* bar = Child(loading.box, "Bar");
  RectTransform::Place(bar, {0.5f, 0}, {0.5f, 0}, {0, 50}, {560, 24});
  Image* barFill = Picture(bar, kGold);
  barFill->type = ImageType::Filled;
  barFill->SetFillAmount(0);
  flow->LoadingImage = barFill;

  // The not-enough-resources panel of crafting and building.
  GameObject* managerGo = scene.CreateGameObject("Game Manager");
  auto* manager = managerGo->AddComponent<GameManager>();
  Panel info = MakePanel(ui, "Info Panel", "Not enough resources", "", {1000, 420});
  manager->infoPanel = info.root;
  manager->infoText = info.body;
  // The first child of the panel is the box the "Open" tween scales.
  MakeButton(info.box, "OK", {0.5f, 0}, {0, 70}, {240, 72},
             [m = Ref<GameManager>(manager)] { if (m) m->CloseInfoPanel(); });

  // The guidance line: a thin line (the path's own) and the strip on the ground.
  GameObject* lineGo = scene.CreateGameObject("Golden Path");
  auto* line = lineGo->AddComponent<LineRenderer>();
  line->startColor = line->endColor = kGold;
  GameObject* strip = scene.CreateGameObject("Golden Path Strip", lineGo->transform());
  // The strip gets no mesh here. The filter is passed to ShowGoldenPath below, so without a player
  // the strip stays empty.
  auto* stripFilter = strip->AddComponent<MeshFilter>();
  {
    // See-through, so what lies on the trail still shows.
    auto trail = Material::Create("Thornvale/UnlitTransparent", "Golden Path");
    trail->SetColor(Color{1.f, 0.8f, 0.15f, 0.55f});
    strip->AddComponent<MeshRenderer>()->SetSharedMaterial(trail);
  }
  // The guidance and the F3 overlay are components of the player, so a scene without one gets
  // neither.
  if (parts.player) {
    auto* golden = parts.player->AddComponent<ShowGoldenPath>();
    golden->Path = line;
    golden->m_Strip = stripFilter;
    // Just above the ground and the short grass, low enough to read as a trail.
    golden->PathHeightOffset = 0.06f;
    golden->m_StripWidth = 0.3f;
    auto* overlay = parts.player->AddComponent<NavMeshDebugOverlay>();
    // Starts off, so the first press of F3 shows it.
    overlay->SetEnabled(false);
    parts.player->AddComponent<NavOverlayToggle>()->overlay = overlay;
  }

  // One row template serves the tutorial and all the levels.
  const TemplateRef row = TaskRow();
  World world{parts};
  flow->tut_level = BuildLevelObject(scene, file->tutorial, world, hud, row);
  // The empty first slot makes the index equal the level number: with three levels the list has
  // four entries and Levels[3] is level 3. This counts on the file listing its levels in order
  // from 1.
  flow->Levels.push_back(Ref<GameObject>());  // numbered from 1
  for (const LevelData& level : file->levels) flow->Levels.push_back(BuildLevelObject(scene, level, world, hud, row));

  // The map of teleport points: the start of the world and of every level.
  Panel map = MakePanel(ui, "Teleport Map", "Map", "Pick a place to go to (H closes).", {1100, 720});
  auto* teleport = flowGo->AddComponent<PlayerTeleport>();
  teleport->player = parts.player ? parts.player->transform() : nullptr;
  teleport->teleportMap = map.root;
  // Closed by its X as well as by H and Esc, like the inventory.
  CloseButton::Build(map.box)->onClick.AddListener([root = Ref<GameObject>(map.root)] {
    if (root) root->SetActive(false);
  });
  // The line that first shows the map's hint is also the teleport's loading text.
  teleport->loading_Text = map.body;
  Ref<PlayerTeleport> tp(teleport);
  for (size_t i = 0; i < flow->Levels.size(); ++i) {
    // Slot 0 of Levels is empty, so the first button takes the tutorial's spawn instead; reading
    // Levels[0] here would follow an empty reference.
    Transform* to = i == 0 ? flow->tut_level->GetComponent<LevelModel_Handler>()->spawnPos.get()
                           : flow->Levels[i]->GetComponent<LevelModel_Handler>()->spawnPos.get();
    // Three columns at -330, 0 and 330, with rows 100 apart. For i = 4 the column is 4 % 3 - 1 = 0
    // and the row 4 / 3 = 1, so x = 0 and y = 100, which the button lowers to 40. The index is
    // cast to int before the subtraction because an unsigned 0 - 1 would wrap to a huge number.
    // Five rows, fifteen places, fit in the 720-high box.
    const float x = static_cast<float>(static_cast<int>(i) % 3 - 1) * 330, y = 200 - static_cast<float>(i / 3) * 100;
    MakeButton(map.box, i == 0 ? std::string("Camp") : "Level " + std::to_string(i), {0.5f, 0.5f}, {x, y - 60},
               {300, 80}, [tp, point = Ref<Transform>(to)] { if (tp && point) tp->Teleport(point.get()); });
  }
  // Closes the build opened above, now that the levels, the panels and the references between them
  // are in place.
  scene.EndBuild();
}

}  // namespace Thornvale
