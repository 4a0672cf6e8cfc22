// The shell around play as a player meets it: the game opens at the splash, asks for the consent
// once, and the menu starts a new game in the tutorial with its hints; the pause menu leads to the
// settings and home; settings chosen in the menu are there after a restart.
#include <gtest/gtest.h>

#include "tests/playtests/playtest.h"

namespace Thornvale::Playtest {
namespace {

const JsonValue& Shell(const Result& r) { return r.report["shell"]; }

TEST(Shell, TheSplashWaitsForTheConsentThenTheMenuStartsTheTutorial) {
  DataDir data;
  // Nobody answers: the game stays at the question and nothing is consented to.
  Result waiting = Play({.frames = 200, .scene = "Splash", .dataDir = data.path()});
  ASSERT_EQ(waiting.exitCode, 0) << waiting.output;
  EXPECT_EQ(Shell(waiting)["scene"].asString(""), "Splash");
  EXPECT_FALSE(Shell(waiting)["consent"].asBool(true));

  // Enter accepts; the menu opens with the profile (first visit), Esc closes it, N starts a game.
  // Its advertisement holds play for three seconds before the tutorial's first hints run.
  Result played = Play({.replay = "shell_new_game.json", .frames = 880, .scene = "Splash", .dataDir = data.path()});
  ASSERT_EQ(played.exitCode, 0) << played.output;
  const JsonValue& shell = Shell(played);
  EXPECT_EQ(shell["scene"].asString(""), "Gameplay") << shell.Dump(2);
  EXPECT_TRUE(shell["consent"].asBool());
  EXPECT_TRUE(played.report["level"]["tutorial"].asBool());
  EXPECT_EQ(shell["music"].asString(""), "gameplay music");
  EXPECT_NE(shell["tutorial"]["hint"].asString("").find("axe"), std::string::npos) << shell["tutorial"].Dump(2);
  EXPECT_TRUE(shell["tutorial"]["dialogueOpen"].asBool()) << "the story's first box greets the new game";

  // A later start passes the splash by itself: the answer was kept.
  Result later = Play({.frames = 200, .scene = "Splash", .dataDir = data.path()});
  EXPECT_EQ(Shell(later)["scene"].asString(""), "MainMenu");
  EXPECT_EQ(Shell(later)["menuScreen"].asString(""), "profile") << "the profile asks for a name until one is saved";
}

TEST(Shell, TheTutorialsHintsFollowItsTasks) {
  // At the golden post's clearing the birds sing (an ambient zone); on the way there they do not.
  struct Step {
    int frames;
    int tasksDone;
    const char* hint;
    bool birds;
  } steps[] = {{150, 1, "Wood lies by the camp", false}, {300, 2, "golden trail", true}};
  for (const Step& s : steps) {
    Result r = Play({.replay = "levels_tutorial.json", .frames = s.frames, .screenshot = s.frames == 150});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.report["level"]["tasksDone"].asInt(), s.tasksDone);
    EXPECT_NE(Shell(r)["tutorial"]["hint"].asString("").find(s.hint), std::string::npos) << Shell(r)["tutorial"].Dump(2);
    EXPECT_EQ(Shell(r)["birdSong"].asFloat() > 0, s.birds) << s.frames;
  }
}

TEST(Shell, AContinuedTutorialCountsTheAxeAlreadyCarried) {
  DataDir data;
  ASSERT_EQ(Play({.replay = "gameplay_pickup_axe.json", .frames = 120, .dataDir = data.path(), .screenshot = false})
                .exitCode,
            0);
  Result back = Play({.frames = 10, .dataDir = data.path(), .screenshot = false});
  ASSERT_EQ(back.exitCode, 0) << back.output;
  EXPECT_EQ(Carried(back.report, "Axe"), 1);
  EXPECT_EQ(back.report["level"]["currentTask"].asString(""), "Pick up the wood") << back.report["level"].Dump(2);
}

TEST(Shell, ThePauseMenuOpensTheSettingsAndLeadsHome) {
  Result r = Play({.replay = "shell_pause_home.json", .frames = 160});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(Shell(r)["scene"].asString(""), "MainMenu") << Shell(r).Dump(2);
  EXPECT_EQ(Shell(r)["music"].asString(""), "menu music");

  Result settings = Play({.replay = "shell_pause_home.json", .frames = 60});
  EXPECT_TRUE(Shell(settings)["pause"]["paused"].asBool());
  EXPECT_TRUE(Shell(settings)["pause"]["settingsOpen"].asBool());
  Result closed = Play({.replay = "shell_pause_home.json", .frames = 80, .screenshot = false});
  EXPECT_TRUE(Shell(closed)["pause"]["paused"].asBool()) << "Esc closed the settings, not the pause";
  EXPECT_FALSE(Shell(closed)["pause"]["settingsOpen"].asBool());
}

TEST(Shell, SettingsChosenInTheMenuAreThereAfterARestart) {
  DataDir data;
  // The music slider clicked at a quarter, the controls' invert switch turned on.
  Result chosen = Play({.replay = "shell_settings.json", .frames = 100, .scene = "MainMenu", .dataDir = data.path()});
  ASSERT_EQ(chosen.exitCode, 0) << chosen.output;
  EXPECT_EQ(Shell(chosen)["menuScreen"].asString(""), "settings");
  Result again = Play({.frames = 20, .scene = "MainMenu", .dataDir = data.path(), .screenshot = false});
  const JsonValue& s = Shell(again)["settings"];
  EXPECT_NEAR(s["musicVolume"].asFloat(), 0.25f, 0.03f) << s.Dump(2);
  EXPECT_NEAR(s["mixerMusicDb"].asFloat(), -12.f, 1.f) << "the mixer plays the stored volume";
  EXPECT_TRUE(s["invertLook"].asBool());
}

TEST(Shell, EnterKeepsTheProfilesNameAndTheMenuTakesItsKeysAgain) {
  DataDir data;
  // The first visit's profile is on top: Enter keeps the default name, then S opens the settings.
  Result r = Play({.replay = "shell_profile_enter.json", .frames = 60, .scene = "MainMenu", .dataDir = data.path()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(Shell(r)["menuScreen"].asString(""), "settings") << Shell(r).Dump(2);
  EXPECT_EQ(Shell(r)["profile"]["name"].asString(""), "Player");
  Result later = Play({.frames = 20, .scene = "MainMenu", .dataDir = data.path(), .screenshot = false});
  EXPECT_EQ(Shell(later)["menuScreen"].asString(""), "main") << "a saved name: the profile no longer opens by itself";
}

TEST(Shell, TheProfilesNameIsTypedFromTheKeyboardAloneAndEnterKeepsIt) {
  DataDir data;
  Result r = Play({.replay = "shell_profile_typed.json", .frames = 70, .scene = "MainMenu", .dataDir = data.path()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(Shell(r)["profile"]["name"].asString(""), "Ana") << Shell(r).Dump(2);
  // Enter let the field go: S after the panel closed is the menu's again.
  EXPECT_EQ(Shell(r)["menuScreen"].asString(""), "settings");
  Result later = Play({.frames = 20, .scene = "MainMenu", .dataDir = data.path(), .screenshot = false});
  EXPECT_EQ(Shell(later)["profile"]["name"].asString(""), "Ana");
}

TEST(Shell, AnAdvertisementOverPlayHoldsTheGameBeneathIt) {
  // The interstitial of the new game opens in the menu and stays up while play loads beneath it;
  // Tab is pressed under it, and again once it has closed by itself.
  auto run = [](int frames) {
    DataDir data;
    return Play({.replay = "shell_ad_over_play.json", .frames = frames, .scene = "Splash", .dataDir = data.path(),
                 .extra = "--house-ads 1,0", .screenshot = frames == 300});
  };
  Result early = run(240), during = run(300), after = run(450);
  for (const Result* r : {&early, &during, &after}) ASSERT_EQ(r->exitCode, 0) << r->output;
  ASSERT_TRUE(during.report["economy"]["adShowing"].asBool()) << during.report["economy"].Dump(2);
  EXPECT_EQ(during.report["scene"].asString(""), "Gameplay");
  EXPECT_FLOAT_EQ(during.report["time"].asFloat(), early.report["time"].asFloat()) << "game time stands still";
  EXPECT_NE(during.report["screen"].asString(""), "inventory") << "Tab under the advertisement reached the game";

  EXPECT_FALSE(after.report["economy"]["adShowing"].asBool());
  EXPECT_GT(after.report["time"].asFloat(), during.report["time"].asFloat() + 1) << "play runs once it closed";
  EXPECT_EQ(after.report["screen"].asString(""), "inventory");
}

TEST(Shell, GivenItemsAreAddedToAContinuedGameReachedFromTheMenu) {
  DataDir data;
  ASSERT_EQ(Play({.replay = "gameplay_pickup_axe.json", .frames = 120, .dataDir = data.path(), .screenshot = false})
                .exitCode,
            0);
  // Continue from the menu: the saved axe and the torch of the option.
  Result back = Play({.replay = "shell_menu_continue.json", .frames = 120, .scene = "MainMenu", .dataDir = data.path(),
                      .extra = "--give Torch:1", .screenshot = false});
  ASSERT_EQ(back.exitCode, 0) << back.output;
  EXPECT_EQ(back.report["scene"].asString(""), "Gameplay");
  EXPECT_EQ(Carried(back.report, "Axe"), 1) << back.report["inventory"].Dump();
  EXPECT_EQ(Carried(back.report, "Torch"), 1) << back.report["inventory"].Dump();
}

}  // namespace
}  // namespace Thornvale::Playtest
