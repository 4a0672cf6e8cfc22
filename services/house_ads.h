#pragma once
// The desktop's advertising service: house advertisements for the game's own things, shown on an
// overlay above everything. Whether a load finds one (fill) and how long it takes (latency) are
// settings, so a run can try a full, a slow or an empty advertising market. A rewarded video
// plays for its length and pays when it ends; skipping it pays nothing.
#include <map>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "services/ads_mediation.h"
#include "services/ads_settings.h"

namespace Thornvale {

class Button;
class GameObject;
class Image;
class Text;

class HouseAds final : public Component, public AdsMediation {
 public:
  enum class Showing { None, Interstitial, Rewarded, AppOpen };
  static constexpr float kInterstitialSeconds = 3;
  static constexpr float kRewardShownSeconds = 1;

  AdsSettings settings;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void Init(const std::string& appKey) override;
  bool initialized() const override { return m_Initialized; }
  const std::string& appKey() const { return m_AppKey; }
  void SetMetaData(const std::string& key, const std::string& value) override { m_MetaData[key] = value; }
  void LaunchTestSuite() override;
  void LoadInterstitial() override;
  bool IsInterstitialReady() const override { return m_Interstitial == Load::Ready; }
  void ShowInterstitial(const std::string& placement) override;
  void LoadRewardedVideo() override;
  bool IsRewardedVideoAvailable() const override { return m_Rewarded == Load::Ready; }
  void ShowRewardedVideo(const std::string& placement) override;
  void LoadAppOpen(const std::string& unit, std::function<void(const std::string& error)> done) override;
  void ShowAppOpen() override;
  void LoadBanner(BannerType type, BannerPosition position) override;
  void DisplayBanner() override;
  void HideBanner() override;
  void DestroyBanner() override;
  void ReportRevenue(const std::string& adType, double revenue) override { m_Revenue.push_back({adType, revenue}); }
  const std::map<std::string, std::string>& metaData() const override { return m_MetaData; }

  Showing showing() const { return m_Showing; }
  const std::string& placement() const { return m_Placement; }
  // Ends the video now, without its reward (the overlay's skip button).
  void Skip();
  // Revenue records sent to ad-quality reporting, for the tests.
  struct RevenueRecord {
    std::string adType;
    double revenue;
  };
  const std::vector<RevenueRecord>& revenueRecords() const { return m_Revenue; }
  int shownCount() const { return m_Shown; }

 private:
  enum class Load { None, Loading, Ready };
  void StartLoad(Load& state, float& at);
  bool Filled();
  void Open(Showing kind, const std::string& placement);
  void Close();
  void BuildOverlay();
  void ShowCard(Showing kind);
  // While an advertisement is up the game beneath stands still and hears no input, as a phone's
  // game does under the service's own full-screen activity; the pointer is free for the overlay.
  void HoldGame(bool held);

  bool m_Initialized = false;
  std::string m_AppKey;
  std::map<std::string, std::string> m_MetaData;
  Load m_Interstitial = Load::None, m_Rewarded = Load::None, m_AppOpen = Load::None;
  float m_InterstitialAt = 0, m_RewardedAt = 0, m_AppOpenAt = 0;
  std::function<void(const std::string&)> m_AppOpenDone;
  Showing m_Showing = Showing::None;
  std::string m_Placement;
  float m_Elapsed = 0;
  bool m_Rewarded_Paid = false;
  int m_Shown = 0;
  bool m_Holding = false, m_CursorWasLocked = false, m_CursorWasVisible = true;
  std::vector<RevenueRecord> m_Revenue;
  bool m_BannerLoaded = false;

  Ref<GameObject> m_Overlay, m_Banner;
  Ref<Text> m_Title, m_Line, m_Countdown, m_Tag;
  Ref<Image> m_Progress;
  Ref<Button> m_Skip, m_Close;
};

}  // namespace Thornvale
