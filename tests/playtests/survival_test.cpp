// Surviving, as a player does it through the real game: chop a pine and mine a rock from where
// one stands naturally, eat and drink, starve to death, and save, quit and continue (also after
// the game was killed).
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/math/vector.h"
#include "platform/prefs/prefs.h"
#include "tests/playtests/playtest.h"

extern char** environ;

namespace Thornvale::Playtest {
namespace {

// Places of the generated world (its default seed) the playtests stand at. The pines are the
// foliage's (the game's report names the one nearest the player), their trunks' colliders 0.35 m
// round; a knee-high rock lies at (34.79, 16.30, -66.52), 1.33 m from its middle to its southern
// face.
constexpr float kTrunkRadius = 0.35f;
constexpr float kRockX = 34.79f, kRockZ = -66.52f, kRockRadius = 1.33f;
// What a player calls standing next to it: 1.5 m (pine) and 1.3 m (rock) from the surface.
constexpr float kStandOff = 1.5f, kRockStandOff = 1.3f;
const Vector3 kSpawn{0, 8.55f, -20};

// A game saved earlier, written into `dir`'s store the way the game writes it: what is carried
// and where the player stands (facing north, as every game starts).
struct SavedGame {
  std::vector<std::string> hotbar;
  std::vector<std::pair<std::string, int>> inventory;
  std::vector<std::string> equipment;
  std::optional<Vector3> at;
};

void WriteSavedGame(const std::string& dir, const SavedGame& game) {
  ASSERT_TRUE(Prefs::Open(dir + "/prefs.db"));
  Prefs::SetInt("firstTime", 1);
  for (size_t i = 0; i < game.hotbar.size(); ++i) {
    Prefs::SetString("HotbarEsyalar_" + std::to_string(i), game.hotbar[i]);
    Prefs::SetInt("HotbarEsyalarAmount_" + std::to_string(i), 1);
  }
  for (size_t i = 0; i < game.inventory.size(); ++i) {
    Prefs::SetString("EnvanterEsyalar_" + std::to_string(i), game.inventory[i].first);
    Prefs::SetInt("EnvanterEsyalarAmount_" + std::to_string(i), game.inventory[i].second);
  }
  for (size_t i = 0; i < game.equipment.size(); ++i)
    Prefs::SetString("EquipmentEsyalar_" + std::to_string(i), game.equipment[i]);
  if (game.at) {
    Prefs::SetString("PlayerPos", "save");
    Prefs::SetFloat("PlayerX", game.at->x);
    Prefs::SetFloat("PlayerY", game.at->y);  // under the ground: the game puts the feet on it
    Prefs::SetFloat("PlayerZ", game.at->z);
  }
  ASSERT_TRUE(Prefs::Save());
  Prefs::Close();
}

Vector3 Position(const Result& r) {
  const JsonValue& p = r.report["player"]["position"];
  return {p[size_t{0}].asFloat(), p[size_t{1}].asFloat(), p[size_t{2}].asFloat()};
}

std::string Name(const JsonValue& slot) { return slot.isObject() ? slot["name"].asString("") : std::string(); }

Vector3 NearestPine(const Result& r) {
  const JsonValue& p = r.report["foliage"]["nearestTree"];
  return {p[size_t{0}].asFloat(), p[size_t{1}].asFloat(), p[size_t{2}].asFloat()};
}

// What a felled pine leaves: its stump, where it stood.
void ExpectOneStumpAt(const Result& r, Vector3 pine, const char* when) {
  SCOPED_TRACE(when);
  const JsonValue& stumps = r.report["foliage"]["stumps"];
  ASSERT_EQ(stumps.size(), 1u) << r.report["foliage"].Dump(2);
  const JsonValue& p = stumps[size_t{0}];
  EXPECT_LT(Vector3::Distance({p[size_t{0}].asFloat(), p[size_t{1}].asFloat(), p[size_t{2}].asFloat()}, pine), 0.05f);
}

// The pine nearest the start, felled from where a player stands, is gone from the forest and
// leaves its stump, and both stay so when the game is continued.
TEST(Survival, ChopAPineFromANaturalDistance) {
  DataDir first;
  Result look = Play({.frames = 2, .dataDir = first.path()});
  ASSERT_EQ(look.exitCode, 0) << look.output;
  ASSERT_TRUE(look.report["foliage"].isObject()) << look.report.Dump(2);
  const Vector3 pine = NearestPine(look);
  const std::int64_t trees = look.report["foliage"]["trees"].asInt();
  ASSERT_GT(trees, 5000);

  DataDir dir;
  const Vector3 stand{pine.x, 0, pine.z - kTrunkRadius - kStandOff};
  WriteSavedGame(dir.path(), {.hotbar = {"Axe"}, .at = stand});
  // He swings from where he stands, then steps back to watch the pine fall.
  Result r = Play({.replay = "survival_chop_pine.json", .frames = 860, .dataDir = dir.path()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_LT(Position(r).z, stand.z + 0.05f) << "he never stepped closer";
  // Fourteen swings fell a pine, and every one that lands gives wood.
  EXPECT_GE(CountOf(r.report["inventory"], "Wood"), 12) << r.report.Dump(2);
  EXPECT_EQ(r.report["foliage"]["felled"].asInt(), 1);
  EXPECT_EQ(r.report["foliage"]["trees"].asInt(), trees - 1);
  ExpectOneStumpAt(r, pine, "as felled");

  // Back in the game, he looks down at where the pine stood.
  Result again = Play({.replay = "survival_look_at_the_stump.json", .frames = 30, .dataDir = dir.path()});
  ASSERT_EQ(again.exitCode, 0) << again.output;
  EXPECT_EQ(again.report["foliage"]["felled"].asInt(), 1) << again.report.Dump(2);
  EXPECT_EQ(again.report["foliage"]["trees"].asInt(), trees - 1) << "the felled pine stays gone";
  EXPECT_GT(Vector3::Distance(NearestPine(again), pine), 0.5f) << "no pine stands where it was";
  ExpectOneStumpAt(again, pine, "after continuing");
}

TEST(Survival, MineARockFromANaturalDistance) {
  DataDir dir;
  WriteSavedGame(dir.path(), {.hotbar = {"Pickaxe"}, .at = Vector3{kRockX, 0, kRockZ - kRockRadius - kRockStandOff}});
  Result r = Play({.replay = "survival_mine_rock.json", .frames = 660, .dataDir = dir.path()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_GE(CountOf(r.report["inventory"], "Stone"), 10) << r.report.Dump(2);
}

TEST(Survival, EatAndDrinkFromTheItemDetails) {
  DataDir dir;
  WriteSavedGame(dir.path(), {.inventory = {{"Apple", 3}, {"Water Bottle", 2}}});
  Result r = Play({.replay = "survival_eat_and_drink.json", .frames = 330, .dataDir = dir.path(),
                   .extra = "--vitals 100,40,40"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const JsonValue& p = r.report["player"];
  EXPECT_GT(p["hunger"].asFloat(), 40 + 7) << "an apple feeds";
  EXPECT_GT(p["thirst"].asFloat(), 40 + 10) << "the apple and the bottle quench";
  EXPECT_EQ(CountOf(r.report["inventory"], "Apple"), 2);
  EXPECT_EQ(CountOf(r.report["inventory"], "Water Bottle"), 1);
}

// Starving with the real rules, from a start that is already hungry, thirsty and weak. Dead, he
// can neither walk, turn nor open the inventory: the second run, which does none of it, ends in
// the same place.
TEST(Survival, StarvingKillsAndTheDeadDoNotMove) {
  Result r = Play({.replay = "survival_starve.json", .frames = 1200, .extra = "--vitals 20,0,0"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const JsonValue& p = r.report["player"];
  EXPECT_FALSE(p["alive"].asBool(true)) << r.report.Dump(2);
  EXPECT_EQ(p["health"].asFloat(-1), 0.f);
  EXPECT_EQ(r.report["screen"].asString(""), "none") << "Tab does nothing for the dead";

  Result still = Play({.replay = "survival_starve.json", .frames = 940, .extra = "--vitals 20,0,0", .screenshot = false});
  ASSERT_EQ(still.exitCode, 0) << still.output;
  EXPECT_FALSE(still.report["player"]["alive"].asBool(true)) << "dead before the keys are pressed";
  EXPECT_LT(Vector3::Distance(Position(r), Position(still)), 0.01f);
  EXPECT_GT(Vector3::Distance(Position(r), kSpawn), 1.f) << "he walked while he was alive";
}

// Two runs of the binary on one data folder: what the first leaves at quit, the second finds.
TEST(Survival, SaveQuitAndContinue) {
  DataDir dir;
  WriteSavedGame(dir.path(), {.hotbar = {"Axe", "Pickaxe"}, .inventory = {{"Wood", 5}}, .equipment = {"Leather Hat"}});
  Result left = Play({.replay = "survival_save_quit.json", .frames = 120, .dataDir = dir.path()});
  ASSERT_EQ(left.exitCode, 0) << left.output;
  EXPECT_GE(left.report["saves"].asInt(), 1) << "saved when it quit";
  EXPECT_EQ(left.report["selectedHotbarSlot"].asInt(), 1);
  EXPECT_EQ(Name(left.report["player"]["held"]), "Pickaxe");
  EXPECT_GT(Position(left).x, kSpawn.x + 0.5f) << "he walked off to the side";

  Result back = Play({.frames = 30, .dataDir = dir.path()});
  ASSERT_EQ(back.exitCode, 0) << back.output;
  EXPECT_LT(Vector3::Distance(Position(back), Position(left)), 0.1f) << back.report.Dump(2);
  EXPECT_EQ(back.report["hotbar"], left.report["hotbar"]);
  EXPECT_EQ(back.report["inventory"], left.report["inventory"]);
  EXPECT_EQ(back.report["equipment"], left.report["equipment"]);
  EXPECT_EQ(Name(back.report["equipment"][size_t{0}]), "Leather Hat");
  EXPECT_EQ(back.report["selectedHotbarSlot"].asInt(), 1);
  EXPECT_EQ(Name(back.report["player"]["held"]), "Pickaxe");
}

// Killed outright (no quit, no last save) after it autosaved: the next start has the game as the
// last autosave left it.
TEST(Survival, AnAutosaveSurvivesTheGameBeingKilled) {
  DataDir dir;
  const std::string replay = std::string(THORNVALE_SOURCE_DIR) + "/tests/replays/survival_walk_on.json";
  std::vector<std::string> args = {THORNVALE_BINARY, "--headless", "--scene", "Gameplay", "--fixed-dt", "0.0166667", "--frames", "1000000",
                                   "--autosave", "0.5", "--data-dir", dir.path(), "--replay", replay};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);

  // Wait for an autosave that has the axe and a walk of a few metres past where it lay.
  bool saved = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!saved && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (!std::filesystem::exists(dir.path() + "/prefs.db") || !Prefs::Open(dir.path() + "/prefs.db")) continue;
    saved = Prefs::GetInt("firstTime") == 1 && Prefs::GetString("EnvanterEsyalar_0") == "Axe" &&
            Prefs::GetFloat("PlayerZ", kSpawn.z) > kSpawn.z + 5;
    Prefs::Close();
  }
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(saved) << "no autosave came";
  ASSERT_TRUE(WIFSIGNALED(status));

  Result back = Play({.frames = 10, .dataDir = dir.path(), .screenshot = false});
  ASSERT_EQ(back.exitCode, 0) << back.output;
  EXPECT_EQ(Carried(back.report, "Axe"), 1) << back.report.Dump(2);
  EXPECT_GT(Position(back).z, kSpawn.z + 5) << "where the last autosave left him";
}

}  // namespace
}  // namespace Thornvale::Playtest

namespace Thornvale::Playtest {

TEST(Survival, AContinuedGameKeepsTheTimeOfDayAndHowHungryThirstyAndHurtHeWas) {
  DataDir data;
  Result first = Play({.frames = 300, .dataDir = data.path(), .extra = "--vitals 60,40,30 --time 15:00", .screenshot = false});
  ASSERT_EQ(first.exitCode, 0) << first.output;
  Result again = Play({.frames = 30, .dataDir = data.path(), .screenshot = false});
  ASSERT_EQ(again.exitCode, 0) << again.output;
  const JsonValue& was = first.report["player"];
  const JsonValue& is = again.report["player"];
  for (const char* vital : {"health", "hunger", "thirst"})
    EXPECT_NEAR(is[vital].asFloat(), was[vital].asFloat(), 1.f) << vital << " is not refilled by quitting";
  EXPECT_EQ(again.report["timeOfDay"]["hour"].asInt(), 15) << again.report.Dump(2);
}

}  // namespace Thornvale::Playtest
