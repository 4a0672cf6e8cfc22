// The day-night clock: its time wraps, its state flips only past six and eighteen, it turns
// and lights the sun and moon, and a day without length stops it with a warning.
#include <gtest/gtest.h>

#include "platform/render/light.h"
#include "platform/render/material.h"
#include "core/game_controller.h"
#include "tests/support/fixture.h"
#include "world/time_of_day.h"

namespace Thornvale {
namespace {

// The clock and light pointers are null until MakeClock() runs, and the lights stay null when it
// is told to make none.
class TimeOfDayTest : public Testing::EngineTest {
 protected:
  TimeOfDay* MakeClock(bool withLights = true, int dayDuration = 900) {
    GameObject* go = Create("Clock");
    // Held inactive until the fields are filled in, because the clock checks its lights and day
    // length as it becomes active; tests look for those messages straight after MakeClock().
    go->SetActive(false);
    clock = go->AddComponent<TimeOfDay>();
    if (withLights) {
      sun = Create("Sun")->AddComponent<Light>();
      moon = Create("Moon")->AddComponent<Light>();
      clock->m_Sun = sun;
      clock->m_Moon = moon;
    }
    clock->m_DayDuration = dayDuration;
    // The sun is at 0 until 0.25, peaks at 1 at 0.5 and is back to 0 from 0.75. The moon has 0.4
    // at midnight and nothing between 0.25 and 0.75, so the two never shine together.
    clock->m_SunIntensity = {{0, 0, 0, 0}, {0.25f, 0, 0, 0}, {0.5f, 1, 0, 0}, {0.75f, 0, 0, 0}, {1, 0, 0, 0}};
    clock->m_MoonIntensity = {{0, 0.4f, 0, 0}, {0.25f, 0, 0, 0}, {0.75f, 0, 0, 0}, {1, 0.4f, 0, 0}};
    go->SetActive(true);
    return clock;
  }

  TimeOfDay* clock = nullptr;
  Light* sun = nullptr;
  Light* moon = nullptr;
};

TEST_F(TimeOfDayTest, SettingTheTimeWrapsAndClamps) {
  MakeClock();
  struct Case {
    float set, time;
    int hour;
  };
  // Above one the time wraps, so 1.25 becomes 0.25, hour 6. Below zero it is clamped, so -0.25
  // gives 0 and not 0.75. The hour is cut off, not rounded: 0.999 * 24 = 23.976 gives 23.
  for (Case c : {Case{1.25f, 0.25f, 6}, Case{-0.25f, 0.f, 0}, Case{0.5f, 0.5f, 12}, Case{0.999f, 0.999f, 23},
                 Case{std::numeric_limits<float>::infinity(), 0.f, 0}, Case{std::nanf(""), 0.f, 0}}) {
    clock->SetNormalizedTime(c.set);
    EXPECT_NEAR(clock->NormalizedTime(), c.time, 1e-5f) << c.set;
    EXPECT_EQ(clock->CurrentHour(), c.hour) << c.set;
  }
}

TEST_F(TimeOfDayTest, DayOnlyStrictlyBetweenSixAndEighteen) {
  MakeClock();
  // Keeps Step() from moving the time off the exact borders under test.
  clock->m_StopTime = true;
  struct Case {
    float time;
    ET::TimeOfDay state;
  };
  // 0.25 * 24 is exactly 6 and still night; 0.2501 * 24 = 6.0024 is day.
  for (Case c : {Case{0.25f, ET::TimeOfDay::Night}, Case{0.2501f, ET::TimeOfDay::Day}, Case{0.5f, ET::TimeOfDay::Day},
                 Case{0.7499f, ET::TimeOfDay::Day}, Case{0.75f, ET::TimeOfDay::Night}, Case{0.f, ET::TimeOfDay::Night}}) {
    clock->SetNormalizedTime(c.time);
    // The state is read after a step, as the clock brings it up to date while running.
    Step();
    EXPECT_EQ(clock->State.Get(), c.state) << c.time;
    EXPECT_EQ(TimeOfDay::Night().Get(), c.state == ET::TimeOfDay::Night) << c.time;
  }
}

TEST_F(TimeOfDayTest, RunsOnAndDrivesSunAndMoon) {
  MakeClock(true, 100);  // a day of 100 s
  clock->SetNormalizedTime(0.45f);
  StepSeconds(5);  // five hundredths of a day
  EXPECT_NEAR(clock->NormalizedTime(), 0.5f, 0.002f);
  EXPECT_NEAR(sun->intensity, 1.f, 0.02f);
  EXPECT_TRUE(sun->enabled());
  EXPECT_FALSE(moon->enabled()) << "no moonlight at noon";
  // At noon the sun shines straight down.
  EXPECT_NEAR(sun->transform()->forward().y, -1.f, 0.02f);
  EXPECT_FLOAT_EQ(GameController::NormalizedTime(), clock->NormalizedTime());

  // At midnight the sun's curve gives 0 and the moon's 0.4, so the lights swap.
  clock->SetNormalizedTime(0.f);
  Step();
  EXPECT_FALSE(sun->enabled());
  EXPECT_TRUE(moon->enabled());
}

TEST_F(TimeOfDayTest, ADayWithoutLengthStopsTheClockWithAWarningAndTheLengthCanBeChangedLater) {
  MakeClock(true, 0);
  EXPECT_TRUE(log.Contains(TimeOfDay::kNoDurationWarning, LogLevel::Warning));
  const float start = clock->NormalizedTime();
  StepSeconds(2);
  EXPECT_FLOAT_EQ(clock->NormalizedTime(), start) << "stopped, not jumped to midnight";
  // One second of a ten-second day is the 0.1 expected below.
  clock->SetDayDuration(10);
  StepSeconds(1);
  EXPECT_NEAR(clock->NormalizedTime(), start + 0.1f, 0.01f) << "a new length takes effect at once";
}

TEST_F(TimeOfDayTest, WithoutSunOrMoonTheClockNeverRuns) {
  MakeClock(false);
  EXPECT_TRUE(log.Contains(TimeOfDay::kMissingLightsError, LogLevel::Error));
  EXPECT_FALSE(clock->enabled());
  StepSeconds(1);
  // Day is the state the clock holds before it has ever run, so night is not reported either.
  EXPECT_EQ(clock->State.Get(), ET::TimeOfDay::Day);
  EXPECT_FALSE(TimeOfDay::Night().Get());
}

}  // namespace
}  // namespace Thornvale
