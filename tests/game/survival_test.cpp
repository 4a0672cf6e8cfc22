// A scripted player in a small headless world: picks up an axe, puts it on the hotbar and holds
// it, walks from grass onto stone, chops a tree down for its wood, eats from the item details
// panel and falls from a height. Everything goes through the game's own input, physics, audio
// log and user interface.
#include <gtest/gtest.h>

#include <map>

#include "core/audio_utils.h"
#include "core/game_controller.h"
#include "core/player_event_handler.h"
#include "inventory/hotbar.h"
#include "inventory/inventory_controller.h"
#include "inventory/inventory_screen.h"
#include "inventory/item_container.h"
#include "inventory/item_details_panel.h"
#include "inventory/slot.h"
#include "items/item_database.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/input/input.h"
#include "platform/input/input_driver.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/render/terrain.h"
#include "platform/render/texture.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "player/movement/cc_driven_controller.h"
#include "player/equipment/equipment_builder.h"
#include "player/equipment/fp_manager.h"
#include "player/equipment/fp_object.h"
#include "player/vitals/hud_builder.h"
#include "player/movement/input_manager.h"
#include "player/interaction/item_pickup.h"
#include "player/interaction/mineable_object.h"
#include "player/movement/mouse_look.h"
#include "player/movement/player_input_handler.h"
#include "player/vitals/player_vitals.h"
#include "player/interaction/raycast_manager.h"
#include "player/interaction/tree_manager.h"
#include "tests/support/fixture.h"
#include "world/footstep_player.h"
#include "world/surface_database.h"

namespace Thornvale {
namespace {

// Checks that input, physics, inventory, equipment, vitals and sound work together, in a world
// that SetUp builds and the tests drive frame by frame. SetUp loads the item and surface data
// first, since the pickup, the ground and the game controller draw on it, and makes the player
// before the screen, because the HUD needs the player. The tests act through small helpers that
// feed keys, clicks or touches and step frames, then read the outcome from the player, the screen,
// the tree or the audio log. Input and the control hooks are shared state, so both are reset
// before and after a test.
constexpr float kDt = 1.f / 60.f;

class SurvivalTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    Canvas::SetScreenSize({1920, 1080});
    InputFeed::Reset();
    PlayerControlHooks::Reset();
    InputDriver::Ensure();
    audio = AudioSystem::Instance();
    if (!audio) audio = engine().AddSystem(AudioSystem::CreateHeadless());

    database = ItemDatabase::LoadDefault();
    ASSERT_TRUE(database);
    // Gives items a world object without real models: a small box for the look ray to hit and an
    // ItemPickup. This has to come before the axe is instantiated, because its WorldObject() is
    // dereferenced there.
    database->BindWorldObjects([](const std::string& name) {
      return MakeTemplate(name, [](GameObject& root) {
        root.AddComponent<BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
        root.AddComponent<ItemPickup>();
      });
    });
    SurfaceDatabase::Assets assets{[this](const std::string& n) { return TextureNamed(n); },
                                   [this](const std::string& n) { return ClipNamed(n); },
                                   [](const std::string& n) { return MakeTemplate(n, [](GameObject&) {}); }};
    auto surfaces = SurfaceDatabase::Load(std::string(THORNVALE_SOURCE_DIR) + "/assets/data/surfaces.json", assets);
    ASSERT_TRUE(surfaces);

    GameObject* gc = Create("Game Controller");
    auto* controller = gc->AddComponent<GameController>();
    controller->m_ItemDatabase = database;
    controller->m_SurfaceDatabase = surfaces;
    gc->AddComponent<AudioUtils>();
    Create("InputManager")->AddComponent<InputSystem::InputManager>()->m_InputData =
        InputSystem::InputData::LoadDefault();

    Ground("Meadow", "Grass", -11, 18);  // z from -20 to -2
    Ground("Quarry", "Stone", 9, 22);    // z from -2 to 20
    BuildPlayer();
    BuildTree();
    BuildScreen();

    // The axe lies on a shelf just ahead, at eye height.
    GameObject* axe = scene().Instantiate(*database->FindItem("Axe")->WorldObject(), {0, 1.6f, -7.2f});
    // The template carries no item, so this instance is given its own axe; without it the pickup
    // would have nothing to add.
    axe->GetComponent<ItemPickup>()->ItemToAdd = SavableItem::Create(database->FindItem("Axe"));
    Frames(30);  // settle on the ground
  }
  // PlayerControlHooks keeps lambdas that capture this fixture. They are dropped here so that
  // nothing calls them once the fixture is gone.
  void TearDown() override {
    InputFeed::Reset();
    PlayerControlHooks::Reset();
  }

  // Hands out one texture per name: the map entry is filled on first use and returned again
  // afterwards. The ground and the surface database thus share the texture when they ask for the
  // same name.
  std::shared_ptr<Texture> TextureNamed(const std::string& name) {
    auto& t = textures[name];
    if (!t) {
      t = std::make_shared<Texture2D>(2, 2);
      t->name = name;
    }
    return t;
  }
  AudioClipRef ClipNamed(const std::string& name) {
    std::vector<float> samples(2000, 0.1f);
    return AudioClip::Create(name, samples, 1, 8000);
  }
  // The slab is one unit thick with its centre at y = -0.5, so its top is at y = 0, where the
  // player and the tree stand. z is the middle, not an edge: -11 + 9 and 9 - 11 both give -2, so
  // the two grounds meet without a gap.
  void Ground(const char* name, const char* texture, float z, float length) {
    GameObject* go = Create(name);
    go->transform()->SetPosition({0, -0.5f, z});
    go->AddComponent<BoxCollider>()->SetSize({20, 1, length});
    auto material = Material::Create("Standard", texture);
    material->SetMainTexture(TextureNamed(texture));
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
  }
  void BuildPlayer() {
    scene().BeginBuild();
    GameObject* p = Create("Player");
    p->transform()->SetPosition({0, 0, -8});
    player = p->AddComponent<PlayerEventHandler>();
    auto* cc = p->AddComponent<CharacterController>();
    // The player's position is at the feet, so the body's centre is lifted by one unit. The radius
    // decides where the walk ends: a trunk face at z = 1.5 - 0.25 = 1.25 stops a body of radius
    // 0.35 near z = 0.9.
    cc->SetCenter({0, 1, 0});
    cc->SetRadius(0.35f);
    p->AddComponent<PlayerInputHandler>();
    p->AddComponent<CCDrivenController>();
    vitals = p->AddComponent<PlayerVitals>();
    vitals->m_AudioSource = p->AddComponent<AudioSource>();
    // Regeneration and depletion are off so that health and hunger move through what the test
    // does. Otherwise two seconds of waiting could heal a fall, or change the hunger set before
    // eating.
    vitals->m_HealthRegeneration.m_Enabled = false;
    vitals->m_ThirstDepletion.m_DepletionRate = vitals->m_HungerDepletion.m_DepletionRate = 0;
    feet = p->AddComponent<FootstepPlayer>();
    feet->m_AudioSource = p->AddComponent<AudioSource>();
    GameObject* cam = Create("World Camera", p->transform());
    cam->transform()->SetLocalPosition({0, 1.6f, 0});
    camera = cam->AddComponent<Camera>();
    camera->nearClipPlane = 0.1f;
    cam->AddComponent<AudioListener>();
    auto* look = p->AddComponent<MouseLook>();
    look->m_LookRoot.Reset(cam->transform());
    look->m_PlayerRoot.Reset(p->transform());
    p->AddComponent<RaycastManager>()->m_WorldCamera = camera;
    scene().EndBuild();
    // The rig comes last because it needs the finished player and its camera.
    rig = BuildEquipmentRig(player, camera);
  }
  // One terrain pine straight ahead, made choppable by the tree helpers.
  void BuildTree() {
    terrainData = std::make_shared<TerrainData>();
    terrainData->SetSize({100, 50, 100});
    TreeInstance pine;
    // Tree positions are fractions of the terrain's size, so z is 0.515 × 100 - 50 = 1.5 once the
    // terrain's own offset is added.
    pine.position = {0.5f, 0, 0.515f};  // world (0, 0, 1.5)
    terrainData->SetTreeInstances({pine});
    scene().BeginBuild();
    GameObject* go = Create("Terrain");
    go->transform()->SetPosition({-50, 0, -50});
    go->AddComponent<Terrain>()->terrainData = terrainData;
    auto* trees = go->AddComponent<TreeManager>();
    TreeCreator creator;
    creator.m_Prefab = MakeTemplate("Choppable Pine", [](GameObject& root) {
      auto* trunk = root.AddComponent<BoxCollider>();
      trunk->SetSize({0.5f, 4, 0.5f});
      trunk->SetCenter({0, 2, 0});
      auto* tree = root.AddComponent<MineableTree>();
      tree->m_Loot = {LootItem{"Wood", 1, 1, 3}};
      tree->m_DestroyedObject = MakeTemplate("Stump", [](GameObject&) {});
    });
    trees->m_TreeCreators = {creator};
    scene().EndBuild();
    // A failed assertion here leaves BuildTree but not SetUp. Googletest then skips the test body
    // because a fatal failure is on record, so a null tree is not used there.
    ASSERT_EQ(trees->m_Trees.size(), 1u);
    tree = trees->m_Trees[0].get();
  }
  void BuildScreen() {
    Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* canvas = Create("Canvas");
    canvas->AddComponent<Canvas>()->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    screen = InventoryScreen::Build(canvas->transform());
    BuildPlayerHud(canvas->transform(), player);
    hud = BuildInteractionHud(canvas->transform(), screen);
    PlayerControlHooks::InventoryIsOpen = [this] { return !screen.controller->IsClosed(); };
    PlayerControlHooks::TryChangeInventory = [this](bool open) {
      return screen.controller->SetState.Try(open ? ET::InventoryState::Normal : ET::InventoryState::Closed);
    };
  }

  void Frames(int n) { Step(n, kDt); }
  // Rounds to the nearest frame: 0.9 s is 54 frames. Plain truncation could lose one when the
  // division comes out just under a whole number.
  void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }
  // Gives the press and the release a frame each, so that both are seen. Callers pass text when a
  // real key would also type something, as with the 1 that picks a hotbar slot.
  void Press(KeyCode key, const char* text = nullptr) {
    InputFeed::Key(key, true);
    if (text) InputFeed::Text(text);
    Frames(1);
    InputFeed::Key(key, false);
    Frames(1);
  }
  // The inventory screen's close button.
  void CloseInventory() {
    player->GetComponent<PlayerInputHandler>()->CloseInventory();
    Frames(1);
  }
  void Click() {
    InputFeed::MouseButton(0, true);
    Frames(1);
    InputFeed::MouseButton(0, false);
    Frames(1);
  }
  Vector2 At(Component* c) {
    UISystem::UpdateLayout();
    return RectTransform::Of(c->gameObject())->screenRect().center();
  }
  // Presses and releases at the component's centre through the event system, as a pointer would.
  // Shift is let go before the frame is stepped, so it does not leak into the next touch.
  void Touch(Component* c, bool shift = false) {
    EventSystem* events = EventSystem::current();
    events->SetKeyHeld(UIKey::LeftShift, shift);
    events->InjectPointerDown(At(c));
    events->InjectPointerUp(At(c));
    events->SetKeyHeld(UIKey::LeftShift, false);
    Frames(1);
  }
  Slot* Inv(int i) { return screen.inventory->Slots[static_cast<size_t>(i)]; }
  Slot* Bar(int i) { return screen.hotbar->Slots[static_cast<size_t>(i)]; }
  // The controller's count leaves out the hotbar: the axe goes from 1 to 0 when it is moved there.
  int Count(const char* name) { return screen.controller->GetItemCount(name); }
  // Returns the names of the sources, not of the clips, so the caller can see which foot made each
  // sound. An entry counts when its clip name starts with the surface and "_footstep_" and its
  // source name contains "Foot".
  std::vector<std::string> Footsteps(const char* surface) {
    std::vector<std::string> out;
    for (const AudioLogEntry* e : audio->Played())
      if (e->clip.rfind(std::string(surface) + "_footstep_", 0) == 0 && e->source.find("Foot") != std::string::npos)
        out.emplace_back(e->source);
    return out;
  }

  AudioSystem* audio = nullptr;
  ItemDatabasePtr database;
  std::map<std::string, std::shared_ptr<Texture>> textures;
  PlayerEventHandler* player = nullptr;
  PlayerVitals* vitals = nullptr;
  FootstepPlayer* feet = nullptr;
  Camera* camera = nullptr;
  EquipmentRig rig;
  std::shared_ptr<TerrainData> terrainData;
  MineableObject* tree = nullptr;
  InventoryScreen screen;
  InteractionHud hud;
};

TEST_F(SurvivalTest, PickUpEquipChopEatFallAndHearTheGround) {
  // Pick up the axe in front of the player.
  ASSERT_TRUE(player->RaycastData.Get());
  Press(KeyCode::E);
  ASSERT_EQ(Count("Axe"), 1);
  ASSERT_TRUE(Inv(0)->HasItem());

  // Open the inventory, move the axe to the hotbar (shift + touch), close it, take slot 1.
  Press(KeyCode::Tab);
  ASSERT_FALSE(screen.controller->IsClosed());
  Touch(Inv(0), true);
  ASSERT_TRUE(Bar(0)->HasItem());
  EXPECT_EQ(Count("Axe"), 0);
  Seconds(0.6f);
  CloseInventory();
  ASSERT_TRUE(screen.controller->IsClosed());
  Press(KeyCode::Alpha1, "1");
  Seconds(1);
  ASSERT_EQ(player->EquippedItem.Get(), Bar(0)->CurrentItem());
  ASSERT_TRUE(rig.manager->EquippedObject());
  EXPECT_EQ(rig.manager->EquippedObject()->m_ObjectName, "Axe");

  // Walk forward from the grass onto the stone, up to the tree.
  audio->ClearLog();
  InputFeed::Key(KeyCode::W, true);
  // The path runs from z = -8 to about 0.9 and leaves the grass at -2: some 6 units on grass and 3
  // on stone, enough for the steps expected below.
  Seconds(3.5f);
  InputFeed::Key(KeyCode::W, false);
  Seconds(0.3f);
  EXPECT_GT(player->transform()->position().z, 0.5f);
  EXPECT_LT(player->transform()->position().z, 1.25f);  // stopped by the trunk
  const auto onGrass = Footsteps("grass");
  const auto onStone = Footsteps("stone");
  EXPECT_GE(onGrass.size(), 2u);
  EXPECT_GE(onStone.size(), 1u);
  // The feet take turns.
  std::vector<std::string> all = onGrass;
  // The walk goes one way, so grass steps followed by stone steps are in the order they were
  // heard, and the check also covers the change of surface.
  all.insert(all.end(), onStone.begin(), onStone.end());
  for (size_t i = 1; i < all.size(); ++i) EXPECT_NE(all[i], all[i - 1]) << i;

  // Chop until the tree falls: 15 damage, half resisted, 100 health: 14 hits, wood every time.
  int swings = 0;
  // The limit of 30 ends the loop if hits do no damage. A hit takes 15 × 0.5 = 7.5, so 13 hits
  // leave 2.5 of the 100 and the 14th fells the tree.
  while (tree->gameObject()->activeSelf() && swings < 30) {
    Click();
    Seconds(0.9f);
    ++swings;
  }
  EXPECT_FALSE(tree->gameObject()->activeSelf());
  EXPECT_EQ(swings, 14);
  EXPECT_EQ(Count("Wood"), 14);
  // The felled pine stays in the terrain's list with its height scaled to zero, so the index used
  // here remains valid.
  EXPECT_EQ(terrainData->treeInstances()[0].heightScale, 0.f);
  EXPECT_LT(Bar(0)->CurrentItem()->GetPropertyValue("Durability")->Float().Current(), 100.f);
  EXPECT_FALSE(audio->Played().empty());

  // Eat an apple from the item details panel.
  int added = 0;
  ASSERT_TRUE(screen.controller->AddItemToCollection("Apple", 1, "Inventory", added));
  player->Hunger.Set(50);
  Press(KeyCode::Tab);
  ASSERT_FALSE(screen.controller->IsClosed());
  Slot* apple = nullptr;
  for (Slot* s : screen.inventory->Slots)
    if (s->HasItem() && s->CurrentItem()->Name() == "Apple") apple = s;
  ASSERT_TRUE(apple);
  Touch(apple);
  ASSERT_EQ(hud.inspector->InspectedSlot.get(), apple);
  ASSERT_TRUE(hud.inspector->m_ConsumeButton->gameObject()->activeInHierarchy());
  Touch(hud.inspector->m_ConsumeButton);
  EXPECT_EQ(Count("Apple"), 0);
  EXPECT_GT(player->Hunger.Get(), 50.f);
  Seconds(0.6f);
  CloseInventory();
  ASSERT_TRUE(screen.controller->IsClosed());

  // Fall from ten metres.
  const float before = player->Health.Get();
  // Moved over the meadow, clear of the tree. At ordinary gravity a fall of ten metres takes about
  // 1.4 s, so two seconds cover the landing too.
  player->transform()->SetPosition({0, 10, -4});
  Seconds(2);
  EXPECT_LT(player->Health.Get(), before);
  EXPECT_NEAR(player->transform()->position().y, 0, 0.1f);
}

// The view has one normal angle: aiming narrows it and gives back exactly that one. What is held
// is drawn by its own camera, at the angle the drawn object asks for.
TEST_F(SurvivalTest, OneNormalFieldOfViewAndTheHeldObjectsOwnCamera) {
  const float normal = camera->fieldOfView;
  ASSERT_NE(rig.fpCamera, nullptr);
  EXPECT_EQ(rig.fpCamera->transform()->parent(), camera->transform());
  const int fpLayer = 1 << LayerMask::FirstPerson;
  EXPECT_EQ(rig.fpCamera->cullingMask, fpLayer);
  EXPECT_EQ(camera->cullingMask & fpLayer, 0) << "the world camera leaves the held objects to it";
  EXPECT_GT(rig.fpCamera->depth, camera->depth);
  EXPECT_EQ(rig.fpCamera->clearFlags, CameraClearFlags::Depth);

  FPObject* pistol = nullptr;
  for (FPObject* o : rig.objects)
    if (o->m_ObjectName == "Pistol") pistol = o;
  ASSERT_NE(pistol, nullptr);
  // The argument true takes in inactive children, so parts hidden until the pistol is drawn are
  // checked as well.
  for (auto* r : pistol->GetComponentsInChildren<Renderer>(true)) EXPECT_EQ(r->gameObject()->layer(), LayerMask::FirstPerson);
  pistol->m_TargetFOV = 52;
  ASSERT_TRUE(player->ChangeEquippedItem.Try(SavableItem::Create(database->FindItem("Pistol")), true));
  Seconds(1.5f);
  ASSERT_EQ(rig.manager->EquippedObject(), pistol);
  EXPECT_FLOAT_EQ(rig.fpCamera->fieldOfView, 52.f);

  // The second round would catch a normal angle taken afresh from a view that the first aim had
  // left narrowed.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(player->Aim.TryStart());
    // The comparison is nearly exact, so the angle has to arrive at its target within two seconds,
    // not just creep towards it.
    Seconds(2);
    EXPECT_FLOAT_EQ(camera->fieldOfView, rig.manager->m_AimFOV);
    player->Aim.ForceStop();
    Seconds(2);
    EXPECT_FLOAT_EQ(camera->fieldOfView, normal) << "after aim " << round + 1;
  }
}

}  // namespace
}  // namespace Thornvale
