/*
 * Turns JSON into checked planning data and hands it to brains. PlanningData::Read takes the facts
 * first, then the actions and goals that use them; CreatureDatabase and PlanningProblem then read
 * their own sections, which refer to actions and goals by name. Faults are collected rather than
 * stopping at the first, so one run reports as many as it can, and a single fault makes FromJson
 * return null. Configure fills a brain's lists from the finished data and has to run before the
 * brain starts, as the brain copies them then.
 */
#include "ai/creature_data.h"

#include <cmath>
#include <initializer_list>
#include <set>

#include "ai/actions.h"
#include "ai/ai_brain.h"
#include "ai/help_strings.h"
#include "platform/data/json.h"
#include "platform/device/paths.h"
#include "platform/log/log.h"

namespace Thornvale {

namespace AI = HelpStrings::AI;

namespace {

// Collects faults as readable lines, such as: creatures.json: action 'Chase', field 'repeat': must
// be "Single" or "Repetitive". It holds references, so the file name and the error list must
// outlive it.
struct Checker {
  const std::string& file;
  std::vector<std::string>& errors;
  void Fail(const std::string& entry, const std::string& field, const std::string& what) {
    errors.push_back(file + ": " + entry + ", field '" + field + "': " + what);
  }
};

std::string Quoted(const char* kind, const std::string& name) { return std::string(kind) + " '" + name + "'"; }

// Every member of an entry must be one we read: a misspelt field would otherwise be silently
// ignored and the creature would plan with a default.
void CheckFields(const JsonValue& j, std::initializer_list<const char*> known, const std::string& entry,
                 Checker& check) {
  for (const auto& [key, value] : j.members()) {
    bool ok = false;
    for (const char* k : known) ok = ok || key == k;
    if (!ok) check.Fail(entry, key, "unknown field");
  }
}

// Also builds the label used in later errors: the entry at index 0 is "action #1" until its name
// is known, then "action 'Chase'". False means the entry has no usable name and the caller skips
// it.
bool ReadName(const JsonValue& j, const std::string& entryKind, std::size_t index, std::string& out,
              std::string& entry, Checker& check) {
  entry = entryKind + " #" + std::to_string(index + 1);
  if (!j.isObject()) {
    check.Fail(entry, "", "must be an object");
    return false;
  }
  const JsonValue& n = j["name"];
  if (!n.isString() || n.asString().empty() || n.asString().size() > PlanningLimits::kMaxNameLength) {
    check.Fail(entry, "name", "needs a name of 1 to " + std::to_string(PlanningLimits::kMaxNameLength) + " characters");
    return false;
  }
  out = n.asString();
  entry = Quoted(entryKind.c_str(), out);
  return true;
}

// A set of facts: {"Player in sight": true, ...}, every fact one of the vocabulary.
bool ReadFacts(const JsonValue& j, const PlanningData& data, const std::string& entry, const std::string& field,
               StateData& out, Checker& check) {
  // Emptied first so that the file's set replaces a standard one instead of being merged into it.
  out.Clear();
  if (j.isNull()) return true;
  if (!j.isObject()) {
    check.Fail(entry, field, "must be an object of facts and true or false");
    return false;
  }
  if (j.members().size() > PlanningLimits::kMaxFactsPerSet) {
    check.Fail(entry, field, "holds more than " + std::to_string(PlanningLimits::kMaxFactsPerSet) + " facts");
    return false;
  }
  // Goes on after a bad fact so that the rest are checked too; the valid ones still end up in the
  // set.
  bool ok = true;
  for (const auto& [key, value] : j.members()) {
    if (!data.HasFact(key)) {
      check.Fail(entry, field, "unknown fact '" + key + "' (facts must be listed under \"facts\")");
      ok = false;
    } else if (!value.isBool()) {
      check.Fail(entry, field, "fact '" + key + "' must be true or false");
      ok = false;
    } else if (!out.Add(key, value.asBool())) {
      // Add refuses a fact already in the set, which is how a repeated key is noticed.
      check.Fail(entry, field, "fact '" + key + "' is given twice");
      ok = false;
    }
  }
  return ok;
}

// A missing value leaves `out` alone, so the caller's default stands.
bool ReadSeconds(const JsonValue& j, const std::string& entry, const char* field, float& out, Checker& check) {
  if (j.isNull()) return true;
  double d = j.asDouble(-1);
  // Written as a negated range so that a value that is not a number at all fails as well.
  if (!j.isNumber() || !(d >= 0 && d <= 3600)) {
    check.Fail(entry, field, "needs seconds from 0 to 3600");
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

// The limit of a million either way keeps out infinities and values too large to compare finely as
// floats.
bool IsFinitePriority(const JsonValue& j) {
  return j.isNumber() && std::isfinite(j.asDouble()) && std::fabs(j.asDouble()) <= 1e6;
}

// Null only when the name is unusable. With other faults the action is still returned, so
// creatures that refer to it don't produce a string of follow-up errors.
std::shared_ptr<ActionDefinition> ReadAction(const JsonValue& j, std::size_t index, const PlanningData& data,
                                             Checker& check) {
  auto a = std::make_shared<ActionDefinition>();
  std::string entry;
  if (!ReadName(j, "action", index, a->name, entry, check)) return nullptr;
  CheckFields(j, {"name", "kind", "priority", "interruptible", "repeat", "preconditions", "effects", "activate_when"},
              entry, check);
  // A known kind brings its standard metadata; the file may change any of it.
  std::string kind = j["kind"].asString(ActionDefinition::StandardFor(a->name, *a) ? a->name : "Custom");
  // Without a "kind" the name decides: an action called "Chase" becomes a Chase, one with a name
  // of its own becomes Custom. StandardFor also fills in the action, so the fields read below
  // override what it set.
  if (kind != "Custom" && !ActionDefinition::StandardFor(kind, *a))
    check.Fail(entry, "kind", "unknown kind '" + kind + "' (Chase, Attack, Flee, FindFood, Eat, Patrol or Custom)");
  a->kind = kind;
  // The default passed to asString above is worked out even when the file gives a kind, so an
  // action named "Eat" with kind "Custom" has already received Eat's metadata. The reset makes a
  // custom action start from nothing.
  if (kind == "Custom") {
    a->priority = 0;
    a->interruptible = false;
    a->repeat = ActionRepeatType::Single;
    a->preconditions.Clear();
    a->effects.Clear();
    a->activateWhen.Clear();
  }
  if (const JsonValue* p = j.find("priority")) {
    // The fallback of 0.5 is no whole number, so a value of the wrong type fails the same test as
    // a fraction. 2.0 passes, and the range check comes before the cast to keep it within int.
    double d = p->asDouble(0.5);
    if (!p->isNumber() || d != std::trunc(d) || std::fabs(d) > 1e6)
      check.Fail(entry, "priority", "needs a whole number from -1000000 to 1000000");
    else
      a->priority = static_cast<int>(d);
  }
  if (const JsonValue* p = j.find("interruptible")) {
    if (!p->isBool()) check.Fail(entry, "interruptible", "must be true or false");
    // A value of the wrong type keeps the setting that was there; the error is already recorded.
    a->interruptible = p->asBool(a->interruptible);
  }
  if (const JsonValue* p = j.find("repeat")) {
    const std::string r = p->asString("");
    if (r == "Single") a->repeat = ActionRepeatType::Single;
    else if (r == "Repetitive") a->repeat = ActionRepeatType::Repetitive;
    else check.Fail(entry, "repeat", "must be \"Single\" or \"Repetitive\"");
  }
  // A set left out of the file keeps the standard one, while an empty object {} clears it.
  if (j.contains("preconditions")) ReadFacts(j["preconditions"], data, entry, "preconditions", a->preconditions, check);
  if (j.contains("effects")) ReadFacts(j["effects"], data, entry, "effects", a->effects, check);
  if (j.contains("activate_when")) ReadFacts(j["activate_when"], data, entry, "activate_when", a->activateWhen, check);
  return a;
}

// Reads a goal much as ReadAction reads an action, but standard kinds bring their own state and
// condition, which the file may not set.
std::shared_ptr<GoalDefinition> ReadGoal(const JsonValue& j, std::size_t index, const PlanningData& data,
                                         Checker& check) {
  auto g = std::make_shared<GoalDefinition>();
  std::string entry;
  if (!ReadName(j, "goal", index, g->name, entry, check)) return nullptr;
  CheckFields(j, {"name", "kind", "priority", "priority_range", "state", "condition"}, entry, check);
  // As with actions, a goal without a "kind" takes its name as the kind if that is a standard one.
  g->kind = j["kind"].asString(GoalDefinition::IsStandardKind(g->name) ? g->name : "Custom");
  const bool custom = g->kind == "Custom";
  if (!custom && !GoalDefinition::IsStandardKind(g->kind))
    check.Fail(entry, "kind", "unknown kind '" + g->kind + "' (KillPlayer, AvoidPlayer, SatisfyHunger or Custom)");
  // Killing the player starts out pressing; the others wait for their first priority check.
  g->priority = g->kind == "KillPlayer" ? 10.f : 0.f;
  if (const JsonValue* p = j.find("priority")) {
    if (!IsFinitePriority(*p)) check.Fail(entry, "priority", "needs a number from -1000000 to 1000000");
    else g->priority = p->asFloat();
  }
  // Unlike "priority", the range has no default: leaving it out is an error. The two numbers may
  // come in either order of size.
  const JsonValue& range = j["priority_range"];
  if (range.size() != 2 || !range.isArray() || !IsFinitePriority(range[std::size_t{0}]) || !IsFinitePriority(range[std::size_t{1}]))
    check.Fail(entry, "priority_range", "needs two numbers: [without its condition, with it]");
  else
    g->priorityRange = Vector2{range[std::size_t{0}].asFloat(), range[std::size_t{1}].asFloat()};
  if (custom) {
    // Emptiness is tested only after the facts were read without fault, so a bad set gives no
    // second error; a missing state reads as empty and is caught here.
    if (ReadFacts(j["state"], data, entry, "state", g->goalState, check) && g->goalState.empty())
      check.Fail(entry, "state", "a custom goal needs the facts it wants");
    ReadFacts(j["condition"], data, entry, "condition", g->condition, check);
  } else {
    for (const char* field : {"state", "condition"})
      if (j.contains(field)) check.Fail(entry, field, "the kind " + g->kind + " has its own; only custom goals set it");
  }
  return g;
}

// Names must be unique because creatures and fallbacks refer to them by name, and the lookups
// return the first match. Three entries with one name give two errors.
template <class T>
bool NamesAreUnique(const std::vector<std::shared_ptr<T>>& list, const char* kind, Checker& check) {
  std::set<std::string> seen;
  bool ok = true;
  for (const auto& e : list)
    if (e && !seen.insert(e->name).second) {
      check.Fail(Quoted(kind, e->name), "name", "is used by another " + std::string(kind));
      ok = false;
    }
  return ok;
}

// False tells the caller to skip the list altogether, so an overlong one is reported once and its
// entries are not read. An optional list may be missing or empty; a required one needs at least
// one entry.
bool CheckArray(const JsonValue& j, const char* field, std::size_t max, bool required, Checker& check) {
  if (j.isNull() && !required) return true;
  if (!j.isArray() || (required && j.size() == 0) || j.size() > max) {
    check.Fail("top level", field,
               std::string(required ? "needs a list of 1 to " : "must be a list of at most ") + std::to_string(max) + " entries");
    return false;
  }
  return true;
}

// Returns the very object held in the data, not a copy, which lets callers compare actions by
// pointer.
std::shared_ptr<const ActionDefinition> ActionByName(const PlanningData& data, const JsonValue& j,
                                                     const std::string& entry, const std::string& field,
                                                     Checker& check) {
  auto found = data.FindAction(j.asString(""));
  if (!found) check.Fail(entry, field, "no action is named '" + j.asString("") + "'");
  return found;
}

}  // namespace

std::shared_ptr<const ActionDefinition> PlanningData::FindAction(const std::string& name) const {
  for (const auto& a : actions)
    if (a->name == name) return a;
  return nullptr;
}

std::shared_ptr<const GoalDefinition> PlanningData::FindGoal(const std::string& name) const {
  for (const auto& g : goals)
    if (g->name == name) return g;
  return nullptr;
}

bool PlanningData::HasFact(const std::string& fact) const {
  for (const auto& f : facts)
    if (f == fact) return true;
  return false;
}

bool PlanningData::Read(const JsonValue& root, const std::string& file, std::vector<std::string>& errors) {
  Checker check{file, errors};
  // The caller's list may already hold errors, so success is judged by whether it grew during this
  // call.
  const std::size_t firstError = errors.size();
  // The five standard facts are known without being listed, because the standard kinds rely on
  // them.
  facts = {AI::IS_PLAYER_DEAD, AI::CAN_ATTACK_PLAYER, AI::IS_PLAYER_IN_SIGHT, AI::NEXT_TO_FOOD, AI::IS_HUNGRY};
  actions.clear();
  goals.clear();
  if (!root.isObject()) {
    check.Fail("top level", "", "must be an object");
    return false;
  }
  const JsonValue& factList = root["facts"];
  if (CheckArray(factList, "facts", PlanningLimits::kMaxFacts, false, check))
    for (std::size_t i = 0; i < factList.size(); ++i) {
      const JsonValue& f = factList[i];
      const std::string entry = "fact #" + std::to_string(i + 1);
      if (!f.isString() || f.asString().empty() || f.asString().size() > PlanningLimits::kMaxNameLength)
        check.Fail(entry, "facts", "needs a name of 1 to " + std::to_string(PlanningLimits::kMaxNameLength) + " characters");
      else if (!HasFact(f.asString()))  // the five standard facts may be listed again
        facts.push_back(f.asString());
    }
  // The facts are complete by now; an action or goal using a fact is checked against them, so this
  // order matters.
  std::vector<std::shared_ptr<ActionDefinition>> readActions;
  if (CheckArray(root["actions"], "actions", PlanningLimits::kMaxActions, true, check))
    for (std::size_t i = 0; i < root["actions"].size(); ++i)
      if (auto a = ReadAction(root["actions"][i], i, *this, check)) readActions.push_back(a);
  NamesAreUnique(readActions, "action", check);
  std::vector<std::shared_ptr<GoalDefinition>> readGoals;
  if (CheckArray(root["goals"], "goals", PlanningLimits::kMaxGoals, true, check))
    for (std::size_t i = 0; i < root["goals"].size(); ++i)
      if (auto g = ReadGoal(root["goals"][i], i, *this, check)) readGoals.push_back(g);
  NamesAreUnique(readGoals, "goal", check);
  // From here on the definitions are reached as const, since many creatures share them.
  actions.assign(readActions.begin(), readActions.end());
  goals.assign(readGoals.begin(), readGoals.end());
  // On false the data read so far is kept, so that FromJson can go on and check its own sections
  // against it.
  return errors.size() == firstError;
}

// Replaces whatever the brain was given before. `tune` is run on each new action, the fallback
// included, while it can still be changed; the brain's lists hold them as const.
void CreatureType::Configure(AIBrain& brain, const std::function<void(Action&)>& tune) const {
  brain.m_AvailableActions.clear();
  brain.m_AvailableGoals.clear();
  // A creature runs the behaviour each action's kind names.
  auto make = [&tune](const std::shared_ptr<const ActionDefinition>& definition) {
    std::shared_ptr<Action> action = MakeAction(definition);
    if (tune) tune(*action);
    return action;
  };
  for (const auto& a : actions) brain.m_AvailableActions.push_back(make(a));
  for (const auto& g : goals) brain.m_AvailableGoals.push_back(std::make_shared<Goal>(g));
  // The fallback gets an Action object of its own, even when the same definition is also among the
  // available actions.
  brain.m_Fallback = fallback ? make(fallback) : nullptr;
  brain.m_MinPlanInterval = minPlanInterval;
  brain.m_MinGoalPriorityCheckInterval = minGoalPriorityCheckInterval;
}

// The pointer leads into the types vector, so it holds only as long as the database lives and no
// types are added.
const CreatureType* CreatureDatabase::Find(const std::string& name) const {
  for (const auto& t : types)
    if (t.name == name) return &t;
  return nullptr;
}

std::shared_ptr<CreatureDatabase> CreatureDatabase::FromJson(const JsonValue& root, const std::string& file,
                                                             std::vector<std::string>& errors) {
  auto db = std::make_shared<CreatureDatabase>();
  Checker check{file, errors};
  const std::size_t firstError = errors.size();
  // Only a root that is not an object ends the reading here; with other faults the creatures are
  // still checked, to report everything in one go.
  if (!db->data.Read(root, file, errors) && !root.isObject()) return nullptr;
  CheckFields(root, {"facts", "actions", "goals", "creatures"}, "top level", check);
  const JsonValue& list = root["creatures"];
  if (CheckArray(list, "creatures", PlanningLimits::kMaxCreatures, true, check))
    for (std::size_t i = 0; i < list.size(); ++i) {
      const JsonValue& j = list[i];
      CreatureType type;
      std::string entry;
      if (!ReadName(j, "creature", i, type.name, entry, check)) continue;
      CheckFields(j, {"name", "actions", "goals", "fallback", "min_plan_interval", "min_goal_priority_check_interval"},
                  entry, check);
      // Looked up before this type is added to the list, so it cannot match itself.
      if (db->Find(type.name)) check.Fail(entry, "name", "is used by another creature");
      for (const char* field : {"actions", "goals"})
        if (!j[field].isArray() || j[field].size() == 0) check.Fail(entry, field, "needs a list of names");
      for (const auto& name : j["actions"].items())
        if (auto a = ActionByName(db->data, name, entry, "actions", check)) {
          // Comparing pointers is enough, as the same name leads to the same shared definition.
          for (const auto& other : type.actions)
            if (other == a) check.Fail(entry, "actions", "lists '" + a->name + "' twice");
          type.actions.push_back(a);
        }
      for (const auto& name : j["goals"].items()) {
        auto g = db->data.FindGoal(name.asString(""));
        if (!g) check.Fail(entry, "goals", "no goal is named '" + name.asString("") + "'");
        else type.goals.push_back(g);
      }
      // The fallback is looked up among all the actions in the file, so it need not be in the
      // creature's own list.
      if (!j["fallback"].isString()) check.Fail(entry, "fallback", "needs the name of the action run when no plan can start");
      else type.fallback = ActionByName(db->data, j["fallback"], entry, "fallback", check);
      ReadSeconds(j["min_plan_interval"], entry, "min_plan_interval", type.minPlanInterval, check);
      ReadSeconds(j["min_goal_priority_check_interval"], entry, "min_goal_priority_check_interval",
                  type.minGoalPriorityCheckInterval, check);
      // Added even with faults, so that a later creature with the same name is noticed; the check
      // after the loop discards the database if anything went wrong.
      db->types.push_back(std::move(type));
    }
  if (errors.size() > firstError) return nullptr;
  return db;
}

namespace {
// Shared by both kinds of file; T supplies FromJson, and null comes back when the file can't be
// read or has faults.
template <class T>
std::shared_ptr<T> LoadChecked(const std::string& path, std::vector<std::string>& errors, bool log) {
  // Errors show just the file name: "data/creatures.json" gives "creatures.json". Without a slash
  // the search yields npos, which wraps to 0 when 1 is added, and the whole path is kept.
  std::string file = path.substr(path.find_last_of('/') + 1);
  std::string parseError;
  auto root = JsonValue::LoadFile(path, parseError, PlanningLimits::kMaxFileBytes);
  std::shared_ptr<T> out;
  if (!root) errors.push_back(parseError);  // already names the file by its path
  else out = T::FromJson(*root, file, errors);
  if (log)
    for (auto& e : errors) Log::Error(e);
  return out;
}
}  // namespace

std::shared_ptr<CreatureDatabase> CreatureDatabase::Load(const std::string& path, std::vector<std::string>& errors) {
  return LoadChecked<CreatureDatabase>(path, errors, true);
}

std::shared_ptr<CreatureDatabase> CreatureDatabase::LoadDefault(std::vector<std::string>& errors) {
  return Load(Paths::DataAsset("creatures.json"), errors);
}

// Builds plain Action objects rather than going through MakeAction, so a problem exercises the
// planning and not the behaviour of each kind. The fallback is left out of the available actions,
// so a plan cannot include it. The priority check interval keeps the brain's own value.
void PlanningProblem::Configure(AIBrain& brain) const {
  brain.m_AvailableActions.clear();
  brain.m_AvailableGoals.clear();
  for (const auto& a : data.actions)
    if (a != fallback) brain.m_AvailableActions.push_back(std::make_shared<Action>(a));
  for (const auto& g : data.goals) brain.m_AvailableGoals.push_back(std::make_shared<Goal>(g));
  brain.m_Fallback = fallback ? std::make_shared<Action>(fallback) : nullptr;
  brain.m_MinPlanInterval = minPlanInterval;
}

std::shared_ptr<PlanningProblem> PlanningProblem::FromJson(const JsonValue& root, const std::string& file,
                                                           std::vector<std::string>& errors) {
  auto p = std::make_shared<PlanningProblem>();
  Checker check{file, errors};
  const std::size_t firstError = errors.size();
  if (!p->data.Read(root, file, errors) && !root.isObject()) return nullptr;
  CheckFields(root, {"facts", "actions", "goals", "start", "fallback"}, "top level", check);
  // The start state is optional and empty when left out, but its facts must be known ones.
  ReadFacts(root["start"], p->data, "top level", "start", p->start, check);
  if (!root["fallback"].isString()) check.Fail("top level", "fallback", "needs the name of the action run when no plan can start");
  else p->fallback = ActionByName(p->data, root["fallback"], "top level", "fallback", check);
  if (errors.size() > firstError) return nullptr;
  return p;
}

std::shared_ptr<PlanningProblem> PlanningProblem::Load(const std::string& path, std::vector<std::string>& errors) {
  // Nothing is logged here; the caller gets the errors and decides how to show them.
  return LoadChecked<PlanningProblem>(path, errors, false);
}

}  // namespace Thornvale
