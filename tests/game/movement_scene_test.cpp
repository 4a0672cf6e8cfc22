// The player as the scenes build it, and the pieces of the movement-test scene.
#include <gtest/gtest.h>

#include <cmath>

#include "core/game_controller.h"
#include "core/player_event_handler.h"
#include "game/scenes/movement_test.h"
#include "game/scenes/player_template.h"
#include "platform/audio/audio_listener.h"
#include "platform/input/input.h"
#include "platform/input/input_driver.h"
#include "platform/input/scripted_input.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "player/cc_driven_controller.h"
#include "player/mouse_look.h"
#include "player/player_vitals.h"
#include "player/player_input_handler.h"
#include "player/root_height_handler.h"
#include "player/world_bounds.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

constexpr float kDt = 1.f / 60.f;

class PlayerSceneTest : public Testing::EngineTest {
 protected:
  PlayerSceneTest() {
    InputFeed::Reset();
    PlayerControlHooks::Reset();
    InputDriver::Ensure();
  }
  ~PlayerSceneTest() override {
    StopScriptedInput();
    InputFeed::Reset();
    PlayerControlHooks::Reset();
  }
  void Frames(int n) { Step(n, kDt); }
  void Hold(const char* keys) {
    std::string error;
    ASSERT_TRUE(LoadScriptedInputFromString(std::string(R"({"events": [{"frame": 0, "hold": )") + keys + "}]}", error))
        << error;
  }
  float SurfaceHeight(float x, float z) {
    RaycastHit hit;
    return Physics::Raycast({x, 50, z}, Vector3::down(), hit, 100) ? hit.point.y : -1000.f;
  }
};

TEST_F(PlayerSceneTest, TemplateBuildsAPlayerTheGameFinds) {
  Create("Ground")->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
  scene().Find("Ground")->transform()->SetPosition({0, -0.5f, 0});
  AddInputManager(scene());
  PlayerParts p = BuildPlayer(scene(), {{1, 0, 2}, 90});
  Frames(30);  // settle, and let the first crouch become possible

  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(GameController::LocalPlayer(), p.hub);
  EXPECT_EQ(GameController::WorldCamera(), p.camera);
  EXPECT_EQ(Camera::main(), p.camera);
  EXPECT_EQ(AudioListener::Current(), p.listener);
  EXPECT_TRUE(p.input->isActiveAndEnabled());
  EXPECT_TRUE(p.look->isActiveAndEnabled());
  EXPECT_TRUE(p.hub->IsGrounded.Get());
  EXPECT_NEAR(p.root->transform()->position().y, 0.f, 0.1f);
  EXPECT_NEAR(p.root->transform()->eulerAngles().y, 90.f, 0.01f);
  EXPECT_EQ(p.worldCamera->transform()->parent(), p.lookRoot->transform());

  // Crouching halves the capsule and lowers the eyes by the same metre.
  const float eyes = p.worldCamera->transform()->position().y;
  ASSERT_TRUE(p.hub->Crouch.TryStart());
  Frames(40);
  EXPECT_NEAR(p.controller->height(), PlayerTemplate::kHeight * 0.5f, 1e-4f);
  EXPECT_NEAR(p.worldCamera->transform()->position().y, eyes - 1.f, 1e-3f);
  EXPECT_LT(p.worldCamera->transform()->position().y, p.controller->height());  // still inside the body
}

TEST_F(PlayerSceneTest, MovementYardHasEveryPieceItPromises) {
  BuildMovementTestScene(scene());
  Frames(10);
  using namespace MovementTestLayout;
  EXPECT_EQ(log.Count(LogLevel::Error), 0);

  EXPECT_NEAR(SurfaceHeight(0, 3), 0.f, 1e-3f);                          // flat ground
  EXPECT_NEAR(SurfaceHeight(0, kLedgeFaceZ + 1), kLedgeHeight, 1e-3f);  // the ledge
  RaycastHit slope;
  ASSERT_TRUE(Physics::Raycast({-7, 50, 6}, Vector3::down(), slope, 100));
  EXPECT_NEAR(Vector3::Angle(slope.normal, Vector3::up()), kSlopeAngle, 0.01f);

  GameObject* ladder = scene().FindWithTag("Ladder");
  ASSERT_NE(ladder, nullptr);
  EXPECT_TRUE(ladder->GetComponent<BoxCollider>()->isTrigger());
  EXPECT_NEAR(Vector3::Dot(ladder->transform()->forward(), Vector3::forward()), 1.f, 1e-4f);  // faces the ledge

  auto* crate = scene().Find("Crate")->GetComponent<Rigidbody>();
  ASSERT_NE(crate, nullptr);
  EXPECT_FALSE(crate->isKinematic());

  // Under the low ceiling there is no room to stand.
  GameObject* roof = scene().Find("Low Ceiling");
  ASSERT_NE(roof, nullptr);
  Vector3 under = roof->transform()->position();
  RaycastHit ceiling;
  ASSERT_TRUE(Physics::Raycast({under.x, 0.1f, under.z}, Vector3::up(), ceiling, 10));
  EXPECT_NEAR(ceiling.point.y, kCeilingUnderside, 1e-3f);
  EXPECT_LT(kCeilingUnderside, PlayerTemplate::kHeight);
  EXPECT_GT(kCeilingUnderside, PlayerTemplate::kHeight * 0.5f);
}

TEST_F(PlayerSceneTest, PlayerInTheYardPushesTheCrate) {
  BuildMovementTestScene(scene());
  Frames(10);
  auto* player = GameController::LocalPlayer();
  ASSERT_NE(player, nullptr);
  Transform* crate = scene().Find("Crate")->transform();
  const Vector3 start = crate->position();
  // Stand in front of the crate, facing it, and walk into it.
  player->transform()->SetPosition({start.x, 0.05f, start.z - 2});
  Frames(5);
  Hold(R"(["W"])");
  Frames(120);
  EXPECT_GT(crate->position().z, start.z + 0.5f);
  EXPECT_NEAR(crate->position().x, start.x, 0.5f);
}

// How much a fall costs the player as the scenes set him up: drops off platforms of each height,
// walked off and jumped off, on the real capsule and gravity.
TEST_F(PlayerSceneTest, FallsHurtByTheirHeight) {
  Create("Ground")->AddComponent<BoxCollider>()->SetSize({200, 1, 40});
  scene().Find("Ground")->transform()->SetPosition({0, -0.5f, 0});
  AddInputManager(scene());
  PlayerParts p = BuildPlayer(scene(), {{0, 0, -10}, 0});
  auto* vitals = p.root->AddComponent<PlayerVitals>();
  SetPlayerFallDamage(*vitals);
  vitals->m_HealthRegeneration.m_Enabled = false;
  Frames(10);

  struct Case {
    float height;
    bool jump;
    float minHealth, maxHealth;
  };
  const Case cases[] = {
      {0, true, 100, 100},     // a jump on flat ground
      {1.5f, false, 100, 100},  // a step down
      {1.5f, true, 90, 100},    // a jump off it, 2.5 m down, no more than a scratch
      {3, false, 90, 99},       // hurts a little
      {10, false, 30, 55},      // hurts badly
      {20, false, 0, 0},        // kills
  };
  float x = -80;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.height << " m" << (c.jump ? ", jumped" : ""));
    x += 25;
    if (c.height > 0) {
      GameObject* platform = Create("Platform");
      platform->AddComponent<BoxCollider>()->SetSize({4, c.height, 4});
      platform->transform()->SetPosition({x, c.height * 0.5f, 0});
    }
    p.hub->Health.Set(100);
    p.movement->Warp({x, c.height + 0.02f, c.height > 0 ? 1.f : 0.f});
    Frames(10);
    ASSERT_TRUE(p.hub->IsGrounded.Get());
    // Walk off the platform's far edge at z = 2, or jump just before it (or on the spot).
    Transform* body = p.root->transform();
    if (c.height > 0) Hold(R"(["W"])");
    for (int i = 0; i < 120 && c.height > 0 && p.hub->IsGrounded.Get() && !(c.jump && body->position().z > 1.8f); ++i)
      Frames(1);
    if (c.jump) {
      ASSERT_TRUE(p.hub->Jump.TryStart());
    }
    StopScriptedInput();
    Frames(5);
    ASSERT_FALSE(p.hub->IsGrounded.Get());
    for (int i = 0; i < 300 && !p.hub->IsGrounded.Get(); ++i) Frames(1);
    Frames(5);
    EXPECT_NEAR(p.root->transform()->position().y, 0.f, 0.1f);
    EXPECT_GE(p.hub->Health.Get(), c.minHealth);
    EXPECT_LE(p.hub->Health.Get(), c.maxHealth);
  }
  // Ten jumps in a row cost nothing but stamina.
  p.hub->Health.Set(100);
  for (int i = 0; i < 10; ++i) {
    p.hub->Stamina.Set(100);
    ASSERT_TRUE(p.hub->Jump.TryStart());
    Frames(50);
  }
  EXPECT_EQ(p.hub->Health.Get(), 100.f);
}

// The yard's edge stops a walking player; one who is below the floor all the same is set back on
// the ground at rest, unhurt.
TEST_F(PlayerSceneTest, TheYardsEdgeStopsThePlayerAndNoFallIsEndless) {
  BuildMovementTestScene(scene());
  Frames(10);
  auto* player = GameController::LocalPlayer();
  ASSERT_NE(player, nullptr);
  auto* movement = player->GetComponent<CCDrivenController>();
  Transform* body = player->transform();
  movement->Warp({0, 0.02f, -10});
  Hold(R"(["S"])");  // backward, toward the near edge at z = -14
  Frames(180);
  EXPECT_TRUE(player->IsGrounded.Get());
  EXPECT_NEAR(body->position().y, 0.f, 0.05f);
  EXPECT_GT(body->position().z, -14.f);
  EXPECT_LT(body->position().z, -13.f);  // right at the edge
  StopScriptedInput();
  Frames(10);
  const Vector3 stood = body->position();

  // Through the ground, falling fast in a jump: back where he stood, at rest, unhurt, and able
  // to walk on.
  ASSERT_TRUE(player->Jump.TryStart());
  body->SetPosition({3, -30, 3});
  player->Velocity.Set({0, -40, 0});
  Frames(1);
  EXPECT_NEAR((body->position() - stood).magnitude(), 0.f, 0.05f);
  ASSERT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_NE(log.entries.back().text.find("The player fell out of the world"), std::string::npos);
  Frames(30);
  EXPECT_TRUE(player->IsGrounded.Get());
  EXPECT_FALSE(player->Jump.Active);
  EXPECT_NEAR((body->position() - stood).magnitude(), 0.f, 0.05f);
  EXPECT_EQ(player->Health.Get(), 100.f);
  Hold(R"(["W"])");
  Frames(60);
  EXPECT_GT(body->position().z, stood.z + 1.f);
}

// The ramp of the yard is steeper than the slide limit: a player left on it slides down to its
// foot and stops there. He is never thrown off it or carried on across the yard.
TEST_F(PlayerSceneTest, PlayerOnTheYardRampSlidesDownAndStopsAtItsFoot) {
  BuildMovementTestScene(scene());
  Frames(10);
  using namespace MovementTestLayout;
  auto* player = GameController::LocalPlayer();
  ASSERT_NE(player, nullptr);
  Transform* body = player->transform();
  // Halfway up the ramp, whose foot runs along z = 3.
  const float x = -7, z = 3 + 5 * std::cos(kSlopeAngle * Mathf::Deg2Rad);
  body->SetPosition({x, SurfaceHeight(x, z) + 0.02f, z});
  float highest = body->position().y, fastest = 0, airborne = 0;
  for (int i = 0; i < 240; ++i) {
    Frames(1);
    const Vector3 at = body->position();
    highest = std::max(highest, at.y);
    Vector3 v = player->Velocity.Get();
    fastest = std::max(fastest, Vector2(v.x, v.z).magnitude());
    if (!player->IsGrounded.Get()) airborne += kDt;
  }
  const Vector3 end = body->position();
  EXPECT_LT(highest, SurfaceHeight(x, z) + 0.1f);  // never lifted
  EXPECT_LT(airborne, 0.3f);
  EXPECT_LT(fastest, 10.f);
  EXPECT_LT(end.z, 3.5f);  // down at the foot...
  EXPECT_GT(end.z, 0.f);   // ...not thrown across the yard
  EXPECT_NEAR(end.x, x, 0.5f);
  EXPECT_LT(player->Velocity.Get().magnitude(), 0.2f);  // and at rest

  // Walking into it from its foot gets a little way up, and is never thrown back behind where
  // the walk began.
  body->SetPosition({x, 0.02f, 1});
  Frames(5);
  Hold(R"(["W"])");
  float furthestBack = 1, furthestUp = 1;
  for (int i = 0; i < 240; ++i) {
    Frames(1);
    furthestBack = std::min(furthestBack, body->position().z);
    furthestUp = std::max(furthestUp, body->position().z);
  }
  EXPECT_GT(furthestUp, 3.f);
  EXPECT_GT(furthestBack, 0.9f);
  EXPECT_GT(body->position().z, 2.f);
}

}  // namespace
}  // namespace Thornvale
