// Creatures as a player meets them: a raider that sees him, runs at him and hits him until his
// spear brings it down and its body can be searched; a deer that bolts; a hungry boar that goes
// grazing; and the raiders of the night, kept near their number however many fall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/playtests/playtest.h"

namespace Thornvale::Playtest {
namespace {

float Distance(const JsonValue& a, const JsonValue& b) {
  float d = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const float x = a[i].asFloat() - b[i].asFloat();
    d += x * x;
  }
  return std::sqrt(d);
}

// The creature of `type` nearest the player.
const JsonValue* Nearest(const JsonValue& report, const std::string& type) {
  const JsonValue* best = nullptr;
  float bestDistance = 1e9f;
  for (const JsonValue& c : report["creatures"]["list"].items()) {
    if (c["type"].asString("") != type) continue;
    const float d = Distance(c["position"], report["player"]["position"]);
    if (d < bestDistance) {
      bestDistance = d;
      best = &c;
    }
  }
  return best;
}

const JsonValue* Spawner(const JsonValue& report, const std::string& name) {
  for (const JsonValue& s : report["creatures"]["spawners"].items())
    if (s["name"].asString("") == name) return &s;
  return nullptr;
}

}  // namespace

TEST(Creatures, ARaiderSeesThePlayerRunsAtHimAndStrikes) {
  Result r = Play({.frames = 110, .scene = "creatures-raider"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const JsonValue* raider = Nearest(r.report, "Raider");
  ASSERT_NE(raider, nullptr) << r.report.Dump(2);
  EXPECT_EQ((*raider)["goal"].asString(""), "KillPlayer");
  EXPECT_EQ((*raider)["action"].asString(""), "Chase") << raider->Dump();
  EXPECT_TRUE((*raider)["target"].asBool());
  EXPECT_LT(Distance((*raider)["position"], r.report["player"]["position"]), 8.f) << "closing in from 9 m";

  Result hit = Play({.frames = 280, .scene = "creatures-raider", .screenshot = false});
  ASSERT_EQ(hit.exitCode, 0) << hit.output;
  raider = Nearest(hit.report, "Raider");
  ASSERT_NE(raider, nullptr);
  EXPECT_EQ((*raider)["action"].asString(""), "Attack");
  EXPECT_LT(hit.report["player"]["health"].asFloat(), 90.f) << "struck more than once";
  EXPECT_GT(hit.report["player"]["health"].asFloat(), 0.f);
}

TEST(Creatures, TheSpearKillsTheRaiderAndHisBodyCanBeSearched) {
  Result r = Play({.replay = "creatures_raider_spear.json", .frames = 520, .scene = "creatures-raider"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const JsonValue& report = r.report;
  const JsonValue* raider = Nearest(report, "Raider");
  ASSERT_NE(raider, nullptr) << report.Dump(2);
  EXPECT_FALSE((*raider)["alive"].asBool()) << raider->Dump();
  EXPECT_EQ((*raider)["health"].asFloat(), 0.f);
  EXPECT_TRUE((*raider)["lootable"].asBool());
  EXPECT_TRUE((*raider)["action"].isNull()) << "the dead do nothing";
  EXPECT_LT(report["player"]["health"].asFloat(), 100.f) << "the raider hit him first";
  EXPECT_GT(report["player"]["health"].asFloat(), 0.f) << "and he won";
  // He dragged the bones from the body into his pack; the rest is still on it.
  EXPECT_EQ(CountOf(report["inventory"], "Bone"), 2) << report["inventory"].Dump();
  bool bodyHasRope = false;
  for (const JsonValue& box : report["boxes"].items())
    if (box["name"].asString("").find("Raider") != std::string::npos && CountOf(box["slots"], "Rope") == 1 &&
        CountOf(box["slots"], "Bone") == 0)
      bodyHasRope = true;
  EXPECT_TRUE(bodyHasRope);
  EXPECT_EQ(report["screen"].asString(""), "none");
}

// Early throws at the raider still coming in. Thrown as soon as the spear is drawn, it has lost a
// hair of its speed by the time it hits, which must not leave him standing on a sliver of health.
// The right button pressed while the spear is still being drawn and held: the aim starts once the
// spear is ready, so the throw goes (it had needed the button let go and pressed again).
TEST(Creatures, AnEarlySpearThrowKillsTheComingRaider) {
  for (const char* replay : {"creatures_raider_spear_soon.json", "creatures_raider_spear_aimed_while_drawn.json"}) {
    SCOPED_TRACE(replay);
    Result r = Play({.replay = replay, .frames = 400, .scene = "creatures-raider"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const JsonValue* raider = Nearest(r.report, "Raider");
    ASSERT_NE(raider, nullptr) << r.report.Dump(2);
    EXPECT_FALSE((*raider)["alive"].asBool()) << raider->Dump();
    EXPECT_EQ((*raider)["health"].asFloat(), 0.f);
  }
}

TEST(Creatures, ADeerBoltsFromThePlayer) {
  Result r = Play({.frames = 240, .scene = "creatures-deer"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const JsonValue* deer = Nearest(r.report, "Deer");
  ASSERT_NE(deer, nullptr) << r.report.Dump(2);
  EXPECT_EQ((*deer)["goal"].asString(""), "AvoidPlayer") << deer->Dump();
  EXPECT_EQ((*deer)["action"].asString(""), "Flee");
  EXPECT_GT(Distance((*deer)["position"], r.report["player"]["position"]), 14.f) << "it started 7 m away";
}

TEST(Creatures, AHungryBoarGoesGrazingAndEats) {
  Result r = Play({.frames = 1800, .scene = "creatures-hungry"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const JsonValue* boar = Nearest(r.report, "Boar");
  ASSERT_NE(boar, nullptr) << r.report.Dump(2);
  EXPECT_FALSE((*boar)["hungry"].asBool()) << boar->Dump();
  EXPECT_GT((*boar)["lastFed"].asFloat(), 1.f) << "it ate during the run";
  EXPECT_TRUE((*boar)["alive"].asBool());
}

// Two raiders keep watch at fixed posts on the way to their camp. By the time a player could get
// there they have wandered off; F6 puts the watch back at its posts, while O stays the
// objective's key and leaves them be.
TEST(Creatures, TheRaidersWatchStandsAtItsPostsAgainOnF6AndOnlyOnF6) {
  struct Case {
    const char* replay;
    bool backAtPosts;
  };
  for (const Case c : {Case{"creatures_watch_back_to_posts.json", true}, Case{"creatures_watch_objective_key.json", false}}) {
    SCOPED_TRACE(c.replay);
    Result r = Play({.replay = c.replay, .frames = 900, .screenshot = false});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const JsonValue* watch = Spawner(r.report, "Raider Watch");
    ASSERT_NE(watch, nullptr) << r.report["creatures"].Dump(2);
    EXPECT_EQ((*watch)["alive"].asInt(), 2);
    ASSERT_EQ((*watch)["posts"].size(), 2u);
    for (const JsonValue& post : (*watch)["posts"].items()) {
      float nearest = 1e9f;
      for (const JsonValue& creature : r.report["creatures"]["list"].items())
        if (creature["type"].asString("") == "Raider") nearest = std::min(nearest, Distance(creature["position"], post));
      if (c.backAtPosts)
        EXPECT_LT(nearest, 2.f) << "a raider stands at each post again";
      else
        EXPECT_GT(nearest, 2.f) << "the watch went on its rounds";
    }
  }
}

TEST(Creatures, AtNightTheRaidersAreKeptAtTheirNumberAwayFromThePlayer) {
  // One raider every 3 s up to six; two are killed at 24 s and 27 s and are replaced.
  Result night = Play({.frames = 2700, .scene = "creatures-night", .extra = "--time 23:00", .screenshot = false});
  ASSERT_EQ(night.exitCode, 0) << night.output;
  const JsonValue* spawner = Spawner(night.report, "Raider Spawner");
  ASSERT_NE(spawner, nullptr) << night.report.Dump(2);
  EXPECT_EQ((*spawner)["alive"].asInt(), (*spawner)["max"].asInt());
  EXPECT_EQ((*spawner)["max"].asInt(), 6);
  int dead = 0;
  for (const JsonValue& c : night.report["creatures"]["list"].items())
    if (c["type"].asString("") == "Raider") {
      if (!c["alive"].asBool()) ++dead;
      EXPECT_GT(Distance(c["position"], night.report["player"]["position"]), 30.f) << "none came out of sight to the camp";
    }
  EXPECT_EQ(dead, 2);
  EXPECT_EQ((*Spawner(night.report, "Raider Camp"))["alive"].asInt(), 0) << "the day pack stays away at night";
  EXPECT_EQ((*Spawner(night.report, "Deer Herd"))["alive"].asInt(), 4);

  Result day = Play({.frames = 600, .scene = "creatures-night", .extra = "--time 12:00", .screenshot = false});
  ASSERT_EQ(day.exitCode, 0) << day.output;
  EXPECT_EQ((*Spawner(day.report, "Raider Spawner"))["alive"].asInt(), 0) << "no night raiders by day";
  EXPECT_EQ((*Spawner(day.report, "Raider Camp"))["alive"].asInt(), 2);
}

}  // namespace Thornvale::Playtest
