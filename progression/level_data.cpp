/*
 * Turns the levels JSON into a LevelsFile, or into an error text and no result. LoadDefault picks
 * the path, Load reads the file, and Parse walks the document with a Reader that checks and copies
 * one level at a time. The Reader's helpers write the error through a shared reference and return
 * false, and their callers return at once, so the first problem found is the one reported. `where`
 * holds the place in the document and has to be set before a check runs. Once a level's tasks are
 * read, their guides are spread out into its guidance points.
 */
#include "progression/level_data.h"

#include <cmath>

#include "platform/data/json.h"
#include "platform/device/paths.h"

namespace Thornvale {

namespace {

struct Reader {
  std::string& error;
  std::string where;

  // Always returns false, so a check can report and leave in one statement. The text starts with
  // the place, as in "level 2: task 1: must be an object", and replaces whatever `error` held.
  bool Fail(const std::string& what) {
    error = where + what;
    return false;
  }
  bool Point(const JsonValue& v, Vector2& out, const char* what) {
    if (!v.isArray() || v.size() != 2 || !v[size_t{0}].isNumber() || !v[size_t{1}].isNumber())
      return Fail(std::string(what) + " must be [east, north] in metres");
    out = {v[size_t{0}].asFloat(), v[size_t{1}].asFloat()};
    // The finite tests are needed beside the range: NaN compares false with 190 and would slip
    // through. Exactly 190 or -190 is still accepted.
    if (!std::isfinite(out.x) || !std::isfinite(out.y) || std::abs(out.x) > 190 || std::abs(out.y) > 190)
      return Fail(std::string(what) + " lies outside the world (more than 190 m from its start)");
    return true;
  }
  // A missing optional key leaves `out` as it was, so the caller's default stands. A key that is
  // present gets the full check even when optional, so an empty text fails.
  bool String(const JsonValue& o, const char* key, std::string& out, bool required) {
    const JsonValue& v = o[key];
    if (v.isNull() && !required) return true;
    if (!v.isString() || v.asString().empty()) return Fail(std::string("\"") + key + "\" must be a non-empty text");
    out = v.asString();
    return true;
  }

  bool Task(const JsonValue& t, const LevelData& level, LevelTaskData& out) {
    if (!t.isObject()) return Fail("must be an object");
    if (!String(t, "text", out.text, true)) return false;
    std::string kind;
    if (!String(t, "kind", kind, true)) return false;
    if (!LevelEvents::KindFromName(kind, out.kind))
      return Fail("has the unknown kind \"" + kind +
                  "\" (gather, pickup, chop, mine, equip, consume, craft, build or reach)");
    if (!String(t, "item", out.item, false)) return false;
    const JsonValue& count = t["count"];
    if (!count.isNull() && (!count.isInteger() || count.asInt() < 1 || count.asInt() > 999))
      return Fail("\"count\" must be a whole number from 1 to 999");
    out.count = count.asInt(1);
    // The default follows from the count just read: count 5 shows the counter, count 1 does not,
    // unless the JSON says otherwise.
    out.showCounter = t["showCounter"].asBool(out.count > 1);
    const JsonValue& guide = t["guide"];
    if (!guide.isNull()) {
      Vector2 g;
      if (!Point(guide, g, "\"guide\"")) return false;
      out.guide = g;
    }
    if (out.kind == LevelEvents::Kind::Reach) {
      if (!out.guide) return Fail("a reach task needs \"guide\": the [east, north] to reach");
      out.radius = t["radius"].asFloat(3);
      // Both bounds are exclusive, and negating the whole test makes NaN fail as well.
      if (!(out.radius > 0.5f && out.radius < 50)) return Fail("\"radius\" must be between 0.5 and 50 metres");
      // Reaching a place is a single sub-step, so a count from the JSON is overridden. The task
      // then adds exactly one guidance point, the one its `point` refers to.
      out.count = 1;
    }
    return true;
  }

  bool Level(const JsonValue& l, int number, LevelData& out) {
    out.number = number;
    if (!l.isObject()) return Fail("must be an object");
    if (!String(l, "name", out.name, true) || !String(l, "description", out.description, true)) return false;
    out.primaryObjective = l["objective"].asString(out.description);
    if (!l["spawn"].isNull() && !Point(l["spawn"], out.spawn, "\"spawn\"")) return false;
    out.spawnYaw = l["yaw"].asFloat(0);
    const JsonValue& time = l["time"];
    if (!time.isNull()) {
      if (!time.isNumber() || !(time.asFloat() >= 10) || time.asFloat() > 3600)
        return Fail("\"time\" must be seconds from 10 to 3600 (leave it out for no countdown)");
      out.timed = true;
      out.timeAllowed = time.asFloat();
    }
    const JsonValue& coins = l["rewardCoins"];
    if (!coins.isNull() && (!coins.isInteger() || coins.asInt() < 0)) return Fail("\"rewardCoins\" must be a whole number, 0 or more");
    out.rewardCoins = coins.asInt(0);
    const JsonValue& items = l["items"];
    if (!items.isNull() && !items.isArray()) return Fail("\"items\" must be a list");
    for (size_t i = 0; i < items.size(); ++i) {
      // The prefix is put back after each entry, or it would pile up as "item 0: item 1: ".
      // Messages number items from 0 but tasks from 1.
      const std::string outer = where;
      where += "item " + std::to_string(i) + ": ";
      LevelItemData item;
      if (!String(items[i], "item", item.item, true) || !Point(items[i]["at"], item.at, "\"at\"")) return false;
      item.amount = items[i]["amount"].asInt(1);
      if (item.amount < 1) return Fail("\"amount\" must be 1 or more");
      out.items.push_back(item);
      where = outer;
    }
    const JsonValue& tasks = l["tasks"];
    if (!tasks.isArray() || tasks.size() == 0) return Fail("needs a non-empty list of \"tasks\"");
    for (size_t i = 0; i < tasks.size(); ++i) {
      const std::string outer = where;
      where += "task " + std::to_string(i + 1) + ": ";
      LevelTaskData task;
      if (!Task(tasks[i], out, task)) return false;
      out.tasks.push_back(task);
      where = outer;
    }
    // The guidance moves on one point per sub-step: each task leads to its guide once per sub-step
    // (a task without one keeps the guide before it, or takes the first one after it).
    out.pathOn = l["guidance"].asBool(true);
    // Example: a task with count 2 and no guide, a reach task guided to P, then a task with count
    // 3 and no guide. The search finds P first, so the points are P six times: two, one and three.
    std::optional<Vector2> guide;
    for (const LevelTaskData& t : out.tasks)
      if (t.guide) {
        guide = t.guide;
        break;
      }
    if (!guide) out.pathOn = false;
    for (LevelTaskData& t : out.tasks) {
      if (t.guide) guide = t.guide;
      if (!guide) continue;
      // Taken before the insert, so it is the index of the point this task is about to add: 2 when
      // the tasks before it added two points.
      if (t.kind == LevelEvents::Kind::Reach) t.point = static_cast<int>(out.points.size());
      out.points.insert(out.points.end(), static_cast<size_t>(t.count), *guide);
    }
    return true;
  }
};

}  // namespace

std::optional<LevelsFile> LevelsFile::Parse(const JsonValue& json, std::string& error) {
  Reader r{error, ""};
  if (!json.isObject()) {
    error = "the levels file must hold an object with \"tutorial\" and \"levels\"";
    return std::nullopt;
  }
  LevelsFile file;
  file.extraTimeAfterVideo = json["extraTimeAfterVideo"].asFloat(60);
  r.where = "tutorial: ";
  if (!json.contains("tutorial")) {
    error = "the levels file has no \"tutorial\"";
    return std::nullopt;
  }
  if (!r.Level(json["tutorial"], 0, file.tutorial)) return std::nullopt;
  const JsonValue& levels = json["levels"];
  if (!levels.isArray() || levels.size() == 0) {
    error = "the levels file needs a non-empty list of \"levels\"";
    return std::nullopt;
  }
  for (size_t i = 0; i < levels.size(); ++i) {
    r.where = "level " + std::to_string(i + 1) + ": ";
    LevelData level;
    // A level's number is its position in the list counted from 1, which leaves 0 to the tutorial.
    if (!r.Level(levels[i], static_cast<int>(i + 1), level)) return std::nullopt;
    file.levels.push_back(std::move(level));
  }
  return file;
}

std::optional<LevelsFile> LevelsFile::Load(const std::string& path, std::string& error) {
  std::optional<JsonValue> json = JsonValue::LoadFile(path, error, 4u << 20);
  if (!json) return std::nullopt;
  std::optional<LevelsFile> file = Parse(*json, error);
  // Only a failure in Parse gets the path put in front; an error from LoadFile is passed on
  // unchanged.
  if (!file) error = path + ": " + error;
  return file;
}

std::optional<LevelsFile> LevelsFile::LoadDefault(std::string& error) {
  return Load(Paths::DataAsset("levels.json"), error);
}

}  // namespace Thornvale
