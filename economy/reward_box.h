#pragma once
// The reward box: six rewards of coins or gems, taken one per watched video. Once the sixth is
// taken the box locks for a waiting time, counted in calendar time from the moment it was taken
// (a clock set back keeps it locked; it never opens twice for one wait).
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "economy/wall_clock.h"
#include "platform/scene/component.h"
#include "platform/tasks/task.h"

namespace Thornvale {

class Button;
class GameObject;
class Image;
class Sprite;
class Text;
class Transform;

enum class UserRewardType { Coins = 0, Gems = 1 };

struct UserReward {
  UserRewardType RewardType = UserRewardType::Coins;
  std::shared_ptr<const Sprite> Icon;
  int Amount = 0;
};

class RewardBox : public Component {
 public:
  static constexpr int TOTAL_REWARDS = 6;
  static constexpr const char* kLoadingText = "LOADING..";
  static constexpr const char* kNoVideo = "No video is available right now. Try again in a moment.";

  Ref<GameObject> rewardBoxUICanvas, mainMenuUIPanel;
  Ref<Transform> rewardsParent, rewardsCheckMarksParent;
  Ref<GameObject> noMoreRewardsPanel;
  Ref<Image> progressBarFill;
  Ref<GameObject> remainingAdsBadge;
  Ref<Button> watchAdButton;
  Ref<Text> watchedAdsText, coinsText, gemsText;
  // Says how long the box stays locked; says when no video could be played.
  Ref<Text> waitText, statusText;
  Ref<GameObject> coinsRewardFx, gemssRewardFx;
  double waitTimeToActivateRewards = 60;  // minutes
  std::array<UserReward, TOTAL_REWARDS> userRewards{};
  bool isAdWatched = false;
  // Plays the video a reward is paid for; answers through `done` whether it was watched. Unset,
  // the box only pretends to load one, as it always did.
  std::function<void(std::function<void(bool watched)> done)> showVideo;
  // Refreshes the menu's coin and gem read-outs.
  std::function<void()> onBalanceChanged;

  static int currentRewardIndex() { return s_CurrentRewardIndex; }
  static const UserReward& currentReward() { return s_CurrentReward; }

  void Awake() override;
  void Start() override;

  void OpenUI();
  void CloseUI();
  void WatchAdButtonClick();
  void CheckForAvailableRewards();
  // The box as it stands now (each time its screen opens): rewards that opened again after the
  // wait are shown again.
  void Refresh();
  bool locked() const { return s_CurrentRewardIndex >= TOTAL_REWARDS; }
  // Minutes left until the box opens again (0 while it is open).
  double MinutesLeft() const;

 private:
  void DrawRewardsUI();
  void UpdateRemainingRewardsTextUI();
  void UpdateWatchedADsTextUI();
  void AdClose();
  void RewardUser();
  void MarkRewardAsCheked(int i);
  void SetButton(bool interactable, const std::string& label);
  Task C_PretendAd();
  Task C_FillBar(float to);

  Ref<Text> remainingAdsBadgeText, watchAdButtonText;
  std::string watchAdButtonDefaultText;
  double m_MinutesLeft = 0;
  bool m_Busy = false;  // a reward is on its way (its video or its bar)
  static inline int s_CurrentRewardIndex = 0;
  static inline UserReward s_CurrentReward;
};

}  // namespace Thornvale
