/*
 * Gives a scene its currency, advertising and analytics objects and binds the hooks through which
 * the level flow, crafting and the menus reach them. BuildEconomy makes what is missing, then the
 * screens, then the hooks, which look their objects up at call time and so hold no pointer into a
 * scene. Energy is kept in the preferences: each question about it loads the meter and adds the
 * units due by the wall clock. ApplyEconomyOptions has to run before the first BuildEconomy,
 * because the advertisement tuning is copied only when the house advertisements are made.
 */
#include "game/scenes/economy_wiring.h"

#include "core/game_controller.h"
#include "core/level_events.h"
#include "crafting/crafting_hooks.h"
#include "economy/date_text.h"
#include "economy/daily_rewards.h"
#include "economy/economy_keys.h"
#include "economy/energy.h"
#include "economy/item_shop.h"
#include "economy/reward_box.h"
#include "economy/store_script_handler.h"
#include "economy/ui_kit.h"
#include "economy/xp_manager.h"
#include "game/content/item_icons.h"
#include "game/options.h"
#include "game/scenes/economy_screens.h"
#include "platform/device/paths.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "items/item_database.h"
#include "progression/level_flow_hooks.h"
#include "services/ads_manager.h"
#include "services/analytics.h"
#include "services/consent.h"
#include "services/house_ads.h"
#include "services/internet_checker.h"
#include "shell/menu_hooks.h"

namespace Thornvale {

namespace {

// Advertisement tuning for this run. An empty member keeps the value from
// AdsSettings::LoadDefault, so a given 0 still counts as a real setting.
struct RunSettings {
  std::optional<float> fill, latency;
};
RunSettings s_Run;

// In seconds: 10 minutes become 600. Load, Refill and Use must all get this same length, or the
// units would fall due at different times depending on who asks.
constexpr std::chrono::seconds kEnergyDuration{kEnergyRestoreMinutes * 60};

// The meter as of now, with every unit due by now added (and stored when one was).
EnergyState EnergyNow() {
  const WallTime now = WallClock::CurrentTime();
  // Without a stored time for the next unit, a meter below full is saved even though no unit was
  // added; otherwise later looks would find no start to count from.
  const bool counting = Prefs::HasKey(EconomyKeys::kNextEnergyTime);
  EnergyState s = EnergyState::Load(now, kEnergyDuration);
  // A meter below full starts counting the first time it is looked at.
  if (s.Refill(now, kEnergyDuration, kMaxEnergy) > 0 || (!counting && s.current < kMaxEnergy)) s.Save();
  return s;
}

// Due units are added before the spending, so one that has just fallen due can pay for the level.
// On false nothing is stored beyond that refill.
bool SpendEnergy() {
  EnergyState s = EnergyNow();
  if (!s.Use(WallClock::CurrentTime(), kEnergyDuration, kMaxEnergy)) {
    Log::Info(Energy::kInsufficient);
    return false;
  }
  // The order matters: the new state is stored first, because the meter on screen, if there is
  // one, then loads it from there.
  s.Save();
  Prefs::Save();
  if (Energy* meter = Energy::Instance()) meter->Load();
  return true;
}

// Ready while the current round has rewards left, and again an hour after the round was completed:
// finished at 14:00, it is not ready at 14:59 but is at 15:00. This only answers; the index is not
// reset here.
bool RewardBoxReady() {
  if (Prefs::GetInt(EconomyKeys::kCurrentRewardIndex) < RewardBox::TOTAL_REWARDS) return true;
  const WallTime now = WallClock::CurrentTime();
  const WallTime done = DateText::ReadStored(EconomyKeys::kRewardsCompletion, now);
  return now - done >= std::chrono::minutes(60);
}

// False covers both a scene without the screens and a refusal by Open.
bool OpenScreen(EconomyScreens::Kind kind) {
  EconomyScreens* screens = EconomyScreens::instance();
  return screens && screens->Open(kind);
}

// Without a manager the XP goes to a freshly loaded Experience that is dropped after the call, so
// the gain lasts only through what Add itself stores.
void AddXP(int xp) {
  if (XPManager* manager = XPManager::instance())
    manager->AddXP(xp);
  else
    Experience::Load().Add(xp);
}

// False when there is no manager or the request is refused. The callback is not called here in
// either case, so the caller has to deal with false itself.
bool RewardedVideo(const char* placement, std::function<void(bool)> done) {
  AdsManager* ads = AdsManager::instance();
  return ads && ads->RequestRewardedVideo(placement, std::move(done));
}

// Assigning replaces the earlier hooks, so this can run again for each scene.
void SetHooks() {
  // The level flow: rewards, advertisements and analytics.
  LevelFlowHooks::AddCoins = [](int, int coins) {
    // The total is read back from the store, so the caller gets the balance as held there: 120 and
    // a gain of 30 give 150. The unnamed first argument plays no part.
    StoreScriptHandler::SetCoins(StoreScriptHandler::Coins() + coins);
    return StoreScriptHandler::Coins();
  };
  LevelFlowHooks::AddXP = AddXP;
  LevelFlowHooks::Interstitial = [](const std::string& placement) {
    if (AdsManager* ads = AdsManager::instance()) ads->CallInterstitialAd(placement);
  };
  // Extra level time and getting up after death both come through here.
  LevelFlowHooks::ShowRewardedVideo = [](std::function<void(bool)> done) {
    return RewardedVideo("Rewarded_Video", std::move(done));
  };
  LevelFlowHooks::ScreenView = [](const std::string& screen) { CustomAnalytics::logScreenViewEvent(screen); };
  LevelFlowHooks::LevelEvent = [](const std::string& event, const std::string& level) {
    if (event == "level_start") CustomAnalytics::logLevelStarted(level);
    else if (event == "level_complete") CustomAnalytics::logLevelCompleted(level);
    else if (event == "level_fail") CustomAnalytics::logLevelFailed(level);
    else CustomAnalytics::logDesignEvent(event + " " + level);
  };

  // Crafting's recipe buttons: a video or 50 coins for one more of an item.
  CraftingHooks::ShowRewardedVideo = [](std::function<void(bool)> done) {
    // The callback is needed twice, in the video's answer and on a refusal, so both share it;
    // moved into the lambda alone, it would be gone for the second. This hook returns nothing, so
    // a refusal must be told as "not watched".
    auto answer = std::make_shared<std::function<void(bool)>>(std::move(done));
    if (!RewardedVideo("Recipe_Item", [answer](bool watched) { (*answer)(watched); })) (*answer)(false);
  };
  CraftingHooks::PurchaseItem = [](const std::string& itemName) {
    std::string outcome;
    // Only a failed purchase is announced, with the text Buy left in outcome, and only if someone
    // has set the listener.
    if (!ItemShop::Buy(itemName, ItemShop::kRecipePrice, outcome) && LevelEvents::NotEnoughResources)
      LevelEvents::NotEnoughResources(outcome);
  };

  // The menus.
  MenuHooks::CurrentEnergy = [] { return EnergyNow().current; };
  MenuHooks::MaxEnergy = [] { return kMaxEnergy; };
  MenuHooks::EnergyTimerText = [] {
    const EnergyState s = EnergyNow();
    return Energy::TimerText(s.current, kMaxEnergy,
                             std::chrono::duration_cast<std::chrono::seconds>(s.next - WallClock::CurrentTime()));
  };
  // Only asks; the unit is taken by SpendEnergyForLevel, which checks again.
  MenuHooks::CanStartLevel = [] { return EnergyNow().current >= 1; };
  MenuHooks::SpendEnergyForLevel = SpendEnergy;
  MenuHooks::ReloadEnergy = [] {
    if (Energy* meter = Energy::Instance()) meter->Load();
  };
  MenuHooks::Rank = [] { return Experience::Load().rankLevel; };
  MenuHooks::CurrentXP = [] { return Experience::Load().currnetXP; };
  MenuHooks::TargetXP = [] { return Experience::Load().targetXP; };
  MenuHooks::Coins = [] { return StoreScriptHandler::Coins(); };
  MenuHooks::Gems = [] { return StoreScriptHandler::Gems(); };
  MenuHooks::FirstVisitGrant = [] {
    StoreScriptHandler::firstTimeComing(StoreScriptHandler::kFirstVisitCoins);
    // Written out at once, so the grant does not wait for a later save.
    Prefs::Save();
  };
  MenuHooks::OpenShop = [] { return OpenScreen(EconomyScreens::Kind::Shop); };
  MenuHooks::OpenRewardBox = [] { return OpenScreen(EconomyScreens::Kind::RewardBox); };
  MenuHooks::OpenDailyRewards = [] { return OpenScreen(EconomyScreens::Kind::DailyRewards); };
  MenuHooks::OpenCharacterStore = [] { return OpenScreen(EconomyScreens::Kind::CharacterStore); };
  MenuHooks::IsEconomyScreenOpen = [] {
    EconomyScreens* screens = EconomyScreens::instance();
    return screens && screens->open() != EconomyScreens::Kind::None;
  };
  MenuHooks::CloseEconomyScreen = [] {
    if (EconomyScreens* screens = EconomyScreens::instance()) screens->Close();
  };
  MenuHooks::DailyRewardReady = [] { return DailyRewards::instance().CanClaim(WallClock::CurrentTime()); };
  MenuHooks::RewardBoxReady = RewardBoxReady;
  MenuHooks::ConsentChanged = [](bool given) { Consent::Set(given); };
  MenuHooks::ScreenView = [](const std::string& screen) { CustomAnalytics::logScreenViewEvent(screen); };
  MenuHooks::MenuEvent = [](const std::string& event) { CustomAnalytics::logDesignEvent(event); };
  MenuHooks::Interstitial = [](const std::string& placement) {
    if (AdsManager* ads = AdsManager::instance()) ads->CallInterstitialAd(placement);
  };
  MenuHooks::InternetReachable = [] { return Reachability::Reachable(); };
}

// The strip that says why videos are missing while the device is offline.
GameObject* BuildOfflinePanel(Transform* parent) {
  GameObject* canvasGo = parent->scene()->CreateGameObject("Internet Panel Canvas", parent);
  Canvas* canvas = canvasGo->AddComponent<Canvas>();
  // The strip has its own canvas with a high order, and overrideSorting makes that order count
  // even under a parent canvas.
  canvas->sortingOrder = 900;
  canvas->overrideSorting = true;
  GameObject* panel = parent->scene()->CreateGameObject("Internet Panel", canvasGo->transform());
  RectTransform::Place(panel, {0.5f, 1}, {0.5f, 1}, {0, -8}, {1100, 64});
  Image* back = panel->AddComponent<Image>();
  back->color = Color{0.45f, 0.12f, 0.1f, 0.92f};
  // Clicks pass through the strip to whatever lies beneath it.
  back->raycastTarget = false;
  UIKit::Label(panel->transform(), "Text", "No internet connection - videos are unavailable until it is back.", 28,
               {0, 0}, {1080, 60});
  panel->SetActive(false);
  return panel;
}

// The shop and the advertisements show the items of the game; outside play nothing else loads
// the item database. In play the scene's own controller has it (or has told why not).
void EnsureItemDatabase(Scene& scene) {
  if (GameController::Instance()) return;
  auto db = ItemDatabase::LoadDefault();
  if (!db) return;
  Content::AssignItemIcons(*db);
  scene.CreateGameObject("Game Controller")->AddComponent<GameController>()->m_ItemDatabase = db;
}

// Each block is guarded by its own instance, so a later scene adds only what is missing and never
// a second store or advertisement manager.
void BuildRunServices(Scene& scene) {
  if (!CustomAnalytics::service())
    CustomAnalytics::SetService(
        std::make_shared<JsonLinesAnalytics>(Paths::UserDataDir() + "/" + CustomAnalytics::kEventsFile));
  if (!StoreScriptHandler::storeScript()) {
    auto* store = scene.CreateGameObject("Currency Store")->AddComponent<StoreScriptHandler>();
    // Characters' prices (the first is owned from the start).
    store->costOfProduct = {0, 500, 1200, 2500};
  }
  if (!AdsManager::instance()) {
    GameObject* go = scene.CreateGameObject("Ads And Analytics");
    const AdsSettings settings = AdsSettings::LoadDefault();
    auto* house = go->AddComponent<HouseAds>();
    house->settings = settings;
    // The run's tuning changes only the house advertisements' copy; the manager below gets the
    // settings as loaded.
    if (s_Run.fill) house->settings.fill = *s_Run.fill;
    if (s_Run.latency) house->settings.latency = *s_Run.latency;
    auto* ads = go->AddComponent<AdsManager>();
    ads->settings = settings;
    ads->service = house;
    go->AddComponent<AnalyticsStarter>();
    auto* checker = go->AddComponent<InternetChecker>();
    checker->internetPanel = BuildOfflinePanel(go->transform());
    checker->onlyWhileAdvertising = true;
    // Comes last, when the manager has its settings and service and the checker its panel.
    ads->CallAdsNow();
  }
}

}  // namespace

void ApplyEconomyOptions(const Options& options) {
  // Moves the clock that energy, the reward box and the daily rewards are measured by: 3600
  // seconds forward makes up to six units of energy due, at 600 seconds each.
  if (options.clockOffset) WallClock::SetOffset(std::chrono::seconds(*options.clockOffset));
  if (options.houseAds) {
    s_Run.fill = options.houseAds->first;
    s_Run.latency = options.houseAds->second;
  }
  if (options.offline) Reachability::SetOverride(false);
}

// The item database comes first because the screens and advertisements show its items; the hooks
// come last, when what they open exists.
void BuildEconomy(Scene& scene) {
  EnsureItemDatabase(scene);
  BuildRunServices(scene);
  BuildEconomyScreens(scene);
  SetHooks();
}

JsonValue EconomyReport() {
  JsonValue e = JsonValue::MakeObject();
  const WallTime now = WallClock::CurrentTime();
  // As of now, with what is due counted, but nothing stored: the report only looks.
  EnergyState energy = EnergyState::Load(now, kEnergyDuration);
  energy.Refill(now, kEnergyDuration, kMaxEnergy);
  e.Set("energy", energy.current);
  e.Set("maxEnergy", kMaxEnergy);
  e.Set("nextEnergyTime", Prefs::GetString(EconomyKeys::kNextEnergyTime));
  e.Set("secondsToNextEnergy",
        static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(energy.next - now).count()));
  e.Set("coins", StoreScriptHandler::Coins());
  e.Set("gems", StoreScriptHandler::Gems());
  const Experience xp = Experience::Load();
  e.Set("rank", xp.rankLevel);
  e.Set("xp", xp.currnetXP);
  e.Set("targetXP", xp.targetXP);
  e.Set("rewardBoxIndex", Prefs::GetInt(EconomyKeys::kCurrentRewardIndex));
  // The day a claim would pay (-1: none today), and what the calendar's tiles show: "claimed",
  // "today" or "" for each day, as the screen last drew them.
  const DailyRewards& calendar = DailyRewards::instance();
  e.Set("dailyToday", calendar.CanClaim(now) ? calendar.nextDay() : -1);
  // Stays empty without the screens. For a tile showing both marks, "claimed" wins over "today".
  JsonValue tiles = JsonValue::MakeArray();
  if (const EconomyScreens* s = EconomyScreens::instance())
    for (const EconomyScreens::DailyTile& t : s->dailyTiles)
      tiles.push_back(std::string(t.claimed && t.claimed->activeSelf() ? "claimed"
                                  : t.today && t.today->activeSelf()   ? "today"
                                                                       : ""));
  e.Set("dailyTiles", std::move(tiles));
  e.Set("consent", Consent::Given());
  const AdsManager* ads = AdsManager::instance();
  e.Set("adsStarted", ads && ads->started());
  // Null when there is no manager or its service is of another kind; the report then says no
  // advertisement is showing and none were shown.
  const HouseAds* house = ads ? dynamic_cast<const HouseAds*>(ads->service) : nullptr;
  e.Set("adShowing", house && house->showing() != HouseAds::Showing::None);
  e.Set("adsShown", house ? house->shownCount() : 0);
  e.Set("analyticsStarted", CustomAnalytics::started());
  const EconomyScreens* screens = EconomyScreens::instance();
  // A scene without the screens reports the same name as one with all of them closed.
  e.Set("screen", EconomyScreens::Name(screens ? screens->open() : EconomyScreens::Kind::None));
  return e;
}

}  // namespace Thornvale
