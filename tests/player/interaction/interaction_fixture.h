/*
 * Builds the whole test world in SetUp, in a fixed order: item database, game controller, player
 * with camera and ray caster, then the canvas with the inventory screen and message line. Derived
 * fixtures add their own parts through two hooks, one inside the player's build bracket and one
 * after the screen exists. The helpers work on what SetUp has stored, so they can be used only
 * after it has run.
 */
#pragma once
// A small headless world for interaction and equipment: a player with a view camera at eye
// height looking along +Z, the inventory screen, the HUD message line, silent audio and a few
// items.
#include <string>
#include <vector>

#include "core/audio_utils.h"
#include "core/game_controller.h"
#include "core/player_event_handler.h"
#include "inventory/gui_controller.h"
#include "inventory/inventory_controller.h"
#include "inventory/inventory_screen.h"
#include "inventory/item_container.h"
#include "inventory/message_displayer.h"
#include "inventory/slot.h"
#include "items/item_database.h"
#include "platform/audio/audio_system.h"
#include "platform/data/json.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"
#include "player/interaction/item_pickup.h"
#include "player/interaction/raycast_manager.h"
#include "tests/support/fixture.h"

namespace Thornvale::Testing {

// Tests look items up by these names and count on the numbers, such as 50 durability on the axe
// and 3 on the spear. Every item names the same world object, which SetUp binds to a template.
inline constexpr const char* kTestItems = R"({"categories":[
  {"name":"Materials","items":[
    {"name":"Wood","stackSize":10,"worldObject":"Loose Item"},
    {"name":"Stone","stackSize":10,"worldObject":"Loose Item"},
    {"name":"Arrow","stackSize":10,"worldObject":"Loose Item"}]},
  {"name":"Tools","items":[
    {"name":"Axe","worldObject":"Loose Item","properties":[{"name":"Durability","type":"Float","current":50,"default":50},
      {"name":"Can Dismantle","type":"Bool"}],
     "isCraftable":true,"recipe":{"duration":1,"requiredItems":[{"name":"Wood","amount":3},{"name":"Stone","amount":2}]}},
    {"name":"Pickaxe","worldObject":"Loose Item","properties":[{"name":"Durability","type":"Float","current":50,"default":50}]},
    {"name":"Spear","worldObject":"Loose Item","properties":[{"name":"Durability","type":"Float","current":3,"default":3}]},
    {"name":"Rifle","worldObject":"Loose Item","properties":[{"name":"Durability","type":"Float","current":100,"default":100}]},
    {"name":"Torch","worldObject":"Loose Item"},
    {"name":"Bow","worldObject":"Loose Item"}]},
  {"name":"Food","items":[
    {"name":"Apple","stackSize":5,"worldObject":"Loose Item","properties":[{"name":"Can Consume","type":"Bool"},
      {"name":"Hunger Change","type":"RandomInt","min":10,"max":11}]}]}
]})";

// Base for fixtures that need a player in a scene. Derived classes override the build hooks and
// leave SetUp alone, which keeps the order of construction intact.
class InteractionTest : public EngineTest {
 protected:
  void SetUp() override {
    Canvas::SetScreenSize({1280, 720});
    // The system is reached through a global instance, so one left from an earlier setup is reused
    // and not added twice.
    if (!AudioSystem::Instance()) engine().AddSystem(AudioSystem::CreateHeadless());
    std::string err;
    std::vector<std::string> errors;
    database = ItemDatabase::FromJson(*JsonValue::Parse(kTestItems, err), "items.json", errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    // One shape serves for any name asked for: a 0.3 box with a pickup on it.
    database->BindWorldObjects([](const std::string& name) {
      return MakeTemplate(name, [](GameObject& root) {
        root.AddComponent<BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
        root.AddComponent<ItemPickup>();
      });
    });

    GameObject* gc = Create("Game Controller");
    controller = gc->AddComponent<GameController>();
    controller->m_ItemDatabase = database;
    gc->AddComponent<AudioUtils>();

    // The player, its camera and whatever BuildPlayer adds are created and wired inside this
    // bracket.
    scene().BeginBuild();
    GameObject* p = Create("Player");
    player = p->AddComponent<PlayerEventHandler>();
    GameObject* cam = Create("World Camera", p->transform());
    // Eye height. BoxAhead uses the same 1.6, so its boxes lie on the view ray.
    cam->transform()->SetLocalPosition({0, 1.6f, 0});
    camera = cam->AddComponent<Camera>();
    // Rays start on the near plane; keep it at the eye so distances read from the eye.
    camera->nearClipPlane = 0.01f;
    raycaster = p->AddComponent<RaycastManager>();
    raycaster->m_WorldCamera = camera;
    BuildPlayer(p);
    scene().EndBuild();

    Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* canvas = Create("Canvas");
    canvas->AddComponent<Canvas>()->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    // Must come before BuildHud, since overrides attach to parts of this screen.
    screen = InventoryScreen::Build(canvas->transform());
    messages = Create("Messages", canvas->transform())->AddComponent<MessageDisplayer>();
    BuildHud(canvas->transform());
    // One frame passes before the test body begins, so it starts in a world that has already been
    // updated once.
    Step();
  }

  // Hooks for fixtures that hold more on the player or the HUD.
  virtual void BuildPlayer(GameObject* playerObject) {}
  virtual void BuildHud(Transform* canvas) {}

  // A static box the view ray can hit, `distance` in front of the eye.
  GameObject* BoxAhead(const char* name, float distance, float x = 0) {
    GameObject* go = Create(name);
    // The position is the centre of the box, so half its depth is added: a distance of 0.3 puts
    // the centre at 0.8 and the near face at 0.3.
    go->transform()->SetPosition({x, 1.6f, distance + 0.5f});
    go->AddComponent<BoxCollider>();
    return go;
  }
  void LookAt(Vector3 point) { camera->transform()->LookAt(point); }

  // The name has to be one from kTestItems.
  SavableItemPtr Stack(const char* name, int count = 1) { return SavableItem::Create(database->FindItem(name), count); }
  InventoryController* inventory() { return screen.controller; }
  // Counted from 0 and to be kept below the number of slots; a negative index would turn into a
  // huge one in the cast.
  Slot* Inv(int i) { return screen.inventory->Slots[static_cast<size_t>(i)]; }
  Slot* Bar(int i) { return screen.hotbar->Slots[static_cast<size_t>(i)]; }
  int InventoryCount(const char* name) { return inventory()->GetItemCount(name); }
  // Overwrites what the slots held. Ten is the stack limit of Wood, Stone and Arrow, so with one
  // of these no slot has room left; Apple stops at 5.
  void FillInventory(const char* with = "Stone") {
    for (Slot* s : screen.inventory->Slots) s->ItemHolder()->SetItem(Stack(with, 10));
  }
  // A copy of the lines on the HUD at this moment; call it again after stepping.
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (Text* t : messages->Lines()) out.push_back(t->text());
    return out;
  }

  ItemDatabasePtr database;
  // Filled in by SetUp and null before it. The scene's objects hold these components, so nothing
  // here frees them.
  GameController* controller = nullptr;
  PlayerEventHandler* player = nullptr;
  Camera* camera = nullptr;
  RaycastManager* raycaster = nullptr;
  InventoryScreen screen;
  MessageDisplayer* messages = nullptr;
};

}  // namespace Thornvale::Testing
