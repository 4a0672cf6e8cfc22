/*
 * Runs advertising behind the privacy consent. Once consent is there, CallAdsNow starts two
 * coroutines: one waits for the network and then initializes the service, the other loads and
 * shows the app-open advertisement. Interstitial, rewarded and banner calls are turned away until
 * Ready() holds. Results return through the handlers set in HookEvents. A rewarded request is
 * parked in m_CallBackObject until a reward, close or show-failure handler takes it out and
 * answers it; RequestRewardedVideo takes the same route through a hook caller made in Awake. The
 * kShowingAdKey preference ties those events to the game's return to focus.
 */
#include "services/ads_manager.h"

#include "platform/device/screen.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "services/consent.h"
#include "services/internet_checker.h"

namespace Thornvale {

// ---- RewardVideoAdCaller ----

void RewardVideoAdCaller::CallRewardedVideo(const std::string& placementName) {
  // Both early exits report failure through the listeners, so a button gets its answer even when
  // no request reached the service.
  if (!Reachability::Reachable()) {
    Log::Info(AdsManager::kNoNetwork);
    RewardedVideoFailed();
    return;
  }
  AdsManager* ads = AdsManager::instance();
  if (!ads) {
    RewardedVideoFailed();
    return;
  }
  ads->CallRewardedAd(this, placementName);
}

void RewardVideoAdCaller::VideoWatches() {
  // A listener may start the next request, which changes these lists.
  const auto listeners = OnWatchVideoSuccess;
  for (const auto& fn : listeners)
    if (fn) fn();
  if (RewardInteger == 0) Log::Debug("Set rewarded here for index 0");
}

void RewardVideoAdCaller::RewardedVideoFailed() {
  // Copied for the same reason as in VideoWatches: a failure listener may ask again at once.
  const auto listeners = OnWatchVideoFailed;
  for (const auto& fn : listeners)
    if (fn) fn();
}

// ---- AdsManager ----

void AdsManager::Awake() {
  // A second manager removes its own object and returns before it builds a hook, so the first one
  // keeps its state and any pending request.
  if (s_Instance && s_Instance.get() != this) {
    scene()->Destroy(gameObject());
    return;
  }
  s_Instance = this;
  Screen::SetSleepTimeout(-1);  // never dims while the game runs
  scene()->DontDestroyOnLoad(gameObject());
  // A child of the kept object, so the hook caller lives as long as the manager across scene
  // loads.
  GameObject* hook = scene()->CreateGameObject("Rewarded Video (game)", transform());
  m_HookCaller = hook->AddComponent<RewardVideoAdCaller>();
  Ref<AdsManager> self(this);
  auto answer = [self](bool watched) {
    if (!self) return;
    if (auto done = std::move(self->m_HookDone)) done(watched);
    self->m_HookDone = nullptr;
  };
  m_HookCaller->OnWatchVideoSuccess.push_back([answer] { answer(true); });
  m_HookCaller->OnWatchVideoFailed.push_back([answer] { answer(false); });
}

void AdsManager::OnDestroy() {
  Consent::Unlisten(m_ConsentListener);
  if (s_Instance.get() == this) s_Instance = nullptr;
}

void AdsManager::CallAdsNow() {
  if (m_Requested) return;
  m_Requested = true;
  Ref<AdsManager> self(this);
  m_ConsentListener = Consent::Listen([self](bool given) {
    if (!self) return;
    // m_Waiting covers the time until StartMediation and m_Started the time after it, so a
    // repeated consent cannot start a second pair of coroutines.
    if (given && !self->m_Started && !self->m_Waiting) {
      self->m_Waiting = true;
      self->StartCoroutine(self->C_WaitForNetwork(), "C_WaitForNetwork");
      self->StartCoroutine(self->C_AppOpenSequence(), "C_AppOpenSequence");
    } else if (!given && (self->m_Started || self->m_Waiting)) {
      // No further advertisement is asked for without the player's consent.
      self->StopAllCoroutines();
      // With both flags down Ready() refuses further requests, and a later consent passes the test
      // above and starts the sequence again.
      self->m_Started = self->m_Waiting = false;
      if (self->service) self->service->DestroyBanner();
      Log::Info("Advertising stopped: the privacy consent was withdrawn.");
    }
  });
  // The listener registered above makes the start later, when the consent arrives.
  if (!Consent::Given()) {
    Log::Info("Advertising waits for the privacy consent.");
    return;
  }
  m_Waiting = true;
  StartCoroutine(C_WaitForNetwork(), "C_WaitForNetwork");
  StartCoroutine(C_AppOpenSequence(), "C_AppOpenSequence");
}

Task AdsManager::C_WaitForNetwork() {
  // While offline the check repeats about every 31 seconds: the 30 of the retry pause plus the 1
  // before each check.
  while (true) {
    co_await WaitForSecondsRealtime{1};
    if (Reachability::Reachable()) break;
    co_await WaitForSecondsRealtime{kNetworkRetrySeconds};
  }
  m_Waiting = false;
  StartMediation();
}

void AdsManager::StartMediation() {
  if (!service || !Consent::Given()) return;
  // Handlers are in place before Init, so an event raised during initialization is not lost.
  HookEvents();
  service->Init(settings.ironSourceID);
  // m_Started stays false here, which keeps Ready() false and the requests that depend on it
  // refused.
  if (!service->initialized()) return;
  // The integration test suite is a developer's tool, switched on by the settings only.
  if (settings.testSuite) service->SetMetaData("is_test_suite", "enable");
  m_Started = true;
  service->LoadInterstitial();
  if (!service->IsRewardedVideoAvailable()) service->LoadRewardedVideo();
  Log::Info("Advertising started.");
}

// Called from both StartMediation and C_AppOpenSequence, whichever comes first. The handlers are
// assigned, not added, so a second call replaces them and no event is answered twice. Those that
// use the manager hold a Ref and test it, because the service may raise an event after the manager
// is destroyed.
void AdsManager::HookEvents() {
  Ref<AdsManager> self(this);
  // Leaves a mark that C_ReturnToGame reads and clears, so coming back from one advertisement does
  // not open another.
  auto showing = [] { Prefs::SetInt(kShowingAdKey, 1); };
  AdsMediation::Events& e = service->events;
  e.interstitialOpened = showing;
  e.interstitialClosed = [self, showing] {
    showing();
    if (self && self->Ready()) self->service->LoadInterstitial();
  };
  e.interstitialShowFailed = [](const std::string& error) { Log::Info("Interstitial show failed: " + error); };
  e.rewardedOpened = showing;
  e.rewarded = [self, showing] {
    if (self && self->m_CallBackObject) {
      Ref<RewardVideoAdCaller> caller = self->m_CallBackObject;
      // Emptied before the caller is told. The close event that follows a reward then finds no
      // caller and reports no failure, and a new request made by a success listener is not wiped
      // out afterwards.
      self->m_CallBackObject = nullptr;
      caller->VideoWatches();
    }
    showing();
  };
  e.rewardedClosed = [self, showing] {
    showing();
    if (!self) return;
    // Closed before the end: the caller hears that it earned nothing.
    if (Ref<RewardVideoAdCaller> caller = self->m_CallBackObject) {
      self->m_CallBackObject = nullptr;
      caller->RewardedVideoFailed();
    }
    if (self->Ready()) self->service->LoadRewardedVideo();
  };
  e.rewardedShowFailed = [self](const std::string& error) {
    Log::Info("Rewarded video show failed: " + error);
    if (self && self->m_CallBackObject) {
      Ref<RewardVideoAdCaller> caller = self->m_CallBackObject;
      self->m_CallBackObject = nullptr;
      caller->RewardedVideoFailed();
    }
  };
  e.bannerLoaded = [self] {
    if (self) self->m_BannerLoaded = true;
  };
  e.bannerLoadFailed = [](const std::string& error) { Log::Info("Banner load failed: " + error); };
  // Only revenue the service itself reported goes to ad-quality reporting.
  e.paid = [self](const std::string& type, double revenue, const std::string& currency) {
    Log::Debug("Received paid event. (currency: " + currency + ", value: " + std::to_string(revenue));
    if (self && self->service) self->service->ReportRevenue(type, revenue);
  };
  e.appOpenDismissed = [self] {
    Log::Debug("Closed app open ad");
    if (!self) return;
    // The shown advertisement is used up, so the flag drops before the next load is asked for; the
    // load callback raises it again.
    self->m_AppOpenLoaded = false;
    self->m_IsShowingAd = false;
    self->LoadAppOpen();
  };
  e.appOpenFailedToPresent = [self](const std::string& error) {
    Log::Debug("Failed to present the ad (reason: " + error + ")");
    if (!self) return;
    self->m_AppOpenLoaded = false;
    self->LoadAppOpen();
  };
  e.appOpenPresented = [self] {
    Log::Debug("Displayed app open ad");
    if (self) self->m_IsShowingAd = true;
  };
}

void AdsManager::CallInterstitialAd(const std::string& placementName) {
  if (!Ready()) {
    Log::Debug("Advertising has not started; no interstitial for " + placementName);
    return;
  }
  if (service->IsInterstitialReady()) {
    service->ShowInterstitial(placementName);
  } else {
    // This placement passes without an interstitial; the load is for a later call.
    service->LoadInterstitial();
    Log::Debug(kInterstitialNotLoaded);
  }
}

void AdsManager::CallRewardedAd(RewardVideoAdCaller* caller, const std::string& placementName) {
  if (!caller) return;
  if (!Ready() || !Reachability::Reachable()) {
    caller->RewardedVideoFailed();
    return;
  }
  if (!service->IsRewardedVideoAvailable()) {
    caller->RewardedVideoFailed();
    Log::Info(kRewardedNotLoaded);
    // Without a load here, one empty answer from the market would leave the game without
    // videos until the next start.
    service->LoadRewardedVideo();
    return;
  }
  // An earlier caller still waiting hears that its video is gone.
  if (Ref<RewardVideoAdCaller> earlier = m_CallBackObject; earlier && earlier.get() != caller) {
    m_CallBackObject = nullptr;
    earlier->RewardedVideoFailed();
  }
  // Stored before the show call, so an event the service raises inside ShowRewardedVideo already
  // finds its caller.
  m_CallBackObject = caller;
  service->ShowRewardedVideo(placementName);
}

bool AdsManager::RequestRewardedVideo(const std::string& placementName, std::function<void(bool watched)> done) {
  // These checks repeat those of CallRewardedAd so that false can be returned before `done` is
  // stored or an earlier request is disturbed.
  if (!Ready() || !Reachability::Reachable()) return false;
  if (!service->IsRewardedVideoAvailable()) {
    Log::Info(kRewardedNotLoaded);
    service->LoadRewardedVideo();
    return false;
  }
  // A request still unanswered hears false before its slot is taken over.
  if (auto earlier = std::move(m_HookDone)) earlier(false);
  // Stored first because the call below can fail at once, in which case `done` runs before this
  // function returns true.
  m_HookDone = std::move(done);
  m_HookCaller->CallRewardedVideo(placementName);
  return true;
}

void AdsManager::ShowBanner() {
  if (!Ready()) return;
  if (m_BannerLoaded) {
    if (showBanner == ShowBannerEnum::showBanner) {
      service->DisplayBanner();
      Log::Debug("banner show call");
    } else {
      service->HideBanner();
    }
  } else {
    service->LoadBanner(bannerType, adsPosition);
    Log::Debug("Request sent due to not loaded");
    // The flag is set by now only if the service raised bannerLoaded inside LoadBanner. If it
    // comes later, the handler just sets the flag, and the next ShowBanner call displays the
    // banner.
    if (m_BannerLoaded && showBanner == ShowBannerEnum::showBanner) service->DisplayBanner();
  }
}

void AdsManager::HideBanner() {
  if (!Ready() || !m_BannerLoaded) return;
  // In showBanner mode the banner stays loaded and can be displayed again without a request.
  // Otherwise it is destroyed and the flag cleared, so the next ShowBanner loads a new one.
  if (showBanner == ShowBannerEnum::showBanner) {
    service->HideBanner();
  } else {
    service->DestroyBanner();
    m_BannerLoaded = false;
  }
}

void AdsManager::DestoryBanner() {
  if (!Ready() || !m_BannerLoaded) return;
  service->DestroyBanner();
  m_BannerLoaded = false;
}

void AdsManager::launchTestSuite() {
  if (!Ready()) return;
  if (!settings.testSuite) {
    Log::Info("The advertising test suite is switched off in the settings.");
    return;
  }
  service->LaunchTestSuite();
}

// ---- App-open advertisement ----

void AdsManager::LoadAppOpen() {
  if (!service || settings.Admob_OpenAppId.empty() || !Consent::Given()) return;
  Ref<AdsManager> self(this);
  Log::Debug("Open ad loaded");
  service->LoadAppOpen(settings.Admob_OpenAppId, [self](const std::string& error) {
    if (!self) return;
    // An empty error means success; the time stored below starts the lifetime that
    // AppOpenAvailable measures.
    if (!error.empty()) {
      Log::Debug("Failed to load the ad. (reason: " + error + ")");
      return;
    }
    self->m_AppOpenLoaded = true;
    self->m_AppOpenLoadTime = WallClock::CurrentTime();
  });
}

bool AdsManager::AppOpenAvailable() const {
  // Loaded at 10:00, the advertisement can be shown until just before 14:00; at exactly four hours
  // it no longer counts.
  return m_AppOpenLoaded && WallClock::CurrentTime() - m_AppOpenLoadTime < kAppOpenLifetime;
}

void AdsManager::ShowAppOpenIfAvailable() {
  // Ready() is not asked here, so the app-open advertisement can show while the rest of
  // advertising is still waiting for the network.
  if (!service || !AppOpenAvailable() || m_IsShowingAd) return;
  service->ShowAppOpen();
}

Task AdsManager::C_AppOpenSequence() {
  // Preferences outlast a run, so a mark left by an earlier one would swallow the first return to
  // the game.
  Prefs::SetInt(kShowingAdKey, 0);
  if (settings.Admob_OpenAppId.empty()) co_return;
  // This coroutine may get here before StartMediation, and the app-open events need their handlers
  // by then.
  if (service) HookEvents();
  LoadAppOpen();
  while (!m_AppOpenLoaded) co_await WaitForSecondsRealtime{1};
  ShowAppOpenIfAvailable();
}

void AdsManager::OnApplicationFocus(bool focused) {
  if (focused && m_Requested && Consent::Given()) StartCoroutine(C_ReturnToGame(), "C_ReturnToGame");
}

Task AdsManager::C_ReturnToGame() {
  // The mark is read only after this pause, so an advertisement event that arrives just after the
  // focus still counts.
  co_await WaitForSecondsRealtime{0.5f};
  // The focus came back from a full-screen advertisement: that return shows nothing.
  if (Prefs::GetInt(kShowingAdKey) == 1) {
    // Each mark covers one return; the next one may show the app-open advertisement again.
    Prefs::SetInt(kShowingAdKey, 0);
    co_return;
  }
  ShowAppOpenIfAvailable();
}

}  // namespace Thornvale
