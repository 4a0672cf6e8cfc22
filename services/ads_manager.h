#pragma once
// The game's one door to advertising: interstitials by placement, rewarded videos answered
// through their caller, the app-open advertisement on return, the banner. Advertising starts
// once per run (CallAdsNow) and only after the privacy consent; withdrawing the consent stops
// every further request.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/wall_clock.h"
#include "platform/scene/component.h"
#include "platform/tasks/task.h"
#include "services/ads_mediation.h"
#include "services/ads_settings.h"

namespace Thornvale {

enum class ShowBannerEnum { hideBanner, showBanner };

// On a rewarded-video button: asks for the video and raises its success or failure.
class RewardVideoAdCaller : public Component {
 public:
  int RewardInteger = 0;
  std::vector<std::function<void()>> OnWatchVideoSuccess, OnWatchVideoFailed;

  void CallRewardedVideo(const std::string& placementName = "");
  // The facade's answers.
  void VideoWatches();
  void RewardedVideoFailed();
};

class AdsManager : public Component {
 public:
  static constexpr const char* kShowingAdKey = "ShowingAD";
  static constexpr const char* kNoNetwork = "No, Network Available";
  static constexpr const char* kRewardedNotLoaded = "Rewarded not loaded , sending request ...";
  static constexpr const char* kInterstitialNotLoaded = "Interstitial not loaded , sending request ...";
  static constexpr float kNetworkRetrySeconds = 30;
  static constexpr std::chrono::hours kAppOpenLifetime{4};

  AdsSettings settings;
  BannerPosition adsPosition = BannerPosition::BOTTOM;
  BannerType bannerType = BannerType::Banner;
  ShowBannerEnum showBanner = ShowBannerEnum::showBanner;
  // The service requests go to; set before the first frame (the house advertisements on desktop).
  AdsMediation* service = nullptr;

  static AdsManager* instance() { return s_Instance.get(); }

  void Awake() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focused) override;

  // Starts advertising once the player has consented (at once when that is stored already).
  void CallAdsNow();
  bool started() const { return m_Started; }

  void CallInterstitialAd(const std::string& placementName = "");
  void ShowBanner();
  void ShowMyBanner() { ShowBanner(); }
  void HideBanner();
  void DestoryBanner();
  void launchTestSuite();

  // The rewarded video for `caller` (the one caller answered at a time).
  void CallRewardedAd(RewardVideoAdCaller* caller, const std::string& placementName);
  // For code without a caller object (the game's hooks): plays a video and answers `done` once.
  // False (and `done` is not called) when no video can be offered now.
  bool RequestRewardedVideo(const std::string& placementName, std::function<void(bool watched)> done);

  // The app-open advertisement.
  bool AppOpenAvailable() const;
  bool bannerIsLoaded() const { return m_BannerLoaded; }

 private:
  Task C_WaitForNetwork();
  Task C_AppOpenSequence();
  Task C_ReturnToGame();
  void StartMediation();
  void HookEvents();
  void LoadAppOpen();
  void ShowAppOpenIfAvailable();
  bool Ready() const { return m_Started && service; }

  bool m_Requested = false, m_Waiting = false, m_Started = false, m_BannerLoaded = false;
  int m_ConsentListener = 0;
  Ref<RewardVideoAdCaller> m_CallBackObject;
  Ref<RewardVideoAdCaller> m_HookCaller;
  std::function<void(bool)> m_HookDone;
  bool m_AppOpenLoaded = false, m_IsShowingAd = false;
  WallTime m_AppOpenLoadTime{};
  static inline Ref<AdsManager> s_Instance;
};

}  // namespace Thornvale
