// When the whole game is saved without anyone asking, and what such a save leaves on disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "core/game_save.h"
#include "core/player_event_handler.h"
#include "core/save_triggers.h"
#include "platform/prefs/prefs.h"
#include "platform/time/time.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

// Stands for any owner of saved state: counts the saves that ran its writer.
class Saved : public Component {
 public:
  int count = 0;
  void Awake() override { GameSave::Writers().AddListener(this, &Saved::Write); }
  void Write() { ++count; }
};

class SaveTriggersTest : public Testing::EngineTest {
 protected:
  void TearDown() override { SaveTriggers::s_IntervalOverride.reset(); }
  SaveTriggers* Triggers() { return Create("Save")->AddComponent<SaveTriggers>(); }
  Saved* owner = Create("Owner")->AddComponent<Saved>();
};

TEST_F(SaveTriggersTest, QuitFocusLossAndPauseEachSaveOnce) {
  struct Case {
    const char* what;
    void (*act)(Engine&);
    int saves;
  };
  const Case cases[] = {
      {"focus lost", [](Engine& e) { e.SetFocused(false); }, 1},
      {"focus back", [](Engine& e) { e.SetFocused(true); }, 0},
      {"paused", [](Engine& e) { e.SetPaused(true); }, 1},
      {"resumed", [](Engine& e) { e.SetPaused(false); }, 0},
      {"quit", [](Engine& e) { e.Quit(); }, 1},
  };
  Triggers();
  Step();
  for (const Case& c : cases) {
    const int before = owner->count;
    c.act(engine());
    EXPECT_EQ(owner->count - before, c.saves) << c.what;
  }
}

TEST_F(SaveTriggersTest, AutosavesEveryIntervalOfPlayTime) {
  SaveTriggers* triggers = Triggers();
  EXPECT_FLOAT_EQ(triggers->m_Interval, 120.f) << "two minutes when nothing is stored";
  Step(5990, 0.02f);  // 119.8 s
  EXPECT_EQ(owner->count, 0);
  Step(20, 0.02f);
  EXPECT_EQ(owner->count, 1);
  // A save for any other reason starts the count again.
  Step(3000, 0.02f);
  engine().SetFocused(false);
  Step(5990, 0.02f);
  EXPECT_EQ(owner->count, 2);
  Step(20, 0.02f);
  EXPECT_EQ(owner->count, 3);
  // A paused game (time scale 0.01) is not play: two real minutes are 1.2 s of it.
  Time::SetTimeScale(0.01f);
  Step(6000, 0.02f);
  Time::SetTimeScale(1);
  EXPECT_EQ(owner->count, 3);
}

TEST_F(SaveTriggersTest, TheIntervalIsAStoredSettingTheCommandLineOverridesForOneRun) {
  Prefs::SetFloat(SaveTriggers::kIntervalKey, 10);
  SaveTriggers* stored = Triggers();
  EXPECT_FLOAT_EQ(stored->m_Interval, 10.f);
  Step(101, 0.1f);
  EXPECT_EQ(owner->count, 1);
  scene().DestroyImmediate(stored->gameObject());

  SaveTriggers::s_IntervalOverride = 0.f;
  EXPECT_FLOAT_EQ(Triggers()->m_Interval, 0.f);
  EXPECT_FLOAT_EQ(Prefs::GetFloat(SaveTriggers::kIntervalKey), 10.f) << "the setting is left as it was";
  owner->count = 0;
  Step(1000, 0.1f);
  EXPECT_EQ(owner->count, 0) << "0 means no autosave";
}

// The marker that a saved game exists is part of the same save: a crash right after the first
// save must not start a new game over it.
TEST_F(SaveTriggersTest, TheSavedGameMarkerReachesTheDiskWithTheSave) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("thornvale-save-" + std::to_string(::getpid()) + ".db")).string();
  std::filesystem::remove(path);
  ASSERT_TRUE(Prefs::Open(path));
  Triggers();
  ASSERT_TRUE(GameSave::SaveAll("autosave"));
  Prefs::Close();  // as if killed: nothing more is flushed
  ASSERT_TRUE(Prefs::Open(path));
  EXPECT_EQ(Prefs::GetInt("firstTime"), 1);
  EXPECT_EQ(Prefs::GetInt("ContinueBtn"), 1);
  Prefs::Close();
  Prefs::OpenInMemory();
  std::filesystem::remove(path);
}

TEST_F(SaveTriggersTest, TheSavedPositionIsReadBackOnlyWhenWholeAndFinite) {
  auto* hub = Create("Player")->AddComponent<PlayerEventHandler>();
  hub->transform()->SetPosition({1, 2, 3});
  Vector3 p;
  EXPECT_FALSE(PlayerEventHandler::SavedPosition(p)) << "nothing saved yet";
  hub->WritePosition();
  ASSERT_TRUE(PlayerEventHandler::SavedPosition(p));
  EXPECT_EQ(p, Vector3(1, 2, 3));
  Prefs::SetFloat("PlayerY", std::numeric_limits<float>::quiet_NaN());
  EXPECT_FALSE(PlayerEventHandler::SavedPosition(p));
  Prefs::SetFloat("PlayerY", 2);
  Prefs::DeleteKey("PlayerZ");
  EXPECT_FALSE(PlayerEventHandler::SavedPosition(p));
}

}  // namespace
}  // namespace Thornvale
