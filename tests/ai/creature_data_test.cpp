// Creature types as data: the shipped file, and files that are refused with the entry and field
// at fault.
#include <gtest/gtest.h>

#include "ai/creature_data.h"
#include "platform/data/json.h"
#include "platform/device/paths.h"
#include "tests/ai/ai_test_support.h"

using namespace Thornvale;

namespace {

// A failed EXPECT_TRUE records the failure but lets the function run on, so the return line must
// cope with an empty result: it hands back a default JsonValue instead of dereferencing nothing.
JsonValue ParseOrDie(const std::string& text) {
  std::string error;
  auto j = JsonValue::Parse(text, error);
  EXPECT_TRUE(j) << error << "\n" << text;
  return j ? *j : JsonValue();
}

// Runs a brain of the type for a few frames with the player in sight or not, hungry or not.
std::vector<std::string> PlanOf(const CreatureType& type, bool inSight, bool hungry) {
  // The brain is local and gets no scene object, so Initialise is called by hand after Configure
  // has filled in the type's data.
  AIBrain brain;
  type.Configure(brain);
  brain.Initialise(type.name);
  // Both facts are set before the first Tick, so the first planning pass already sees them.
  StateData::OverrideValue("Player in sight", inSight, brain.WorldState());
  StateData::OverrideValue("Is Hungry", hungry, brain.WorldState());
  // Ticks fall at 0, 0.3 and so on up to 2.7 s. What is read afterwards is the queue as it stands
  // then, not a history: an action that had completed by that time would be gone from the result.
  for (int i = 0; i < 10; ++i) brain.Tick(0.3f * static_cast<float>(i));
  std::vector<std::string> out;
  // Names are copied out because the queue's pointers are of no use once the local brain is gone.
  for (Action* a : brain.ActionQueue()) out.push_back(a->Name());
  return out;
}

}  // namespace

// Reads the real creatures.json, so a change to the shipped data can fail this test with no change
// in the code.
TEST(CreatureData, TheShippedCreaturesPlanAsTheirKindShould) {
  std::vector<std::string> errors;
  auto db = CreatureDatabase::Load(Paths::DataAsset("creatures.json"), errors);
  // Must be an ASSERT: db is dereferenced in the loop below.
  ASSERT_TRUE(db) << (errors.empty() ? "" : errors[0]);
  using S = std::vector<std::string>;
  struct Case {
    const char* creature;
    bool inSight, hungry;
    S plan;
  };
  // Plans are listed front of the queue first. Deer and Boar get the same two facts in their first
  // rows yet plan differently, so the difference has to come from their data.
  for (const Case& c : std::vector<Case>{
           {"Raider", false, false, {"Patrol"}},
           {"Raider", true, false, {"Chase", "Attack"}},
           {"Deer", true, true, {"Flee"}},  // fear beats hunger
           {"Deer", false, true, {"FindFood", "Eat"}},
           {"Boar", true, true, {"Chase", "Attack"}},  // it fights back rather than eat
           {"Boar", false, true, {"FindFood", "Eat"}},
       }) {
    const CreatureType* type = db->Find(c.creature);
    // A missing creature ends the whole test here, since type is dereferenced on the next line; a
    // wrong plan just fails its own row.
    ASSERT_TRUE(type) << c.creature;
    EXPECT_EQ(PlanOf(*type, c.inSight, c.hungry), c.plan) << c.creature << " in sight " << c.inSight << " hungry " << c.hungry;
  }
}

TEST(CreatureData, BrokenFilesNameTheEntryAndTheField) {
  // A valid file, with one thing broken at a time.
  const std::string head = R"({"facts": ["Is Tired"], "actions": [)";
  // Left without a closing bracket so that a case can append a further action; the "]" that ends
  // the list opens the goals fragment.
  const std::string actions = R"({"name": "Chase"}, {"name": "Attack"}, {"name": "Patrol"})";
  const std::string goals = R"(], "goals": [{"name": "KillPlayer", "priority_range": [0, 20]}])";
  // Starts with a comma and closes the top-level object, so it has to come last. Cases that break
  // a creature replace this fragment with their own.
  const std::string creature = R"(, "creatures": [{"name": "Raider", "actions": ["Chase", "Attack"], "goals": ["KillPlayer"], "fallback": "Patrol"}]})";
  std::vector<std::string> validErrors;
  // The unbroken file has to load first; otherwise the cases below could be refused for a fault in
  // the shared fragments.
  ASSERT_TRUE(CreatureDatabase::FromJson(ParseOrDie(head + actions + goals + creature), "c.json", validErrors))
      << validErrors[0];
  struct Case {
    std::string json, error;
  };
  // An entry without a name is reported by its position counted from 1: the nameless action
  // follows the three shared ones, hence "action #4". Joining head directly to goals gives an
  // empty action list. The Raider with an empty action list also has an unknown goal and a
  // negative interval, but only the message about its actions is looked for.
  const std::vector<Case> cases{
      {head + actions + R"(, {"name": "Nap", "effects": {"Is Sleepy": true}})" + goals + creature,
       "c.json: action 'Nap', field 'effects': unknown fact 'Is Sleepy'"},
      {head + actions + R"(, {"name": "Nap", "preconditions": {"Is Tired": "yes"}})" + goals + creature,
       "c.json: action 'Nap', field 'preconditions': fact 'Is Tired' must be true or false"},
      {head + actions + R"(, {"name": "Nap", "kind": "Sleep"})" + goals + creature,
       "c.json: action 'Nap', field 'kind': unknown kind 'Sleep'"},
      {head + actions + R"(, {"name": "Nap", "repeat": "Often"})" + goals + creature,
       "c.json: action 'Nap', field 'repeat': must be \"Single\" or \"Repetitive\""},
      {head + actions + R"(, {"name": "Nap", "priority": 1.5})" + goals + creature,
       "c.json: action 'Nap', field 'priority': needs a whole number"},
      {head + actions + R"(, {"name": "Nap", "precondition": {}})" + goals + creature,
       "c.json: action 'Nap', field 'precondition': unknown field"},
      {head + actions + R"(, {"name": "Chase"})" + goals + creature, "c.json: action 'Chase', field 'name': is used by another action"},
      {head + actions + R"(, {"effects": {}})" + goals + creature, "c.json: action #4, field 'name': needs a name"},
      {head + actions + R"(], "goals": [{"name": "KillPlayer"}])" + creature,
       "c.json: goal 'KillPlayer', field 'priority_range': needs two numbers"},
      {head + actions + R"(], "goals": [{"name": "KillPlayer", "priority_range": [0, 1]}, {"name": "Rest", "priority_range": [0, 1]}])" + creature,
       "c.json: goal 'Rest', field 'state': a custom goal needs the facts it wants"},
      {head + actions + R"(], "goals": [{"name": "KillPlayer", "priority_range": [0, 1], "state": {"Is Tired": false}}])" + creature,
       "c.json: goal 'KillPlayer', field 'state': the kind KillPlayer has its own"},
      {head + actions + goals + R"(, "creatures": [{"name": "Raider", "actions": ["Chase", "Bite"], "goals": ["KillPlayer"], "fallback": "Patrol"}]})",
       "c.json: creature 'Raider', field 'actions': no action is named 'Bite'"},
      {head + actions + goals + R"(, "creatures": [{"name": "Raider", "actions": ["Chase"], "goals": ["KillPlayer"]}]})",
       "c.json: creature 'Raider', field 'fallback': needs the name of the action"},
      {head + actions + goals + R"(, "creatures": [{"name": "Raider", "actions": [], "goals": ["Hide"], "fallback": "Patrol", "min_plan_interval": -1}]})",
       "c.json: creature 'Raider', field 'actions': needs a list of names"},
      {head + actions + goals + R"(, "creatures": [{"name": "Raider", "actions": ["Chase"], "goals": ["Hide"], "fallback": "Patrol"}]})",
       "c.json: creature 'Raider', field 'goals': no goal is named 'Hide'"},
      {head + actions + goals + R"(, "creatures": [{"name": "Raider", "actions": ["Chase"], "goals": ["KillPlayer"], "fallback": "Patrol", "min_plan_interval": 1e9}]})",
       "c.json: creature 'Raider', field 'min_plan_interval': needs seconds from 0 to 3600"},
      {head + goals + creature, "c.json: top level, field 'actions': needs a list of 1 to 256 entries"},
      {"[1, 2]", "c.json: top level, field '': must be an object"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    // EXPECT rather than ASSERT, so one wrongly accepted file doesn't hide the results of the
    // remaining cases.
    EXPECT_FALSE(CreatureDatabase::FromJson(ParseOrDie(c.json), "c.json", errors)) << c.error;
    bool found = false;
    // The wanted text may stand anywhere in the list and needs to match only the start of an
    // entry, so further errors, or detail after the wanted words, don't fail the case.
    for (const auto& e : errors) found = found || e.rfind(c.error, 0) == 0;
    EXPECT_TRUE(found) << "wanted: " << c.error << "\ngot: " << (errors.empty() ? "(nothing)" : errors[0]);
  }
}

TEST(CreatureData, TooManyActionsAreRefusedBeforeAnyPlanning) {
  std::string json = R"({"actions": [)";
  // The bound is inclusive, which makes one action more than the limit: with the 256 of the
  // expected message, A0 to A256 are 257 entries. The names all differ, so no duplicate name can
  // be the cause of the refusal.
  for (std::size_t i = 0; i <= PlanningLimits::kMaxActions; ++i)
    json += (i ? "," : "") + std::string(R"({"name": "A)") + std::to_string(i) + "\"}";
  json += R"(], "goals": [{"name": "KillPlayer", "priority_range": [0, 1]}], "start": {}, "fallback": "A0"})";
  std::vector<std::string> errors;
  EXPECT_FALSE(PlanningProblem::FromJson(ParseOrDie(json), "p.json", errors));
  ASSERT_FALSE(errors.empty());
  // Stricter than the search in the test above: the count error must come first and match in full.
  // The ASSERT before it keeps errors[0] from being read on an empty list.
  EXPECT_EQ(errors[0], "p.json: top level, field 'actions': needs a list of 1 to 256 entries");
}
