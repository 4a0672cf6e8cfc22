// thornvale --plan: the planner through the binary, on problems written as a stranger would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/data/json.h"
#include "tests/game/run_binary.h"

using namespace Thornvale;
namespace fs = std::filesystem;

namespace {

// GoogleTest builds a fresh fixture for each test, so every test writes its problem into its own
// directory, runs the real binary on it and judges only the exit code and the printed text.
class PlanCommand : public ::testing::Test {
 protected:
  PlanCommand() {
    // Process id plus test name keeps tests running in parallel processes out of each other's
    // files.
    dir = fs::temp_directory_path() / ("thornvale-plan-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  // A failed ASSERT only returns from the test body, so the directory is removed then too.
  ~PlanCommand() override { fs::remove_all(dir); }

  Testing::BinaryRun Plan(const std::string& problem, const std::string& extra = "") {
    const fs::path file = dir / "problem.json";
    // The unnamed stream is closed at the end of this statement, so the file is fully written
    // before the binary opens it. A second call in the same test overwrites the first problem.
    std::ofstream(file) << problem;
    return Testing::RunBinary("--plan " + file.string() + " " + extra);
  }
  // The one line a successful run prints.
  JsonValue Answer(const Testing::BinaryRun& r) {
    // The output holds stderr as well as stdout, so a failed parse prints everything the binary
    // said.
    std::string error;
    auto j = JsonValue::Parse(r.output, error);
    EXPECT_TRUE(j && j->isObject()) << error << "\n" << r.output;
    // ASSERT cannot be used in a function returning a value; an empty value lets the caller's own
    // checks go on and fail.
    return j ? *j : JsonValue();
  }
  fs::path dir;
};

// Not valid JSON until Hunter() replaces the bare START. Chase and Attack list no effects here,
// and no action lists "Next To Food" as one.
const char* kHunter = R"({
  "facts": ["Has Spear"],
  "actions": [
    {"name": "Chase"}, {"name": "Attack", "preconditions": {"Can Attack Player": true, "Has Spear": true}},
    {"name": "Fetch Spear", "priority": 2, "effects": {"Has Spear": true},
     "activate_when": {"Player in sight": true}},
    {"name": "Patrol"}],
  "goals": [{"name": "KillPlayer", "priority_range": [0, 20]},
            {"name": "Rest", "priority": 1, "priority_range": [1, 1], "state": {"Next To Food": true}}],
  "start": {"Player in sight": START},
  "fallback": "Patrol"})";

std::string Hunter(bool inSight) {
  std::string s = kHunter;
  // The search is case-sensitive, so it skips the "start" key and finds the placeholder; 5 is its
  // length.
  s.replace(s.find("START"), 5, inSight ? "true" : "false");
  return s;
}

std::vector<std::string> PlanNames(const JsonValue& answer) {
  std::vector<std::string> out;
  for (const auto& a : answer["plan"].items()) out.push_back(a.asString());
  return out;
}

}  // namespace

TEST_F(PlanCommand, PrintsTheGoalAndTheChainTheBrainQueues) {
  auto r = Plan(Hunter(true));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  JsonValue answer = Answer(r);
  EXPECT_EQ(answer["goal"].asString(), "KillPlayer");
  EXPECT_EQ(answer["priority"].asDouble(), 20.0);
  // The argument is the opposite of the expected value, so merely getting it back would fail the
  // check.
  EXPECT_EQ(answer["fallback"].asBool(true), false);
  // Attack's second precondition pulls in the spear: the deepest precondition runs first.
  EXPECT_EQ(PlanNames(answer), (std::vector<std::string>{"Fetch Spear", "Chase", "Attack"}));
}

TEST_F(PlanCommand, PrintsTheFallbackWhenNoPlanCanStart) {
  // Nobody in sight: Chase cannot start, and nothing brings the food the other goal wants.
  auto r = Plan(Hunter(false));
  // Falling back is still a successful answer, not an error.
  ASSERT_EQ(r.exitCode, 0) << r.output;
  JsonValue answer = Answer(r);
  EXPECT_TRUE(answer["goal"].isNull());
  EXPECT_EQ(answer["fallback"].asBool(false), true);
  EXPECT_EQ(PlanNames(answer), (std::vector<std::string>{"Patrol"}));
}

TEST_F(PlanCommand, BenchMeasuresPlansPerSecond) {
  auto r = Plan(Hunter(true), "--plan-bench");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // Only a positive rate is required, so a slow machine does not fail the test.
  EXPECT_GT(Answer(r)["plans_per_second"].asDouble(), 0.0) << r.output;
}

TEST_F(PlanCommand, HostileFilesAreRefusedWithTheirErrors) {
  // Unclosed nesting this deep could exhaust the stack of a parser that recurses without a limit.
  std::string deep(100000, '[');
  std::string longChain = R"({"actions": [)";
  // Builds A0 to A299, 300 entries against a limit of 256.
  for (int i = 0; i < 300; ++i) longChain += (i ? "," : "") + std::string(R"({"name": "A)") + std::to_string(i) + "\"}";
  longChain += R"(], "goals": [{"name": "KillPlayer", "priority_range": [0, 1]}], "fallback": "A0"})";
  struct Case {
    std::string file, error;
  };
  for (const Case& c : std::vector<Case>{
           {"", "problem.json"},
           {deep, "problem.json"},
           {std::string(2u << 20, ' '), "problem.json"},
           {longChain, "field 'actions': needs a list of 1 to 256 entries"},
           {R"({"actions": [{"name": "Patrol"}], "goals": [{"name": "KillPlayer", "priority_range": [0, 1]}], "fallback": "Walk"})",
            "top level, field 'fallback': no action is named 'Walk'"},
           {R"({"actions": [{"name": "Patrol"}], "goals": [{"name": "KillPlayer", "priority_range": [0, 1]}], "start": {"Is Dead": true}, "fallback": "Patrol"})",
            "top level, field 'start': unknown fact 'Is Dead'"},
           // Only a fallback: the brain has nothing to plan with and says so.
           {R"({"actions": [{"name": "Patrol"}], "goals": [{"name": "KillPlayer", "priority_range": [0, 1]}], "fallback": "Patrol"})",
            "No actions set for plan entity"},
       }) {
    auto r = Plan(c.file);
    // Exactly 1 means an orderly refusal: a process killed by a signal would show as -1 or as the
    // shell's code above 128.
    EXPECT_EQ(r.exitCode, 1) << c.error << "\n" << r.output.substr(0, 500);
    EXPECT_NE(r.output.find(c.error), std::string::npos) << c.error << "\n" << r.output.substr(0, 500);
  }
}

TEST_F(PlanCommand, AChainAsLongAsTheLimitIsPlannedWholeAndDeepestFirst) {
  // A255 needs A254, which needs A253 ... A0 needs nothing: one plan of every action.
  std::string facts = R"({"facts": [)", actions = R"(, "actions": [)";
  // For i = 0 this writes A0 with effect F0 and no precondition; for i = 1, A1 with effect F1 and
  // precondition F0.
  for (int i = 0; i < 255; ++i) {
    facts += (i ? "," : "") + std::string("\"F") + std::to_string(i) + "\"";
    actions += (i ? "," : "") + std::string(R"({"name": "A)") + std::to_string(i) + R"(", "effects": {"F)" +
               std::to_string(i) + "\": true}" + (i ? R"(, "preconditions": {"F)" + std::to_string(i - 1) + "\": true}" : "") + "}";
  }
  // Idle brings the list to 256 actions, exactly the limit. The goal wants F254, which only A254
  // gives, so the plan must reach back to A0.
  std::string problem = facts + "]" + actions + R"(, {"name": "Idle"}], "goals": [{"name": "Last", "priority_range": [1, 1], "state": {"F254": true}}], "fallback": "Idle"})";
  auto r = Plan(problem);
  ASSERT_EQ(r.exitCode, 0) << r.output.substr(0, 500);
  auto names = PlanNames(Answer(r));
  // Idle is not part of the chain, hence 255. The check must stop the test here, since front() and
  // back() on an empty vector are undefined.
  ASSERT_EQ(names.size(), 255u);
  EXPECT_EQ(names.front(), "A0");
  EXPECT_EQ(names.back(), "A254");
}
