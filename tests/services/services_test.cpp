// Advertising and analytics as the game meets them: nothing before the privacy consent, the
// house advertisements' rewarded video watched, skipped or not to be had, the events file, the
// offline panel, and the settings the services start with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/data/json.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "services/ads_manager.h"
#include "services/ads_settings.h"
#include "services/analytics.h"
#include "services/consent.h"
#include "services/house_ads.h"
#include "services/internet_checker.h"
#include "services/log_switch.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

namespace fs = std::filesystem;

// A missing file gives an empty list, and a line that does not parse is dropped without a word, so
// a count taken from this result covers well-formed events only.
std::vector<JsonValue> ReadEvents(const std::string& path) {
  std::vector<JsonValue> events;
  std::ifstream in(path);
  std::string line, error;
  while (std::getline(in, line))
    if (auto v = JsonValue::Parse(line, error)) events.push_back(*v);
  return events;
}

// The consent, the analytics service, the reachability override and the log switch are
// process-wide, so the constructor and destructor put them into a known state around each test. A
// test gives its consent through Prefs before Build(), or through Consent::Set() after it.
class ServicesTest : public Testing::EngineTest {
 protected:
  ServicesTest() {
    // The process id keeps test processes running at the same time out of each other's events
    // file. Tests within one process share the path, which is why the folder is removed after each
    // of them.
    dir = fs::temp_directory_path() / ("thornvale-services-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    eventsPath = (dir / "analytics.jsonl").string();
    fs::remove(eventsPath);
    CustomAnalytics::SetService(std::make_shared<JsonLinesAnalytics>(eventsPath));
    // Pins the device online, so that results do not depend on the network of the machine running
    // the tests.
    Reachability::SetOverride(true);
  }
  // This body runs before the base fixture is torn down. A static left set here would leak into
  // the next test: a kept consent, for instance, would undo the test that starts without one.
  ~ServicesTest() override {
    CustomAnalytics::Reset();
    Consent::Reset();
    Reachability::SetOverride(std::nullopt);
    LogSwitch::Set(true);
    fs::remove_all(dir);
  }

  // The run-long object: the house advertisements, the facade over them and the analytics start.
  void Build(float fill = 1, float latency = 0.2f) {
    // The defaults make the house advertisements predictable: a fill of 1 has a video to show, a
    // fill of 0 leaves the market empty, and 0.2 seconds of latency is short beside the seconds
    // the tests step.
    GameObject* go = Create("Ads And Analytics");
    house = go->AddComponent<HouseAds>();
    house->settings.fill = fill;
    house->settings.latency = latency;
    house->settings.videoSeconds = 2;
    ads = go->AddComponent<AdsManager>();
    ads->settings.ironSourceID = "key-from-the-settings";
    // The service and its settings are in place before CallAdsNow() below, which may run without
    // consent: nothing starts then, and the start follows once consent is given and time is
    // stepped.
    ads->service = house;
    starter = go->AddComponent<AnalyticsStarter>();
    ads->CallAdsNow();
  }

  // A caller that remembers how its last request ended.
  RewardVideoAdCaller* Caller() {
    // Both outcomes go into one list in the order the requests end, so a test can check the last
    // answer and also that each request was answered once.
    auto* caller = Create("Video Button")->AddComponent<RewardVideoAdCaller>();
    caller->OnWatchVideoSuccess.push_back([this] { answers.push_back("watched"); });
    caller->OnWatchVideoFailed.push_back([this] { answers.push_back("failed"); });
    return caller;
  }

  fs::path dir;
  std::string eventsPath;
  HouseAds* house = nullptr;
  AdsManager* ads = nullptr;
  AnalyticsStarter* starter = nullptr;
  std::vector<std::string> answers;
};

TEST_F(ServicesTest, NothingIsRequestedOrWrittenBeforeTheConsent) {
  Build();
  StepSeconds(5);
  CustomAnalytics::logLevelStarted("1");
  CustomAnalytics::logScreenViewEvent("MainMenu");
  ads->CallInterstitialAd("Pause");
  EXPECT_FALSE(ads->started());
  EXPECT_FALSE(house->initialized());
  EXPECT_EQ(house->shownCount(), 0);
  EXPECT_FALSE(fs::exists(eventsPath)) << "no analytics event before the consent";
  EXPECT_FALSE(ads->RequestRewardedVideo("Revive", [](bool) {}));

  Consent::Set(true);
  // Build() is not called again: the start that was held back goes through on its own within these
  // three seconds.
  StepSeconds(3);
  EXPECT_TRUE(ads->started());
  EXPECT_TRUE(CustomAnalytics::started());
  EXPECT_EQ(Prefs::GetInt(Consent::kKey), 1);
  CustomAnalytics::logLevelCompleted("3");
  CustomAnalytics::logDesignEvent("found the old mill");
  CustomAnalytics::logScreenViewEvent("Shop");
  const auto events = ReadEvents(eventsPath);
  ASSERT_EQ(events.size(), 3u) << "the events from before the consent were dropped, not kept";
  // The level becomes part of the event name, so "3" gives level_completed_3, while a screen name
  // below travels as a parameter. Spaces in a design event turn into underscores.
  EXPECT_EQ(events[0]["event"].asString(""), "level_completed_3");
  EXPECT_EQ(events[1]["event"].asString(""), "found_the_old_mill");
  EXPECT_EQ(events[2]["event"].asString(""), "screen_view");
  EXPECT_EQ(events[2]["params"]["screen_name"].asString(""), "Shop");
  // The mask leaves just the read bit for other users, so this holds whatever the owner and group
  // may do.
  EXPECT_EQ(fs::status(eventsPath).permissions() & fs::perms::others_read, fs::perms::none);

  // Withdrawn, nothing more is written and no advertisement is asked for.
  Consent::Set(false);
  CustomAnalytics::logScreenViewEvent("Settings");
  EXPECT_EQ(ReadEvents(eventsPath).size(), 3u);
  EXPECT_FALSE(ads->started());
}

TEST_F(ServicesTest, StartingTheServicesLeavesThePlayersLogChoiceAlone) {
  LogSwitch::Set(false);
  Prefs::SetInt(Consent::kKey, 1);
  Build();
  StepSeconds(3);
  // Without this the test would also pass if analytics had never started, and so had no chance to
  // touch the switch.
  ASSERT_TRUE(starter->firebaseInitialized);
  EXPECT_FALSE(LogSwitch::enabled());
}

TEST_F(ServicesTest, ANormalBuildStartsWithoutTheTestSuiteOrInventedRevenue) {
  Prefs::SetInt(Consent::kKey, 1);
  Build();
  StepSeconds(2);
  ASSERT_TRUE(ads->started());
  EXPECT_EQ(house->appKey(), "key-from-the-settings");
  EXPECT_EQ(house->metaData().count("is_test_suite"), 0u);
  ads->CallInterstitialAd("Level_Complete");
  EXPECT_EQ(house->showing(), HouseAds::Showing::Interstitial);
  // Half a second past the full length, so the closing does not hinge on the exact frame.
  StepSeconds(HouseAds::kInterstitialSeconds + 0.5f);
  EXPECT_EQ(house->showing(), HouseAds::Showing::None);
  EXPECT_TRUE(house->revenueRecords().empty()) << "only revenue a service reported is sent on";
  EXPECT_EQ(Prefs::GetInt(AdsManager::kShowingAdKey), 1);
  // Revenue the service itself reports is passed on as it came.
  house->events.paid("interstitial", 0.004, "USD");
  ASSERT_EQ(house->revenueRecords().size(), 1u);
  // Exact equality is right here, as the same double must come through with no rounding or
  // conversion.
  EXPECT_EQ(house->revenueRecords()[0].revenue, 0.004);
}

TEST_F(ServicesTest, ARewardedVideoIsWatchedSkippedOrNotToBeHad) {
  Prefs::SetInt(Consent::kKey, 1);
  Build();
  StepSeconds(2);
  RewardVideoAdCaller* caller = Caller();
  caller->CallRewardedVideo("Revive");
  EXPECT_EQ(house->showing(), HouseAds::Showing::Rewarded);
  // The video lasts two seconds: one second in, it is still running, and the 2.5 stepped next
  // bring the total to 3.5, past its end.
  StepSeconds(1);
  EXPECT_TRUE(answers.empty()) << "nothing is paid before the end";
  StepSeconds(2.5f);
  ASSERT_EQ(answers, std::vector<std::string>{"watched"});
  EXPECT_EQ(house->showing(), HouseAds::Showing::None);

  StepSeconds(1);  // the next video loads
  caller->CallRewardedVideo("Revive");
  StepSeconds(0.5f);
  house->Skip();
  EXPECT_EQ(answers.back(), "failed");
  EXPECT_EQ(answers.size(), 2u);

  // Right after a close the next video is still loading: the request fails at once.
  caller->CallRewardedVideo("Revive");
  // The last answer was "failed" already, so this line alone cannot show a new one. The count of
  // four at the end does: one watched, then skipped, not loaded and offline.
  EXPECT_EQ(answers.back(), "failed");
  EXPECT_TRUE(log.Contains(AdsManager::kRewardedNotLoaded));

  Reachability::SetOverride(false);
  caller->CallRewardedVideo("Revive");
  EXPECT_EQ(answers.back(), "failed");
  // No time has passed since the skip, so the next video is not loaded either. The logged message
  // is what shows that the missing network was the reason given.
  EXPECT_TRUE(log.Contains(AdsManager::kNoNetwork));
  EXPECT_EQ(answers.size(), 4u);
}

TEST_F(ServicesTest, AnEmptyMarketIsAskedAgainInsteadOfGivingUpForTheRun) {
  Prefs::SetInt(Consent::kKey, 1);
  Build(/*fill=*/0);
  StepSeconds(2);
  RewardVideoAdCaller* caller = Caller();
  caller->CallRewardedVideo();
  EXPECT_EQ(answers, std::vector<std::string>{"failed"});
  house->settings.fill = 1;
  caller->CallRewardedVideo();  // asks the market again
  // Half a second outlasts the 0.2 seconds of latency, so the video asked for by the call above is
  // ready for the next one.
  StepSeconds(0.5f);
  caller->CallRewardedVideo();
  EXPECT_EQ(house->showing(), HouseAds::Showing::Rewarded);
}

TEST_F(ServicesTest, TheOfflinePanelIsUpExactlyWhileTheDeviceIsOffline) {
  Prefs::SetInt(Consent::kKey, 1);
  Build();
  auto* checker = Create("Internet")->AddComponent<InternetChecker>();
  checker->internetPanel = Create("Panel");
  checker->onlyWhileAdvertising = true;
  StepSeconds(2);
  // Checked while online first, so that the panel showing later is a real change and not its
  // starting state.
  EXPECT_FALSE(checker->internetPanel->activeSelf());
  Reachability::SetOverride(false);
  StepSeconds(1.5f);
  EXPECT_TRUE(checker->internetPanel->activeSelf());
  Reachability::SetOverride(true);
  StepSeconds(1.5f);
  EXPECT_FALSE(checker->internetPanel->activeSelf());
}

TEST(AdsSettings, KeysAndUnitsComeFromTheSettingsFile) {
  const AdsSettings settings = AdsSettings::LoadDefault();
  EXPECT_FALSE(settings.ironSourceID.empty());
  EXPECT_FALSE(settings.Admob_BannerId.empty());
  EXPECT_FALSE(settings.testSuite) << "the game's settings are a normal build's";
  std::vector<std::string> errors;
  std::string error;
  AdsSettings out;
  // A fill of 2 is out of range: the call returns false and adds one error, and the fill ends up
  // as 1 instead of 2.
  EXPECT_FALSE(AdsSettings::FromJson(*JsonValue::Parse(R"({"houseAds": {"fill": 2}})", error), out, errors));
  EXPECT_EQ(out.fill, 1);
  ASSERT_EQ(errors.size(), 1u);
}

}  // namespace
}  // namespace Thornvale
