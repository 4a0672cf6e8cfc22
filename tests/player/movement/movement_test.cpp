/*
 * Runs a complete player against simple boxes and checks how he walks, runs, jumps, crouches,
 * climbs, slides, looks and handles the inventory and cursor keys. The fixture builds the scene
 * and lets the player settle; a test then loads a scripted timeline or feeds raw keys and mouse,
 * steps a number of frames, and reads the outcome from the hub, the movement and look components
 * or the cursor. Input only takes effect as frames are stepped, so the frame counts belong to what
 * each test claims. Input feed and control hooks are shared by the whole process and are cleared
 * around every test. One test without the fixture compares the legend's text with the default
 * bindings.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/game_controller.h"
#include "core/player_event_handler.h"
#include "platform/input/input.h"
#include "platform/input/input_driver.h"
#include "platform/input/scripted_input.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "player/movement/cc_driven_controller.h"
#include "player/movement/input_manager.h"
#include "player/movement/mouse_look.h"
#include "player/movement/player_input_handler.h"
#include "player/movement/root_height_handler.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_input_feed.h"
#include "platform/ui/ui_system.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

// Frame counts in the tests turn into seconds through this: 30 frames are half a second, 10 about
// 0.17 s.
constexpr float kDt = 1.f / 60.f;

// A player on flat ground: hub, capsule, movement, input handler and look, driven by a
// scripted timeline through the game's own bindings.
class MovementTest : public Testing::EngineTest {
 protected:
  MovementTest() {
    // The feed and the hooks are static and outlive a scene, so leftovers are cleared before
    // anything here can read them.
    InputFeed::Reset();
    PlayerControlHooks::Reset();
    InputDriver::Ensure();
    GameObject* ground = Create("Ground");
    // Half a metre down for a box one metre thick puts the walking surface at y = 0. The ground
    // reaches 30 m from the origin along x and z.
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({60, 1, 60});
    GameObject* im = Create("InputManager");
    auto* manager = im->AddComponent<InputSystem::InputManager>();
    manager->m_InputData = InputSystem::InputData::LoadDefault();

    player = Create("Player");
    scene().BeginBuild();
    hub = player->AddComponent<PlayerEventHandler>();
    cc = player->AddComponent<CharacterController>();
    // Raises the capsule so that the player's own position is at his feet, which is what the
    // height checks rely on.
    cc->SetCenter({0, 1, 0});
    input = player->AddComponent<PlayerInputHandler>();
    mover = player->AddComponent<CCDrivenController>();
    GameObject* view = Create("View", player->transform());
    view->transform()->SetLocalPosition({0, 1.6f, 0});
    height = view->AddComponent<RootHeightHandler>();
    look = player->AddComponent<MouseLook>();
    // Both roots are assigned before the build ends, since a MouseLook that starts without a look
    // root switches itself off.
    look->m_LookRoot.Reset(view->transform());
    look->m_PlayerRoot.Reset(player->transform());
    scene().EndBuild();
    landings = 0;
    hub->Land.AddListener([this](float speed) {
      ++landings;
      lastLanding = speed;
    });
    Frames(30);  // settle, and let the first crouch become possible
    // Settling may itself count as a landing, so the counter starts afresh for the test body.
    landings = 0;
  }
  // Hooks set by a test capture its local variables by reference. Those are gone by now, so the
  // hooks must be dropped before another test could call them.
  ~MovementTest() override {
    StopScriptedInput();
    InputFeed::Reset();
    PlayerControlHooks::Reset();
  }
  void Frames(int n) { Step(n, kDt); }
  // A failed ASSERT leaves only this function, not the calling test, which goes on without the
  // script. Frame numbers in the script count from the moment it is loaded.
  void Play(const std::string& json) {
    std::string error;
    ASSERT_TRUE(LoadScriptedInputFromString(json, error)) << error;
  }
  // Takes the keys as JSON array text and splices it in, so ["W"] gives {"events": [{"frame": 0,
  // "hold": ["W"]}]}. Nothing releases the keys; they stay down until another script or
  // StopScriptedInput.
  void Hold(const char* keys) { Play(std::string(R"({"events": [{"frame": 0, "hold": )") + keys + "}]}"); }
  // The position is the centre of the box and the size its full extent, so a top surface lies at
  // pos.y + size.y / 2.
  GameObject* Box(const char* name, Vector3 pos, Vector3 size) {
    GameObject* go = Create(name);
    go->transform()->SetPosition(pos);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
  }
  // A trigger, so the player can stand inside it instead of bumping into it. Centred at y = 2 it
  // reaches from 0 to 4 m.
  GameObject* Ladder(const char* name, Vector3 pos) {
    GameObject* l = Box(name, pos, {1, 4, 1});
    l->GetComponent<BoxCollider>()->SetTrigger(true);
    l->SetTag("Ladder");  // its forward points the way a climber faces
    return l;
  }
  Vector3 position() const { return player->transform()->position(); }

  GameObject* player = nullptr;
  PlayerEventHandler* hub = nullptr;
  CharacterController* cc = nullptr;
  PlayerInputHandler* input = nullptr;
  CCDrivenController* mover = nullptr;
  RootHeightHandler* height = nullptr;
  MouseLook* look = nullptr;
  int landings = 0;
  // Speed handed over by the latest Land message; it means nothing while landings is 0.
  float lastLanding = 0;
};

TEST_F(MovementTest, WalksForwardAtForwardSpeed) {
  ASSERT_TRUE(hub->IsGrounded.Get());
  Hold(R"(["W"])");
  Frames(120);
  EXPECT_NEAR(cc->velocity().z, 4.f, 0.1f);
  EXPECT_TRUE(hub->Walk.Active);
  // Two seconds at 4 m/s would be 8 m, so 5 leaves room for getting up to speed.
  EXPECT_GT(position().z, 5.f);
}

TEST_F(MovementTest, RunStartsWithLittleStaminaAndStopsWhenItRunsOut) {
  // Half a point is far below what a jump asks for, yet enough to start running.
  hub->Stamina.Set(0.5f);
  Hold(R"(["W", "LeftShift"])");
  Frames(3);
  EXPECT_TRUE(hub->Run.Active);
  Frames(60);
  // Forward speed times the run factor: 4 × 1.8 = 7.2.
  EXPECT_NEAR(mover->desiredSpeed(), 4.f * 1.8f, 1e-4f);
  hub->Stamina.Set(0.f);
  Frames(1);
  EXPECT_FALSE(hub->Run.Active);
  EXPECT_FALSE(hub->Run.TryStart());
}

TEST_F(MovementTest, JumpNeedsMoreThanFiveStamina) {
  // The limit itself is refused: exactly 5 is not enough, 5.01 is.
  hub->Stamina.Set(5.f);
  EXPECT_FALSE(hub->Jump.TryStart());
  hub->Stamina.Set(5.01f);
  ASSERT_TRUE(hub->Jump.TryStart());
  // Take-off speed for a height of 1 m under a gravity of 20: the root of 2 × 20 × 1 = 40, about
  // 6.32.
  EXPECT_NEAR(mover->currentVelocity().y, std::sqrt(2.f * 20.f * 1.f), 1e-4f);
  EXPECT_NEAR(mover->currentVelocity().y, 6.32f, 0.01f);
  Frames(10);
  EXPECT_GT(position().y, 0.5f);
  // The whole flight takes 2 × 6.32 / 20, about 0.63 s or 38 frames, so 70 frames in all leave
  // time to land.
  Frames(60);
  EXPECT_FALSE(hub->Jump.Active);  // landed
  EXPECT_EQ(landings, 1);
}

TEST_F(MovementTest, CrouchTogglesAreSpacedAndBlockedUnderLowCeiling) {
  ASSERT_TRUE(hub->Crouch.TryStart());
  Frames(10);  // 0.17 s: too soon to stand or crouch again
  EXPECT_FALSE(hub->Crouch.TryStop());
  // Brings the total to 40 frames, 0.67 s. The wait between toggles is over by then, so the
  // refusals further down are due to the ceiling alone.
  Frames(30);
  EXPECT_NEAR(cc->height(), 1.f, 1e-5f);
  EXPECT_NEAR(height->currentOffset(), -1.f, 1e-5f);
  // Something 1.5 m up leaves no room to stand, so jumping (which stands up first) is refused.
  Box("Ceiling", {0, 1.6f, 0}, {4, 0.2f, 4});
  EXPECT_FALSE(hub->Crouch.TryStop());
  EXPECT_FALSE(hub->Jump.TryStart());
  EXPECT_TRUE(hub->Crouch.Active);
}

TEST_F(MovementTest, SecondCrouchPressWithinCrouchDurationIsRefused) {
  // Each press is released one frame later so that the next counts as a new press. The steps below
  // stop just after frames 0, 10 and 40.
  Play(R"({"events": [{"frame": 0, "press": ["C"]}, {"frame": 1, "release": ["C"]},
                      {"frame": 10, "press": ["C"]}, {"frame": 11, "release": ["C"]},
                      {"frame": 40, "press": ["C"]}, {"frame": 41, "release": ["C"]}]})");
  Frames(2);
  EXPECT_TRUE(hub->Crouch.Active);
  Frames(10);  // second press at 0.17 s
  EXPECT_TRUE(hub->Crouch.Active);
  Frames(30);  // third press at 0.67 s stands up
  EXPECT_FALSE(hub->Crouch.Active);
}

TEST_F(MovementTest, WalkingOffLedgeFallsFromRestAndLandsOnce) {
  Box("Ledge", {0, 1.5f, 3}, {4, 3, 4});  // top at 3 m, from z = 1 to 5
  player->transform()->SetPosition({0, 3.05f, 2});
  Frames(10);
  ASSERT_TRUE(hub->IsGrounded.Get());
  // Dropping onto the ledge from 5 cm above may have counted as a landing.
  landings = 0;
  Hold(R"(["W"])");
  float fallSpeed = 0;
  bool left = false;
  // Steps single frames to catch both the first one in the air and the last one before touching
  // down. It stops at the first landing, or after four seconds if there is none.
  for (int i = 0; i < 240 && landings == 0; ++i) {
    Frames(1);
    if (!hub->IsGrounded.Get() && !left) {
      left = true;
      // The first airborne frame starts from rest: one frame of gravity, not the ground hug.
      EXPECT_NEAR(mover->currentVelocity().y, -20.f * kDt, 1e-4f);
    }
    // Kept only while airborne, so once he lands it still holds the speed of the frame before.
    if (!hub->IsGrounded.Get()) fallSpeed = std::fabs(hub->Velocity.Get().y);
  }
  ASSERT_TRUE(left);
  EXPECT_EQ(landings, 1);
  EXPECT_NEAR(lastLanding, fallSpeed, 1e-4f);  // the previous frame's speed
  EXPECT_GT(lastLanding, 5.f);
  // Another half second on the ground shows that the one landing is not reported again.
  Frames(30);
  EXPECT_EQ(landings, 1);
}

TEST_F(MovementTest, AirControlNeverSpeedsALongFallUpAcross) {
  player->transform()->SetPosition({0, 0, 28});  // walks off the ground's edge, into the void
  Hold(R"(["W"])");
  // A negative value means he has not left the ground yet; the speed of the first airborne frame
  // replaces it once.
  float leaving = -1, fastest = 0;
  for (int i = 0; i < 240; ++i) {
    Frames(1);
    Vector3 v = mover->currentVelocity();
    const float across = Vector2(v.x, v.z).magnitude();
    if (!hub->IsGrounded.Get() && leaving < 0) leaving = across;
    fastest = std::max(fastest, across);
  }
  EXPECT_FALSE(hub->IsGrounded.Get());
  EXPECT_LT(position().y, -20.f);
  EXPECT_GT(leaving, 3.5f);
  // Steering in the air may bring him up to walking speed, but never beyond the larger of that and
  // the speed he left with.
  EXPECT_LE(fastest, std::max(leaving, 4.f) + 1e-3f);
}

// Running down a slope just under the slide limit keeps the feet on the ground: no hops, so no
// landings (each of which could hurt).
TEST_F(MovementTest, RunningDownASteepSlopeNeverLeavesTheGround) {
  GameObject* slope = Box("Slope", {0, 5, 10}, {6, 0.2f, 24});
  slope->transform()->SetRotation(Quaternion::Euler(30, 0, 0));  // falls away toward +z
  // At z = 3 the slope's surface is 7 × tan 30° above its middle, roughly 9.2 m up with the
  // thickness, so he drops about 0.3 m onto it.
  player->transform()->SetPosition({0, 9.5f, 3});
  Frames(20);
  ASSERT_TRUE(hub->IsGrounded.Get());
  landings = 0;
  Hold(R"(["W", "LeftShift"])");
  int airborne = 0;
  const float startY = position().y;
  // Two seconds at 7.2 m/s cover at most 14.4 m, to z = 17.4. The slope ends near z = 20.4, so he
  // never runs off its lower edge.
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    if (!hub->IsGrounded.Get()) ++airborne;
  }
  EXPECT_LT(position().y, startY - 3.f) << "he did go down";
  EXPECT_EQ(landings, 0);
  EXPECT_LE(airborne, 1);
}

TEST_F(MovementTest, SlidingAccumulatesOnFortyDegreeSlope) {
  GameObject* slope = Box("Slope", {0, 2, 8}, {6, 0.2f, 12});
  // The opposite sign to the running test: this slope climbs toward +z, so sliding down takes him
  // toward -z.
  slope->transform()->SetRotation(Quaternion::Euler(-40, 0, 0));
  player->transform()->SetPosition({0, 3.5f, 8});
  float lastSlide = 0;
  int growing = 0, groundedFrames = 0;
  for (int i = 0; i < 40; ++i) {
    Frames(1);
    // Skips frames in the air and those whose last surface was nearly flat. The slope's normal has
    // y = cos 40°, about 0.77, well under the limit.
    if (!hub->IsGrounded.Get() || mover->lastSurfaceNormal().y > 0.9f) continue;
    ++groundedFrames;
    float slide = mover->slideVelocity().magnitude();
    if (slide > lastSlide) ++growing;
    lastSlide = slide;
  }
  EXPECT_GT(groundedFrames, 5);
  // Every counted frame must be faster than the one before, and the first must already have some
  // slide, as the comparison starts from 0.
  EXPECT_EQ(growing, groundedFrames);
  EXPECT_LT(position().z, 8.f);  // slid down toward -Z
}

TEST_F(MovementTest, SidewaysSpeedIgnoresMovementSpeedFactor) {
  hub->MovementSpeedFactor.Set(0.5f);
  Hold(R"(["D"])");
  Frames(90);
  // Still the full 3.5 with the factor at one half.
  EXPECT_NEAR(mover->desiredSpeed(), 3.5f, 1e-5f);
  // A new script takes the place of the old one, so D is up and only W is held: 4 × 0.5 = 2.
  Play(R"({"events": [{"frame": 0, "hold": ["W"]}]})");
  Frames(30);
  EXPECT_NEAR(mover->desiredSpeed(), 2.f, 1e-5f);  // forward does scale
}

TEST_F(MovementTest, ClimbsLadderByLookDirection) {
  struct Case { float pitch; bool up; };
  // Negative pitch looks up. A level look climbs up as well; only looking down takes him down.
  for (const Case c : {Case{-45.f, true}, Case{0.f, true}, Case{45.f, false}}) {
    SCOPED_TRACE(c.pitch);
    // Starting 1.5 m up a ladder that begins at the ground leaves room to move 0.4 m either way.
    player->transform()->SetPosition({0, 1.5f, 0});
    GameObject* ladder = Ladder("Ladder", {0, 2, 0.6f});
    // The look is switched off so that it cannot overwrite the pitch set by hand. The hub's
    // direction then has to be set by hand too.
    look->SetEnabled(false);
    look->m_LookRoot->SetLocalEulerAngles({c.pitch, 0, 0});
    hub->LookDirection.Set(look->m_LookRoot->forward());
    Frames(3);
    ASSERT_EQ(hub->NearLadders.size(), 1u);
    Hold(R"(["W"])");
    float y0 = position().y;
    Frames(60);
    float climbed = position().y - y0;
    if (c.up) EXPECT_GT(climbed, 0.4f);
    else EXPECT_LT(climbed, -0.4f);
    StopScriptedInput();
    // Removed while he is still inside it, so there is no ordinary leaving. The next round also
    // counts on finding exactly one ladder.
    scene().DestroyImmediate(ladder);
    Frames(2);
    EXPECT_TRUE(hub->NearLadders.empty());  // a destroyed ladder does not linger
  }
}

TEST_F(MovementTest, LeavingOneOfTwoOverlappingLaddersKeepsTheOther) {
  Ladder("First", {0, 2, 0});
  GameObject* second = Ladder("Second", {0, 2, 0.4f});
  // The ladders cover z from -0.5 to 0.5 and from -0.1 to 0.9, so 0.2 lies inside both.
  player->transform()->SetPosition({0, 0, 0.2f});
  Frames(3);
  ASSERT_EQ(hub->NearLadders.size(), 2u);
  ASSERT_EQ(hub->NearLadders.front()->gameObject()->name(), "First");
  // Leave the first ladder (entered first) while still inside the second.
  second->transform()->SetPosition({0, 2, 5});
  player->transform()->SetPosition({0, 0, 5});
  Frames(3);
  ASSERT_EQ(hub->NearLadders.size(), 1u);
  EXPECT_EQ(hub->NearLadders.front()->gameObject()->name(), "Second");
}

TEST_F(MovementTest, PushesLooseCrate) {
  // The crate's near face is at z = 1.5, so the player has to walk up to it before he can push.
  GameObject* crate = Box("Crate", {0, 0.5f, 2}, Vector3::one());
  crate->AddComponent<Rigidbody>()->SetMass(5);
  Frames(5);
  Hold(R"(["W"])");
  Frames(90);
  EXPECT_GT(crate->transform()->position().z, 2.5f);
}

TEST_F(MovementTest, MouseLookTurnsBodyAndPitchesViewWithinLimits) {
  Play(R"({"events": [{"frame": 0, "axes": {"Mouse X": 1, "Mouse Y": 2}}]})");
  Frames(60);
  EXPECT_NEAR(look->lookAngles().x, -60.f, 1e-3f);  // looked up to the limit
  EXPECT_GT(look->lookAngles().y, 100.f);
  // The look angle keeps adding up past a full turn while the transform's angle wraps, hence the
  // remainder.
  EXPECT_NEAR(player->transform()->eulerAngles().y, std::fmod(look->lookAngles().y, 360.f), 0.1f);
  // Looking up 60 degrees gives a y of sin 60°, about 0.87.
  EXPECT_GT(hub->LookDirection.Get().y, 0.8f);
}

TEST_F(MovementTest, LookSmoothingSurvivesZeroFrameTime) {
  Play(R"({"events": [{"frame": 0, "axes": {"Mouse X": 1}}]})");
  // With no time passing, any division by the frame time would leave infinities or NaN in the
  // angles.
  Step(5, 0.f);
  EXPECT_TRUE(std::isfinite(look->lookAngles().y));
  EXPECT_TRUE(std::isfinite(look->currentMouseLook().y));
}

TEST_F(MovementTest, TabSwitchesControlsOffOnlyWhenInventoryOpens) {
  int controlsOff = 0;
  bool allowOpen = false, open = false;
  PlayerControlHooks::GameControlOFF = [&] { ++controlsOff; };
  PlayerControlHooks::InventoryIsOpen = [&] { return open; };
  // Stands in for the inventory: opening is refused until allowOpen is set, closing always works.
  PlayerControlHooks::TryChangeInventory = [&](bool wantOpen) {
    if (wantOpen && !allowOpen) return false;
    open = wantOpen;
    return true;
  };
  Play(R"({"events": [{"frame": 0, "press": ["Tab"]}, {"frame": 1, "release": ["Tab"]},
                      {"frame": 3, "press": ["Tab"]}]})");
  // Covers the first press, which is refused: the controls must stay on although Tab was pressed.
  Frames(2);
  EXPECT_EQ(controlsOff, 0);
  allowOpen = true;
  Frames(3);
  EXPECT_EQ(controlsOff, 1);
  EXPECT_TRUE(open);
  EXPECT_TRUE(log.Contains("close", LogLevel::Debug));
}

TEST_F(MovementTest, TabAndEscCloseTheInventoryAndGiveTheViewBack) {
  bool open = false, refuse = false;
  int controlsOn = 0;
  PlayerControlHooks::InventoryIsOpen = [&] { return open; };
  PlayerControlHooks::TryChangeInventory = [&](bool wantOpen) {
    if (refuse) return false;
    open = wantOpen;
    // Tells listeners of each accepted change; a refused one returns earlier and stays silent.
    PlayerControlHooks::InventoryStateChanged.Invoke();
    return true;
  };
  PlayerControlHooks::GameControlONN = [&] { ++controlsOn; };
  // The presses fall on frames 0, 3, 6 and 9: open, close by Escape, open, close by Tab. The steps
  // below stop right after each of them.
  Play(R"({"events": [{"frame": 0, "press": ["Tab"]}, {"frame": 1, "release": ["Tab"]},
                      {"frame": 3, "press": ["Escape"]}, {"frame": 4, "release": ["Escape"]},
                      {"frame": 6, "press": ["Tab"]}, {"frame": 7, "release": ["Tab"]},
                      {"frame": 9, "press": ["Tab"]}, {"frame": 10, "release": ["Tab"]}]})");
  Frames(2);
  ASSERT_TRUE(open);
  EXPECT_NE(Cursor::lockState(), CursorLockMode::Locked) << "the pointer is free while the inventory is open";
  Frames(2);
  EXPECT_FALSE(open) << "Esc closes it";
  // Escape frees the cursor when no inventory is open, so one press must not do both.
  EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked) << "the Esc that closed the inventory leaves the view locked";
  EXPECT_EQ(controlsOn, 1);
  Frames(3);
  ASSERT_TRUE(open) << "Tab opens it again";

  // The inventory refuses to change so soon: the close waits and goes through once it may.
  refuse = true;
  Frames(3);
  EXPECT_TRUE(open);
  EXPECT_TRUE(input->closeRequested());
  refuse = false;
  // No key goes down in this frame; the close goes through only because the handler remembered the
  // request.
  Frames(1);
  EXPECT_FALSE(open) << "Tab closes it, late but without a second press";
  EXPECT_FALSE(input->closeRequested());
  EXPECT_EQ(controlsOn, 2);
}

TEST_F(MovementTest, MissingLookRootAndInputManagerDisableTheComponents) {
  GameObject* other = Create("Other");
  scene().BeginBuild();
  // The hub is present, so the look root is the only thing MouseLook lacks here.
  other->AddComponent<PlayerEventHandler>();
  auto* lonely = other->AddComponent<MouseLook>();
  scene().EndBuild();
  Frames(1);
  EXPECT_FALSE(lonely->enabled());
  EXPECT_TRUE(log.Contains("Assign the look root in the inspector!", LogLevel::Error));
}

TEST_F(MovementTest, LegendIsDrawnWhileShownAndItsQuitButtonQuitsOnceTheCursorIsFree) {
  // Clicks reach the interface only through these two, and the fixture makes neither.
  GameObject* es = Create("EventSystem");
  es->AddComponent<EventSystem>();
  es->AddComponent<UIInputFeed>();
  Frames(1);
  EXPECT_EQ(input->legendObject(), nullptr);  // nothing is made until it is asked for

  input->m_ShowControls = true;
  Frames(1);
  GameObject* legend = input->legendObject();
  ASSERT_NE(legend, nullptr);
  std::vector<std::string> shown;
  Button* quit = nullptr;
  // The legend's lines are its direct children. The label of the quit button sits one level
  // deeper, so its parent is the object with the Button.
  for (Text* t : legend->GetComponentsInChildren<Text>())
    if (t->transform()->parent() == legend->transform()) shown.push_back(t->text());
    else if (t->text() == "Quit!") quit = t->transform()->parent()->gameObject()->GetComponent<Button>();
  EXPECT_EQ(shown, PlayerInputHandler::ControlsLegend());
  ASSERT_NE(quit, nullptr);

  input->m_ShowControls = false;
  Frames(1);
  EXPECT_FALSE(legend->activeSelf());
  // The flag is on again while the handler is off, so it is the handler that keeps the legend
  // hidden.
  input->m_ShowControls = true;
  input->SetEnabled(false);
  Frames(1);
  EXPECT_FALSE(legend->activeSelf());  // the legend goes with its handler
  input->SetEnabled(true);
  Frames(1);
  ASSERT_TRUE(legend->activeSelf());

  // Rectangles are only up to date after a layout pass, and the click is aimed with one.
  UISystem::UpdateLayout();
  const Vector2 at = RectTransform::Of(quit->gameObject())->screenRect().center();
  // Press and release go into separate frames, so the interface sees the button go down and come
  // up.
  auto click = [&] {
    InputFeed::MouseMotion(at, {});
    InputFeed::MouseButton(0, true);
    Frames(1);
    InputFeed::MouseButton(0, false);
    Frames(1);
  };
  click();  // the look holds the cursor locked: the click reaches nothing
  EXPECT_FALSE(engine().quitRequested());
  InputFeed::Key(KeyCode::Escape, true);
  Frames(1);
  InputFeed::Key(KeyCode::Escape, false);
  click();
  EXPECT_TRUE(engine().quitRequested());
}

// Every line of the legend names a control the game's bindings have, with the keys bound to it.
TEST(ControlsLegendTest, EveryLineShowsTheKeysTheBindingsGiveIt) {
  auto data = InputSystem::InputData::LoadDefault();
  ASSERT_TRUE(data);
  // A name without a binding gives None, which the check at the end of the loop reports as a
  // failure.
  auto button = [&](const char* name) {
    for (const auto& b : data->m_Buttons)
      if (b.m_ButtonName == name) return b.m_Key;
    return KeyCode::None;
  };
  auto axis = [&](const char* name) -> const InputSystem::Axis* {
    for (const auto& a : data->m_Axes)
      if (a.m_AxisName == name) return &a;
    return nullptr;
  };
  // Knows only the keys the legend uses. Any other becomes "?", so rebinding a control to a new
  // key fails here until the key is added.
  auto keyName = [](KeyCode k) -> std::string {
    switch (k) {
      case KeyCode::LeftShift: return "Left Shift";
      case KeyCode::Mouse0: return "Left Click";
      case KeyCode::Mouse1: return "Right Click";
      case KeyCode::C: return "C";
      case KeyCode::E: return "E";
      default: return "?";
    }
  };
  for (const std::string& line : PlayerInputHandler::ControlsLegend()) {
    SCOPED_TRACE(line);
    const size_t dash = line.find(" - ");
    ASSERT_NE(dash, std::string::npos);
    // "Move - WASD" splits at 4 into "Move" and, three characters on, "WASD".
    const std::string action = line.substr(0, dash), keys = line.substr(dash + 3);
    if (action == "Move") {
      EXPECT_TRUE(axis("Horizontal") && axis("Vertical"));
      EXPECT_EQ(keys, "WASD");
    } else if (action == "Hotbar") {
      const InputSystem::Axis* wheel = axis("Mouse ScrollWheel");
      ASSERT_NE(wheel, nullptr);
      EXPECT_EQ(wheel->m_InputAxisName, "Mouse ScrollWheel");
      EXPECT_EQ(keys, "Mouse Wheel");
    } else if (action == "Rotate") {
      const InputSystem::Axis* rotate = axis("Rotate Object");
      ASSERT_NE(rotate, nullptr);
      EXPECT_EQ(rotate->m_PositiveKey, KeyCode::R);
      EXPECT_EQ(rotate->m_NegativeKey, KeyCode::Q);
      EXPECT_EQ(keys, "Q / R");
    } else if (action == "Inventory") {
      EXPECT_EQ(keys, "TAB");  // read by key code, not through the bindings
    } else if (action == "Unlock cursor") {
      EXPECT_EQ(keys, "Escape");
    } else {
      // All remaining lines use the binding's own name as their action, so renaming a button
      // breaks its line just as changing its key does.
      const KeyCode bound = button(action.c_str());
      ASSERT_NE(bound, KeyCode::None) << "no binding is called " << action;
      EXPECT_EQ(keys, keyName(bound));
    }
  }
}

TEST_F(MovementTest, EscapeFreesTheCursorAndTheLockButtonTakesItBack) {
  GameObject* es = Create("EventSystem");
  es->AddComponent<EventSystem>();
  es->AddComponent<UIInputFeed>();
  Frames(1);
  ASSERT_EQ(Cursor::lockState(), CursorLockMode::Locked);
  // The button does not exist until the cursor is first freed.
  EXPECT_EQ(look->lockButtonObject(), nullptr);

  InputFeed::Key(KeyCode::Escape, true);
  Frames(1);
  InputFeed::Key(KeyCode::Escape, false);
  Frames(1);
  EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
  GameObject* lock = look->lockButtonObject();
  ASSERT_NE(lock, nullptr);
  ASSERT_TRUE(lock->activeSelf());
  Text* label = lock->GetComponentInChildren<Text>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Lock Cursor (Hit 'Esc' to unlock)");

  UISystem::UpdateLayout();
  // The label lies inside the button, so its parent gives the rectangle to measure and click.
  Transform* button = label->transform()->parent();
  Rect shown = RectTransform::Of(button->gameObject())->screenRect();
  EXPECT_NEAR(shown.width, 256.f, 1e-3f);
  EXPECT_NEAR(shown.center().x, Canvas::screenSize().x * 0.5f, 1e-3f);
  InputFeed::MouseMotion(shown.center(), {});
  InputFeed::MouseButton(0, true);
  Frames(1);
  InputFeed::MouseButton(0, false);
  Frames(1);
  EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
  EXPECT_FALSE(lock->activeSelf());
}

}  // namespace
}  // namespace Thornvale
