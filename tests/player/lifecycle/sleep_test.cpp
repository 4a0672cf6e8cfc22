// Sleeping through the night on a bag: how long, where the player lies and gets up, what the bag
// leaves behind, and what a death in one's sleep does.
#include <gtest/gtest.h>

#include "core/player_event_handler.h"
#include "platform/render/light.h"
#include "player/interaction/lamp.h"
#include "player/lifecycle/player_sleep_handler.h"
#include "player/lifecycle/sleeping_bag.h"
#include "tests/support/fixture.h"
#include "world/time_of_day.h"

namespace Thornvale {
namespace {

// Puts a clock, a player at the origin and a bag four units away into a scene. The distance lets a
// test tell lying on the bag from standing back at the starting point.
class SleepTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    // The clock's object stays inactive until its lights and day length are set, so the component
    // does not come to life with them missing.
    GameObject* c = Create("Clock");
    c->SetActive(false);
    clock = c->AddComponent<TimeOfDay>();
    clock->m_Sun = Create("Sun")->AddComponent<Light>();
    clock->m_Moon = Create("Moon")->AddComponent<Light>();
    clock->m_DayDuration = 900;
    c->SetActive(true);

    scene().BeginBuild();
    GameObject* p = Create("Player");
    player = p->AddComponent<PlayerEventHandler>();
    sleeper = p->AddComponent<PlayerSleepHandler>();
    controls = p->AddComponent<Lamp>();  // any component stands in for the controls switched off in sleep
    sleeper->m_BehavioursToDisable = {Ref<Component>(controls)};
    scene().EndBuild();
    p->transform()->SetPosition({0, 0, 0});

    GameObject* b = Create("Bag");
    b->transform()->SetPosition({4, 0, 0});
    bag = b->AddComponent<SleepingBag>();
  }

  // Turns an hour into the fraction of the day the clock takes, so 18.5 becomes about 0.771, then
  // steps one frame so that whatever follows the clock can see the new time.
  void SetHour(float hour) {
    clock->SetNormalizedTime(hour / 24.f);
    Step();
  }
  // Steps until the sleep is over (or `seconds` have gone by).
  void SleepThrough(float seconds = 120) {
    // With 0.02 s counted per step, the default limit is 6000 steps. Running out of time raises no
    // failure here, so callers check Sleep.Active themselves.
    for (float t = 0; t < seconds && player->Sleep.Active; t += 0.02f) Step();
  }

  TimeOfDay* clock = nullptr;
  PlayerEventHandler* player = nullptr;
  PlayerSleepHandler* sleeper = nullptr;
  Component* controls = nullptr;
  SleepingBag* bag = nullptr;
};

TEST(SleepHours, FromEveryHourToTheWakeUpHourWithinADay) {
  struct Case {
    int hour, hours;
  };
  // An hour before eight counts straight up to it (3 gives 5), while a later one runs over
  // midnight: 22 gives 2 + 8 = 10.
  for (Case c : {Case{22, 10}, Case{3, 5}, Case{18, 14}, Case{19, 13}, Case{0, 8}, Case{23, 9}, Case{7, 1}})
    EXPECT_EQ(PlayerSleepHandler::HoursToSleep(c.hour, 8), c.hours) << c.hour << ":00";
}

TEST_F(SleepTest, ANightOnTheBagEndsAtEightWithThePlayerBackOnHisFeetAndTheBagAsHisRespawnPoint) {
  SetHour(22);
  bag->OnInteract(player);
  ASSERT_TRUE(player->Sleep.Active);
  EXPECT_FALSE(controls->enabled()) << "no walking or looking while asleep";
  Step(60);
  EXPECT_LT(Vector3::Distance(player->transform()->position(), bag->SleepPosition()), 0.2f) << "lying on the bag";
  SleepThrough();
  EXPECT_FALSE(player->Sleep.Active);
  EXPECT_EQ(clock->CurrentHour(), 8);
  EXPECT_EQ(clock->State.Get(), ET::TimeOfDay::Day);
  EXPECT_TRUE(controls->enabled());
  EXPECT_LT(Vector3::Distance(player->transform()->position(), {0, 0, 0}), 0.011f) << "back where he stood";
  EXPECT_LT(Vector3::Distance(player->LastSleepPosition.Get(), bag->SpawnPosOffset()), 1e-4f);
}

TEST_F(SleepTest, At1830TheNightLastsUntilEightNotForever) {
  // Half past is the point: whole hours from 18 to 8 make 14, but only 13.5 really remain. The
  // night must still end inside the time SleepThrough allows.
  SetHour(18.5f);
  bag->OnInteract(player);
  ASSERT_TRUE(player->Sleep.Active);
  SleepThrough();
  EXPECT_FALSE(player->Sleep.Active) << "the clock slowed to a stand";
  EXPECT_EQ(clock->CurrentHour(), 8);
}

TEST_F(SleepTest, ByDayTheBagRefusesAndASecondSleepIsRefused) {
  SetHour(12);
  bag->OnInteract(player);
  EXPECT_FALSE(player->Sleep.Active);
  SetHour(23);
  // Goes to the hub directly, past the bag's own check of the hour, so the second refusal comes
  // from the sleep already running.
  EXPECT_TRUE(player->StartSleeping.Try(bag));
  EXPECT_FALSE(player->StartSleeping.Try(bag)) << "already asleep";
}

TEST_F(SleepTest, TheBagMayBeGoneByMorning) {
  SetHour(23);
  // Read while the bag still exists, because the comparison at the end happens after it is
  // destroyed.
  const Vector3 spawn = bag->SpawnPosOffset();
  bag->OnInteract(player);
  Step(10);
  Destroy(bag->gameObject());
  Step();  // gone at the end of the frame
  SleepThrough();
  EXPECT_FALSE(player->Sleep.Active);
  EXPECT_LT(Vector3::Distance(player->LastSleepPosition.Get(), spawn), 1e-4f);
}

TEST_F(SleepTest, DyingInOnesSleepEndsTheNightWithoutGivingTheControlsBack) {
  SetHour(23);
  bag->OnInteract(player);
  Step(30);
  const Vector3 lyingAt = player->transform()->position();
  // No frame is stepped between the death and the check below, so the sleep has to end within Send
  // itself.
  player->Health.Set(0);
  player->Death.Send();
  EXPECT_FALSE(player->Sleep.Active);
  Step(3000);  // long past the morning
  EXPECT_FALSE(controls->enabled()) << "a dead player gets no controls back";
  EXPECT_LT(Vector3::Distance(player->transform()->position(), lyingAt), 1e-3f) << "not snapped back to his feet";
  EXPECT_EQ(player->LastSleepPosition.Get(), Vector3{}) << "a night cut short is no place to respawn";
  // Respawning, not the passing of time, is what hands the controls back.
  player->Health.Set(100);
  player->Respawn.Send();
  EXPECT_TRUE(controls->enabled());
}

TEST_F(SleepTest, LampsThatFollowTheClockLightAtNight) {
  Light* light = Create("Lamp Light")->AddComponent<Light>();
  auto* lamp = Create("Lamp")->AddComponent<Lamp>();
  lamp->m_Light = light;
  lamp->m_Mode = Lamp::Mode::TimeOfDay_Dependent;
  // Going from off to on to off again checks both changes, not just the first.
  for (auto [hour, lit] : {std::pair{12.f, false}, std::pair{21.f, true}, std::pair{9.f, false}}) {
    SetHour(hour);
    Step();
    EXPECT_EQ(lamp->State(), lit) << hour;
  }
}

}  // namespace
}  // namespace Thornvale
