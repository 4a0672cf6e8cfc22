// The economy with a clock moved by hand: energy refills, dates as stored text, experience and
// rank, the shop's charges, the reward box's wait, the daily calendar and the character store.
#include <gtest/gtest.h>

#include <chrono>

#include "core/game_controller.h"
#include "economy/daily_rewards.h"
#include "economy/date_text.h"
#include "economy/economy_keys.h"
#include "economy/energy.h"
#include "economy/item_shop.h"
#include "economy/reward_box.h"
#include "economy/selection_store_handler.h"
#include "economy/store_script_handler.h"
#include "economy/stored_inventory.h"
#include "economy/xp_manager.h"
#include "items/item_database.h"
#include "platform/data/json.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/support/fixture.h"

namespace Thornvale {
namespace {

using namespace std::chrono_literals;
using std::chrono::minutes;

// 2026-12-24 12:00:00 UTC.
const WallTime kNoon = std::chrono::system_clock::from_time_t(1798113600);

class EconomyTest : public Testing::EngineTest {
 protected:
  // The global clock points at a member of this fixture, so the destructor must take it back
  // before that member is gone.
  EconomyTest() : clock(kNoon) { WallClock::SetCurrent(&clock); }
  ~EconomyTest() override { WallClock::SetCurrent(nullptr); }

  // Writes the state an earlier run would have left. Tests with an Energy component call it before
  // the Step in which the component starts.
  void StoreEnergy(float current, WallTime next, WallTime last) { EnergyState{current, next, last}.Save(); }

  // Moves only when a test sets or advances it; running frames with Step leaves it where it is.
  ManualClock clock;
};

// ---- Dates as text ----

TEST(DateText, TheStoredFormReadsBackToTheMillisecondWhateverTheDeviceLanguage) {
  // 1234 ms after noon is 12:00:01.234, so the fraction must survive both writing and reading.
  const WallTime t = kNoon + 1234ms;
  const std::string text = DateText::Write(t);
  EXPECT_EQ(text, "2026-12-24T12:00:01.234Z");
  ASSERT_TRUE(DateText::Read(text));
  EXPECT_EQ(*DateText::Read(text), t);
  // 13:00 at an offset of one hour ahead is 12:00 UTC, the same instant as t.
  EXPECT_EQ(*DateText::Read("2026-12-24T13:00:01.234+01:00"), t);
}

TEST(DateText, DatesWrittenInTheOldLocalFormsAreStillRead) {
  // Old strings were the device's local time; compare them with the local reading of the same fields.
  std::tm tm{};
  // tm counts years from 1900 and months from 0, so 11 is December.
  tm.tm_year = 2026 - 1900, tm.tm_mon = 11, tm.tm_mday = 24, tm.tm_hour = 23, tm.tm_min = 45, tm.tm_sec = 10;
  // -1 lets mktime work out whether daylight saving applied on that date.
  tm.tm_isdst = -1;
  const WallTime local = std::chrono::system_clock::from_time_t(std::mktime(&tm));
  // The day is 24, which can't be a month, so day-first and month-first strings each have a single
  // reading.
  for (const char* old : {"12/24/2026 11:45:10 PM", "24/12/2026 23:45:10", "24.12.2026 23:45:10", "2026/12/24 23:45:10",
                          "2026-12-24 23:45:10", "2026-12-24T23:45:10"}) {
    auto read = DateText::Read(old);
    ASSERT_TRUE(read) << old;
    EXPECT_EQ(*read, local) << old;
  }
  // Each string fails for its own reason: nothing to read, no date at all, no thirteenth month in
  // either order, hour 13 beside PM, and a stray character after a complete date.
  for (const char* broken : {"", "yesterday", "13/13/2026 10:00:00", "12/24/2026 13:45:10 PM", "2026-12-24T23:45:10X"})
    EXPECT_FALSE(DateText::Read(broken)) << broken;
}

TEST_F(EconomyTest, AStoredDateThatIsNoDateReadsAsTheFallbackAndIsReported) {
  Prefs::SetString("when", "not a date");
  EXPECT_EQ(DateText::ReadStored("when", kNoon), kNoon);
  EXPECT_TRUE(log.Contains("The stored date under \"when\" is not a date ('not a date'); counting from now.", LogLevel::Warning));
  // A key that was never stored gives the fallback as well. It lies 5 s later than the one above,
  // so the two answers can't be confused.
  EXPECT_EQ(DateText::ReadStored("missing", kNoon + 5s), kNoon + 5s);
}

// ---- Energy ----

TEST_F(EconomyTest, MissedUnitsAreAddedOnePerDurationSinceTheyWereDue) {
  // 6 units, the next due at 12:00, the last refill at 11:50; the game starts again at 12:25.
  StoreEnergy(6, kNoon, kNoon - minutes(10));
  EnergyState s = EnergyState::Load(kNoon + minutes(25), minutes(10));
  // Units were due at 12:00, 12:10 and 12:20, so three are added by 12:25, and 6 + 3 stays below
  // the limit of 10.
  EXPECT_EQ(s.Refill(kNoon + minutes(25), minutes(10), 10), 3);
  EXPECT_EQ(s.current, 9);
  // The next due time keeps to the ten-minute steps from 12:00. Counting from the restart would
  // give 12:35 and lose the five minutes already waited.
  EXPECT_EQ(s.next, kNoon + minutes(30));
  EXPECT_EQ(s.last, kNoon + minutes(25));
}

TEST_F(EconomyTest, UsingAFullMeterMakesTheNextUnitDueOneDurationLater) {
  GameObject* go = Create("Energy");
  auto* energy = go->AddComponent<Energy>();
  energy->isInMinutes = true;
  energy->timerText = Create("Timer")->AddComponent<Text>();
  energy->energyText = Create("Count")->AddComponent<Text>();
  // Stored after the component is added but before the Step that starts it, so it begins with a
  // full meter.
  StoreEnergy(10, kNoon, kNoon);
  Step();
  EXPECT_EQ(energy->timerText->text(), "Energy Full");
  energy->UseEnergy();
  EXPECT_EQ(energy->currentEnergy, 9);
  // The meter was full, so nothing was being refilled; the wait begins when the unit is used.
  EXPECT_EQ(energy->nextEnergyTime, kNoon + minutes(10));
  EXPECT_EQ(energy->energyText->text(), "9/10");
  // 10:00 less 5:53 leaves 4 minutes 7 seconds.
  clock.Advance(5min + 53s);
  Step();
  EXPECT_EQ(energy->timerText->text(), "04:7") << "minutes two digits, seconds as they come";
  // Brings the total to 10:01, one second past the due time, so the missing unit is added and the
  // meter is full again.
  clock.Advance(4min + 8s);
  Step();
  EXPECT_EQ(energy->currentEnergy, 10);
  EXPECT_EQ(energy->timerText->text(), "Energy Full");
  // Loaded from the prefs instead of the component, so the refill must have been saved when it
  // happened.
  EXPECT_EQ(EnergyState::Load(clock.Now(), 10min).current, 10) << "stored as it changed";
}

TEST_F(EconomyTest, AClockSetBackNeverPaysForTheSameTimeTwice) {
  // The meter filled at 13:40 (the clock ran ahead); the clock is put back to 12:00 and a unit is used.
  StoreEnergy(10, kNoon + minutes(40), kNoon + minutes(100));
  // Loaded at 12:00 with the last refill still in the future at 13:40; loading must keep that
  // date, as the refills below depend on it.
  EnergyState s = EnergyState::Load(kNoon, minutes(10));
  ASSERT_TRUE(s.Use(kNoon, minutes(10), 10));
  // Ten minutes of the set-back clock lie before the last refill: already counted.
  EXPECT_EQ(s.Refill(kNoon + minutes(11), minutes(10), 10), 0);
  EXPECT_EQ(s.current, 9);
  // 13:51 is eleven minutes past the 13:40 refill. That is time not yet paid for, so exactly one
  // unit is added.
  EXPECT_EQ(s.Refill(kNoon + minutes(111), minutes(10), 10), 1);
  EXPECT_EQ(s.current, 10);
}

TEST_F(EconomyTest, EnergyRefusesWithoutUnitsAndAddingStopsAtFull) {
  auto* energy = Create("Energy")->AddComponent<Energy>();
  StoreEnergy(0, kNoon + minutes(10), kNoon);
  Step();
  // With no units the use is refused: the count stays at 0 instead of going negative, and the
  // reason is logged.
  energy->UseEnergy();
  EXPECT_EQ(energy->currentEnergy, 0);
  EXPECT_TRUE(log.Contains(Energy::kInsufficient));
  energy->AddEnergy(10);
  EXPECT_EQ(energy->currentEnergy, 10) << "sets, does not add";
  // Called without a number on a full meter, it changes nothing and logs that the meter is full.
  energy->AddEnergy();
  EXPECT_EQ(energy->currentEnergy, 10);
  EXPECT_TRUE(log.Contains(Energy::kFull));
  EXPECT_EQ(Prefs::GetFloat(EconomyKeys::kCurrentEnergy), 10);
}

TEST_F(EconomyTest, EnergyDatesStoredInTheOldFormAreReadAndRewrittenInTheNewOne) {
  Prefs::SetFloat(EconomyKeys::kCurrentEnergy, 4);
  // The two dates use different old forms, as each stored string is recognised by itself.
  Prefs::SetString(EconomyKeys::kNextEnergyTime, "12/24/2026 11:45:10 PM");
  Prefs::SetString(EconomyKeys::kLastEnergyTime, "24.12.2026 23:35:10");
  const EnergyState s = EnergyState::Load(kNoon, minutes(10));
  // 23:45:10 less 23:35:10. Comparing the distance keeps the check independent of the time zone
  // the test runs in.
  EXPECT_EQ(s.next - s.last, minutes(10));
  s.Save();
  EXPECT_TRUE(DateText::Read(Prefs::GetString(EconomyKeys::kNextEnergyTime)));
  // The old strings end in "PM" or a digit, so the closing Z shows that the date was rewritten.
  EXPECT_EQ(Prefs::GetString(EconomyKeys::kNextEnergyTime).back(), 'Z');
}

// ---- Experience ----

TEST_F(EconomyTest, ExperienceRanksUpOncePerAwardAndStoresWhatIsLeft) {
  struct Case {
    int award;
    float current, target;
    int rank;
  };
  // A fresh player needs 100 points. An award of 250 spends 100 and keeps 150 towards a new target
  // of 200; exactly 100 is already enough and leaves 0; 99 falls one short and changes neither
  // rank nor target.
  for (const Case c : {Case{250, 150, 200, 2}, Case{100, 0, 200, 2}, Case{99, 99, 100, 1}}) {
    // Each case must start at rank 1 with nothing stored, not from the result of the case before.
    Prefs::DeleteAll();
    auto* xp = Create("XP")->AddComponent<XPManager>();
    xp->levelText = Create("Rank")->AddComponent<Text>();
    xp->xpText = Create("XP Text")->AddComponent<Text>();
    Step();
    xp->AddXP(c.award);
    EXPECT_EQ(xp->currnetXP, c.current) << c.award;
    EXPECT_EQ(xp->targetXP, c.target) << c.award;
    EXPECT_EQ(xp->rankLevel, c.rank) << c.award;
    if (c.rank == 2) {
      EXPECT_EQ(xp->levelText->text(), "Rank: 2");
    }
    // What a restart reads is what the screen showed: the points spent on the rank are gone.
    const Experience stored = Experience::Load();
    EXPECT_EQ(stored.currnetXP, c.current) << c.award;
    EXPECT_EQ(stored.targetXP, c.target) << c.award;
    EXPECT_EQ(stored.rankLevel, c.rank) << c.award;
    // Removes this case's manager before the next one is created.
    scene().Destroy(xp->gameObject());
    Step();
  }
}

// ---- Coins and the shop ----

class ShopTest : public EconomyTest {
 protected:
  ShopTest() {
    GameObject* gc = Create("Game Controller");
    // The shop looks items up through the game controller, so these tests run on the game's own
    // item table instead of a small one made up here.
    gc->AddComponent<GameController>()->m_ItemDatabase = ItemDatabase::LoadDefault();
  }
  int Coins() const { return StoreScriptHandler::Coins(); }
  // Writes the stored form directly, one Axe in each slot, so no slot is free for another kind of
  // item. The key prefixes must match those StoredInventory reads.
  void FillStoredInventory() {
    for (int i = 0; i < StoredInventory::kSlots; ++i) {
      Prefs::SetString("EnvanterEsyalar_" + std::to_string(i), "Axe");
      Prefs::SetInt("EnvanterEsyalarAmount_" + std::to_string(i), 1);
    }
  }
};

TEST_F(ShopTest, TheFirstVisitGrantsTheStartingCoinsOnce) {
  StoreScriptHandler::firstTimeComing(250);
  EXPECT_EQ(Coins(), 250);
  // The changed balance tells the two visits apart: a second grant would turn the 40 back into 250
  // or raise it to 290.
  StoreScriptHandler::SetCoins(40);
  StoreScriptHandler::firstTimeComing(250);
  EXPECT_EQ(Coins(), 40);
}

TEST_F(ShopTest, APurchaseChargesThePriceAndAddsTheItem) {
  Step();
  auto* shop = Create("Shop")->AddComponent<ItemShop>();
  StoreScriptHandler::SetCoins(100);
  // The price arrives as text, as the shop shows it: 100 - 30 leaves 70.
  EXPECT_TRUE(shop->PurchaseItem("Torch", "30"));
  EXPECT_EQ(Coins(), 70);
  EXPECT_EQ(StoredInventory::Count("Torch"), 1);
  // A price that is not a whole number sells for nothing; too little money buys nothing.
  EXPECT_TRUE(shop->PurchaseItem("Rope", "twelve"));
  EXPECT_EQ(Coins(), 70);
  // 70 coins don't cover 180, so the purchase must leave both the coins and the inventory as they
  // were.
  EXPECT_FALSE(shop->PurchaseItem("Iron Axe", "180"));
  EXPECT_EQ(Coins(), 70);
  EXPECT_EQ(StoredInventory::Count("Iron Axe"), 0);
  EXPECT_TRUE(log.Contains(ItemShop::kNotEnough));
}

TEST_F(ShopTest, AFullInventoryIsNotChargedForWhatItCouldNotTake) {
  Step();
  FillStoredInventory();
  StoreScriptHandler::SetCoins(100);
  std::string outcome;
  // 100 coins cover the price of 30, so the missing room is the only reason to refuse, and it is
  // reported through the outcome text.
  EXPECT_FALSE(ItemShop::Buy("Torch", 30, outcome));
  EXPECT_EQ(Coins(), 100);
  EXPECT_EQ(outcome, "No room in the inventory for Torch.");
}

TEST_F(ShopTest, TheRecipePurchaseChargesFiftyCoinsAndLeavesTheGemsAlone) {
  Step();
  auto* shop = Create("Shop")->AddComponent<ItemShop>();
  StoreScriptHandler::SetCoins(120);
  StoreScriptHandler::SetGems(7);
  // Without a price the purchase costs a fixed 50 coins: 120 - 50 = 70. The gems are set to 7 to
  // show that they aren't touched.
  EXPECT_TRUE(shop->PurchaseItem("Wood"));
  EXPECT_EQ(Coins(), 70);
  EXPECT_EQ(StoreScriptHandler::Gems(), 7);
  EXPECT_EQ(StoredInventory::Count("Wood"), 1);
  // One coin below the fixed price, the nearest amount that must be refused.
  StoreScriptHandler::SetCoins(49);
  EXPECT_FALSE(shop->PurchaseItem("Wood"));
  EXPECT_EQ(Coins(), 49);
}

TEST(ShopCatalogue, TheGamesCatalogueLoadsAndBrokenEntriesAreNamed) {
  ShopCatalogue catalogue;
  std::vector<std::string> errors;
  // The load may fail without naming an error, so the message checks the list before taking its
  // first entry.
  ASSERT_TRUE(ShopCatalogue::LoadDefault(catalogue, errors)) << (errors.empty() ? "" : errors.front());
  EXPECT_FALSE(catalogue.items.empty());
  EXPECT_FALSE(catalogue.tools.empty());
  std::string error;
  // Holds two separate faults, an entry without a name and a section that is a number instead of a
  // list. Both must be reported, so reading can't stop at the first.
  auto broken = JsonValue::Parse(R"({"items": [{"price": "3"}], "tools": 4})", error);
  ShopCatalogue out;
  // The assignment empties the list and then passes that same list on, so the count below covers
  // this call alone.
  EXPECT_FALSE(ShopCatalogue::FromJson(*broken, out, errors = {}));
  ASSERT_EQ(errors.size(), 2u);
  // Entries are numbered from 1 in messages, so the first one is entry 1.
  EXPECT_EQ(errors[0], "items entry 1 has no \"name\"");
}

// ---- The reward box ----

class RewardBoxTest : public EconomyTest {
 protected:
  RewardBox* Build() {
    GameObject* go = Create("Reward Box");
    // Kept inactive while its parts are attached, so the box wakes with all of them in place.
    go->SetActive(false);
    box = go->AddComponent<RewardBox>();
    Transform* rows = Create("Rewards")->transform();
    Transform* marks = Create("Marks")->transform();
    // Gives each reward a row and a mark at the same index; the test reads both back by that
    // index.
    for (int i = 0; i < RewardBox::TOTAL_REWARDS; ++i) {
      GameObject* row = Create("Row", rows);
      Create("Name", row->transform());
      Create("Icon", row->transform())->AddComponent<Image>();
      Create("Amount", row->transform())->AddComponent<Text>();
      Create("Mark", marks)->SetActive(false);
      // Even indexes pay coins and odd ones gems, from 10 up to 60, so the sums show which rewards
      // were paid and in which currency.
      box->userRewards[static_cast<size_t>(i)] = {i % 2 ? UserRewardType::Gems : UserRewardType::Coins, nullptr, 10 * (i + 1)};
    }
    box->rewardsParent = rows;
    box->rewardsCheckMarksParent = marks;
    GameObject* button = Create("Watch");
    box->watchAdButton = button->AddComponent<Button>();
    Create("Label", button->transform())->AddComponent<Text>()->SetText("Watch");
    // Stands for a video watched to its end and answers at once; a test can replace it after
    // Build.
    box->showVideo = [](std::function<void(bool)> done) { done(true); };
    // Counted in minutes: the cases below stay locked at 59 and open at 60.
    box->waitTimeToActivateRewards = 60;
    go->SetActive(true);
    Step();
    return box;
  }
  RewardBox* box = nullptr;
};

TEST_F(RewardBoxTest, SixWatchedRewardsArePaidThenTheBoxWaitsItsTimeFromTheLast) {
  Build();
  for (int i = 0; i < RewardBox::TOTAL_REWARDS; ++i) {
    box->WatchAdButtonClick();
    Step(100);  // the bar fills for 1.5 s, then the reward is paid
  }
  EXPECT_EQ(StoreScriptHandler::Coins(), 10 + 30 + 50);
  EXPECT_EQ(StoreScriptHandler::Gems(), 20 + 40 + 60);
  // The index points one past the last reward, which marks the round as finished.
  EXPECT_EQ(Prefs::GetInt(EconomyKeys::kCurrentRewardIndex), 6);
  // The manual clock stood still through all the frames, so the stored completion date is exactly
  // noon.
  EXPECT_EQ(*DateText::Read(Prefs::GetString(EconomyKeys::kRewardsCompletion)), kNoon);
  box->WatchAdButtonClick();
  Step(100);
  EXPECT_EQ(StoreScriptHandler::Coins(), 90) << "a locked box pays nothing";

  struct Case {
    minutes at;
    bool open;
  };
  // 59 minutes later still locked; a clock set back stays locked; 60 minutes later open at 0.
  for (const Case c : {Case{minutes(59), false}, Case{minutes(-600), false}, Case{minutes(60), true}}) {
    // The cases share one box and nothing is put back between them, so the one that opens it has
    // to come last.
    clock.Set(kNoon + c.at);
    box->CheckForAvailableRewards();
    EXPECT_EQ(RewardBox::currentRewardIndex(), c.open ? 0 : 6) << c.at.count();
  }
  EXPECT_EQ(Prefs::GetInt(EconomyKeys::kCurrentRewardIndex), 0);
  // Opening also clears the completion date, so the old wait can't lock the new round.
  EXPECT_EQ(Prefs::GetString(EconomyKeys::kRewardsCompletion), "");
  // Opened again, the box shows its rewards again and pays the first one.
  box->Refresh();
  EXPECT_TRUE(box->rewardsParent->GetChild(0)->gameObject()->activeSelf());
  EXPECT_FALSE(box->rewardsCheckMarksParent->GetChild(0)->gameObject()->activeSelf());
  box->WatchAdButtonClick();
  Step(100);
  // The 90 coins from the first round plus the 10 of the first reward.
  EXPECT_EQ(StoreScriptHandler::Coins(), 100);
}

TEST_F(RewardBoxTest, AVideoThatWasNotWatchedPaysNothing) {
  Build();
  // Replaces the video set by Build with one that reports it was not watched to the end.
  box->showVideo = [](std::function<void(bool)> done) { done(false); };
  box->WatchAdButtonClick();
  Step(100);
  EXPECT_EQ(RewardBox::currentRewardIndex(), 0);
  EXPECT_EQ(StoreScriptHandler::Coins(), 0);
  // The button must work again after a failed video, or the player could not try another.
  EXPECT_TRUE(box->watchAdButton->interactable());
}

// ---- The daily calendar ----

TEST_F(EconomyTest, TheDailyRewardIsPaidOncePerDayEvenWhenTheClockIsSetBack) {
  auto* pay = Create("Daily")->AddComponent<IntegrationDailyRewards>();
  // The paying component needs a frame to start before the first claim, because the calendar
  // itself pays no coins.
  Step();
  DailyRewards& calendar = DailyRewards::instance();
  // Claim returns the index of the day it granted, or -1 when nothing is due.
  EXPECT_EQ(calendar.Claim(kNoon), 0);
  EXPECT_EQ(StoreScriptHandler::Coins(), calendar.rewards[0].reward);
  // An hour later is still the same day, two days earlier is before the last claim, and noon is
  // the claim's own moment; none may pay again.
  for (auto when : {kNoon + 1h, kNoon - 48h, kNoon}) EXPECT_EQ(calendar.Claim(when), -1);
  EXPECT_EQ(calendar.Claim(kNoon + 24h), 1);
  EXPECT_EQ(StoreScriptHandler::Coins(), calendar.rewards[0].reward + calendar.rewards[1].reward);
  // Once the component is inactive, the calendar still moves on to day 2 but no coins are added:
  // claiming and paying are separate steps.
  pay->gameObject()->SetActive(false);
  EXPECT_EQ(calendar.Claim(kNoon + 48h), 2);
  EXPECT_EQ(StoreScriptHandler::Coins(), calendar.rewards[0].reward + calendar.rewards[1].reward) << "no one listening";
}

TEST_F(EconomyTest, TheDailyCalendarKnowsWhichDaysOfTheRoundWereClaimed) {
  DailyRewards& calendar = DailyRewards::instance();
  const int days = static_cast<int>(calendar.rewards.size());
  // Draws the round as one character per day, so a failure shows at a glance which day is wrong.
  auto claimed = [&](WallTime now) {
    std::string marks;
    for (int d = 0; d < days; ++d) marks += calendar.Claimed(d, now) ? 'x' : '.';
    return marks;
  };
  EXPECT_EQ(claimed(kNoon), std::string(static_cast<size_t>(days), '.'));
  ASSERT_EQ(calendar.Claim(kNoon), 0);
  EXPECT_EQ(claimed(kNoon), "x" + std::string(static_cast<size_t>(days - 1), '.'));
  // Asked a day later but before that day's claim: the first day stays marked and the second isn't
  // marked early.
  EXPECT_EQ(claimed(kNoon + 24h), "x" + std::string(static_cast<size_t>(days - 1), '.')) << "claimed stays claimed";
  // One claim on each following day, so the calendar never misses a day and each claim returns the
  // next index.
  for (int d = 1; d < days; ++d) ASSERT_EQ(calendar.Claim(kNoon + 24h * d), d);
  // The round's last prize was taken today: every day shows claimed until the round starts again.
  const WallTime last = kNoon + 24h * (days - 1);
  EXPECT_EQ(claimed(last), std::string(static_cast<size_t>(days), 'x'));
  EXPECT_EQ(claimed(last + 24h), std::string(static_cast<size_t>(days), '.'));
  // Valid days run from 0 to days - 1, so this index is one past the end and answers false even in
  // a fully claimed round.
  EXPECT_FALSE(calendar.Claimed(days, last)) << "no such day";
}

// ---- The character store ----

TEST_F(EconomyTest, TheCharacterStoreStartsOnTheOwnedFirstCharacterAndSellsTheOthers) {
  auto* store = Create("Currency")->AddComponent<StoreScriptHandler>();
  // Prices go by position, like the characters below: the first costs nothing and the second 300.
  store->costOfProduct = {0, 300};
  auto* chars = Create("Characters")->AddComponent<SelectionStoreHandler>();
  for (const char* name : {"A", "B"}) chars->objectSelected.emplace_back(Create(name));
  chars->leftButton = Create("Left");
  chars->rightButton = Create("Right");
  chars->buyPlayer = Create("Buy");
  chars->selectPlayer = Create("Select");
  chars->costOfPlayer = Create("Cost");
  chars->notEnoughCoins = Create("Poor");
  chars->costOfPlayerText = Create("Cost Text")->AddComponent<Text>();
  // The handler starts in this frame, so its buttons, texts and characters must all be set before
  // it.
  Step();
  EXPECT_FALSE(chars->leftButton->activeSelf());
  EXPECT_TRUE(chars->rightButton->activeSelf());
  EXPECT_TRUE(chars->selectPlayer->activeSelf());
  EXPECT_TRUE(chars->unlocked(0));
  // Moves one step to the right. With two characters that is the end of the row, so the right
  // button disappears.
  chars->leftRightState(true);
  EXPECT_FALSE(chars->rightButton->activeSelf());
  EXPECT_TRUE(chars->buyPlayer->activeSelf());
  EXPECT_EQ(chars->costOfPlayerText->text(), "300");
  // One coin short: the notice appears and the character stays locked.
  StoreScriptHandler::SetCoins(299);
  chars->buyProduct();
  EXPECT_TRUE(chars->notEnoughCoins->activeSelf());
  EXPECT_FALSE(chars->unlocked(1));
  // 350 - 300 leaves 50, and the character just bought can be selected straight away.
  StoreScriptHandler::SetCoins(350);
  chars->buyProduct();
  EXPECT_TRUE(chars->unlocked(1));
  EXPECT_EQ(StoreScriptHandler::Coins(), 50);
  EXPECT_TRUE(chars->selectPlayer->activeSelf());
}

}  // namespace
}  // namespace Thornvale
