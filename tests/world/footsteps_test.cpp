/*
 * Walks a player over two slabs, grass and stone, and checks which footstep, landing and jump
 * sounds reach the audio log. A test sets the player's velocity or raises an event, Walker turns
 * the velocity into movement during the stepped frames, and FootstepPlayer answers with clips.
 * Steps sound from two foot sources, landings and jumps from the player's own source, so the tests
 * look them up separately.
 */
#include "core/player_event_handler.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/time/time.h"
#include "tests/world/world_fixture.h"
#include "world/footstep_player.h"

namespace Thornvale {
namespace {

// Moves the player by its velocity every physics step, as the movement controller would.
class Walker : public Component {
 public:
  void FixedUpdate() override {
    auto* player = GetComponent<PlayerEventHandler>();
    transform()->SetPosition(transform()->position() + player->Velocity.Get() * Time::fixedDeltaTime());
  }
};

class FootstepsTest : public Testing::WorldTest {
 protected:
  FootstepsTest() {
    LoadShippedSurfaces();
    // The slabs meet at x = 0: this one spans -100 to 0, the next 0 to 100. The player starts 3
    // units inside the grass.
    Ground("Meadow", "Grass", -50);
    Ground("Quarry", "Stone", 50);
    GameObject* go = Create("Player");
    go->transform()->SetPosition({-3, 0, 0});
    player = go->AddComponent<PlayerEventHandler>();
    go->AddComponent<Walker>();
    feet = go->AddComponent<FootstepPlayer>();
    feet->m_AudioSource = go->AddComponent<AudioSource>();
    Step();  // Start: the foot sources exist from here on
  }
  // A flat slab whose top is at y = 0, 100 units wide, centred at x.
  void Ground(const char* name, const char* texture, float x) {
    GameObject* go = Create(name);
    go->transform()->SetPosition({x, -0.5f, 0});
    go->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(MaterialWith(texture));
  }
  // Keeps walking clips only: landing and jump clips carry "_land_" or "_jump_" in their names
  // instead.
  std::vector<const AudioLogEntry*> Steps() const {
    std::vector<const AudioLogEntry*> out;
    for (const AudioLogEntry* e : audio->Played())
      if (e->clip.find("_footstep_") != std::string::npos) out.push_back(e);
    return out;
  }

  PlayerEventHandler* player = nullptr;
  FootstepPlayer* feet = nullptr;
};

TEST_F(FootstepsTest, FootSourcesArePositionalChildrenOfThePlayer) {
  AudioSource* left = feet->leftFootSource();
  AudioSource* right = feet->rightFootSource();
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->gameObject()->name(), "Left Foot Footstep");
  EXPECT_EQ(right->transform()->localPosition(), (Vector3{0.2f, 0, 0}));
  EXPECT_EQ(left->transform()->parent(), player->transform());
  EXPECT_EQ(left->spatialBlend(), 1.f);
  EXPECT_EQ(left->minDistance(), 3.f);
  EXPECT_EQ(left->volume(), 1.f);
}

TEST_F(FootstepsTest, WalkingStepsEveryStepLengthAlternatingFeetAcrossSurfaces) {
  player->Velocity.Set({4, 0, 0});
  // Each frame moves 0.08 units, so the first step passes 1.7 units on frame 22 (1.76), at x =
  // -1.24. The 8 units walked hold four steps, since a fifth would need 8.5.
  StepSeconds(2.f);  // from x = -3 on grass to x = 5 on stone
  auto steps = Steps();
  ASSERT_EQ(steps.size(), 4u);
  const char* feetOrder[] = {"Right Foot Footstep", "Left Foot Footstep", "Right Foot Footstep", "Left Foot Footstep"};
  const char* ground[] = {"grass", "stone", "stone", "stone"};
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i]->source, feetOrder[i]) << i;
    EXPECT_EQ(steps[i]->clip.rfind(ground[i], 0), 0u) << steps[i]->clip;
    EXPECT_GE(steps[i]->volume, 0.5f * 0.5f);  // walking: half volume
    EXPECT_LE(steps[i]->volume, 0.5f * 0.75f);
    EXPECT_TRUE(steps[i]->positional);
  }
  // One step per 1.7 units: at 4 units per second about every 0.43 s.
  EXPECT_NEAR(steps[1]->startTime - steps[0]->startTime, 0.44, 0.021);
  EXPECT_EQ(feet->lastGroundedFoot(), FootType::Left);
}

TEST_F(FootstepsTest, RunningUsesTheLongerStepAndFullVolume) {
  player->Run.ForceStart();
  player->Velocity.Set({7.2f, 0, 0});
  StepSeconds(1.f);
  auto steps = Steps();
  ASSERT_EQ(steps.size(), 3u);
  // 14 frames of 0.144 units make 2.016, against 1.76 for a walking step; the tolerance allows one
  // frame either way.
  EXPECT_NEAR(steps[1]->startTime - steps[0]->startTime, 0.28, 0.021);
  EXPECT_GE(steps[0]->volume, 0.5f);
}

TEST_F(FootstepsTest, NothingAccumulatesInTheAir) {
  player->Velocity.Set({4, 0, 0});
  // 15 frames make 1.2 units, short of the 1.7 a step needs, so distance is pending but nothing
  // has sounded.
  StepSeconds(0.3f);
  const float before = feet->accumulatedDistance();
  player->IsGrounded.Set(false);
  StepSeconds(1.f);
  EXPECT_FLOAT_EQ(feet->accumulatedDistance(), before);
  EXPECT_TRUE(Steps().empty());
}

TEST_F(FootstepsTest, LandingAndJumpingPlayTheSurfaceSets) {
  player->Velocity.Set({4, 0, 0});
  // Leaves 1.2 units pending with the player at x = -1.8, still on grass, which is why grass clips
  // are expected below.
  StepSeconds(0.3f);
  const float walked = feet->accumulatedDistance();
  ASSERT_GT(walked, 0.f);
  player->Velocity.Set({});

  player->Land.Send(2.9f);  // too soft to hear
  EXPECT_TRUE(Played("Player").empty());
  EXPECT_FLOAT_EQ(feet->accumulatedDistance(), walked);
  player->Land.Send(3.f);
  ASSERT_EQ(Played("Player").size(), 1u);
  EXPECT_EQ(Played("Player")[0].rfind("grass_land_", 0), 0u);
  EXPECT_EQ(feet->accumulatedDistance(), 0.f);

  player->Jump.ForceStart();
  ASSERT_EQ(Played("Player").size(), 2u);
  EXPECT_EQ(Played("Player")[1].rfind("grass_jump_", 0), 0u);
}

TEST_F(FootstepsTest, NoGroundOrNoDatabaseMeansSilence) {
  player->transform()->SetPosition({0, 5, 0});  // more than a unit above the ground
  player->Velocity.Set({4, 0, 0});
  player->Land.Send(10.f);
  // Moves 4 units, enough for two steps on the ground, so the silence comes from having no ground
  // in reach.
  StepSeconds(1.f);
  EXPECT_TRUE(audio->log().empty());
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);

  // Still in mid-air: the missing database is warned about even with no ground below.
  controller->m_SurfaceDatabase = nullptr;
  player->Jump.ForceStart();
  EXPECT_TRUE(log.Contains("No surface database found! can't play any footsteps...", LogLevel::Warning));
  EXPECT_TRUE(audio->log().empty());
}

}  // namespace
}  // namespace Thornvale
