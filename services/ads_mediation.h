#pragma once
// What the game asks of an advertising service: start it, load and show interstitials, rewarded
// videos, app-open advertisements and a banner, and hear back what happened. The desktop's
// service is the house advertisements (house_ads.h); a phone build puts the real services'
// kits behind the same calls.
#include <functional>
#include <map>
#include <string>

namespace Thornvale {

enum class BannerType { Banner, Smart_Banner, Large_Banner, ADAPTIVE, Custom };
enum class BannerPosition { TOP, BOTTOM };

class AdsMediation {
 public:
  struct Events {
    std::function<void()> interstitialReady, interstitialOpened, interstitialClosed;
    std::function<void(const std::string& error)> interstitialLoadFailed, interstitialShowFailed;
    std::function<void()> rewardedOpened, rewardedClosed, rewarded;
    std::function<void(bool available)> rewardedAvailability;
    std::function<void(const std::string& error)> rewardedShowFailed;
    std::function<void()> appOpenDismissed, appOpenPresented;
    std::function<void(const std::string& error)> appOpenFailedToPresent;
    std::function<void()> bannerLoaded;
    std::function<void(const std::string& error)> bannerLoadFailed;
    // The revenue the service itself reports for one impression (never invented by the game).
    std::function<void(const std::string& adType, double revenue, const std::string& currency)> paid;
  };
  Events events;

  virtual ~AdsMediation() = default;
  virtual void Init(const std::string& appKey) = 0;
  virtual bool initialized() const = 0;
  virtual void SetMetaData(const std::string& key, const std::string& value) = 0;
  virtual void LaunchTestSuite() = 0;

  virtual void LoadInterstitial() = 0;
  virtual bool IsInterstitialReady() const = 0;
  virtual void ShowInterstitial(const std::string& placement) = 0;

  virtual void LoadRewardedVideo() = 0;
  virtual bool IsRewardedVideoAvailable() const = 0;
  virtual void ShowRewardedVideo(const std::string& placement) = 0;

  // App-open advertisement: `done(error)` with an empty error once one is loaded.
  virtual void LoadAppOpen(const std::string& unit, std::function<void(const std::string& error)> done) = 0;
  virtual void ShowAppOpen() = 0;

  virtual void LoadBanner(BannerType type, BannerPosition position) = 0;
  virtual void DisplayBanner() = 0;
  virtual void HideBanner() = 0;
  virtual void DestroyBanner() = 0;

  // Ad-quality reporting of an impression's revenue, as the service reported it.
  virtual void ReportRevenue(const std::string& adType, double revenue) = 0;
  // What was set through SetMetaData (the tests read it).
  virtual const std::map<std::string, std::string>& metaData() const = 0;
};

}  // namespace Thornvale
