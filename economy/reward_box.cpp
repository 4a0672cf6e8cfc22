/*
 * Runs a box of rewards that are earned one at a time by watching videos, then locks it for a
 * waiting time. A click leads through the video to AdClose, which picks the reward and advances
 * the index, then to the bar animation, and last to RewardUser, which pays and stores the
 * progress. The index is the shared state: rows below it are checked off, rows from it on are
 * still open, and TOTAL_REWARDS means locked. CheckForAvailableRewards restores it from the store,
 * so it has to run before the drawing methods.
 */
#include "economy/reward_box.h"

#include <algorithm>
#include <cstdio>

#include "economy/date_text.h"
#include "economy/economy_keys.h"
#include "economy/store_script_handler.h"
#include "platform/log/log.h"
#include "platform/math/random.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/time/time.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Thornvale {

namespace {
void Show(GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}
// Answers null for a missing parent or position, which Show accepts, so a screen with fewer rows
// than rewards still works.
GameObject* Child(Transform* parent, int i) {
  return parent && i >= 0 && i < parent->childCount() ? parent->GetChild(i)->gameObject() : nullptr;
}
std::string Minutes(double m) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", m);
  return buf;
}
}  // namespace

void RewardBox::Awake() {
  if (remainingAdsBadge && remainingAdsBadge->transform()->childCount() > 0)
    remainingAdsBadgeText = remainingAdsBadge->transform()->GetChild(0)->gameObject()->GetComponent<Text>();
  if (watchAdButton && watchAdButton->transform()->childCount() > 0)
    watchAdButtonText = watchAdButton->transform()->GetChild(0)->gameObject()->GetComponent<Text>();
  // Remembered before any label change. Read later, it could pick up the loading text, and AdClose
  // would then restore that.
  if (watchAdButtonText) watchAdButtonDefaultText = watchAdButtonText->text();
  if (watchAdButton) {
    Ref<RewardBox> self(this);
    watchAdButton->onClick.AddListener([self] {
      if (self) self->WatchAdButtonClick();
    });
  }
}

void RewardBox::Start() {
  CheckForAvailableRewards();
  DrawRewardsUI();
  UpdateRemainingRewardsTextUI();
  UpdateWatchedADsTextUI();
}

void RewardBox::Refresh() {
  // Not while a reward is on its way: its video or its bar finishes first.
  if (m_Busy) return;
  // Undoes what MarkRewardAsCheked does for the last reward, because the check in Start only ever
  // locks these parts. It has to come first, since Start may lock them again.
  Show(noMoreRewardsPanel.get(), false);
  Show(remainingAdsBadge.get(), true);
  SetButton(true, watchAdButtonDefaultText);
  // At index 0 no reward gets marked and nothing else would empty the bar.
  if (progressBarFill) progressBarFill->SetFillAmount(0);
  Start();
}

void RewardBox::OpenUI() {
  Show(rewardBoxUICanvas.get(), true);
  Show(mainMenuUIPanel.get(), false);
}

void RewardBox::CloseUI() {
  Show(rewardBoxUICanvas.get(), false);
  Show(mainMenuUIPanel.get(), true);
}

// The value is from the last check or the last reward; it does not count down in between.
double RewardBox::MinutesLeft() const { return locked() ? m_MinutesLeft : 0; }

void RewardBox::CheckForAvailableRewards() {
  // Clamped because the index selects entries of userRewards, and a stored number outside the
  // range would reach past them.
  s_CurrentRewardIndex = std::clamp(Prefs::GetInt(EconomyKeys::kCurrentRewardIndex), 0, TOTAL_REWARDS);
  m_MinutesLeft = 0;
  if (waitText) waitText->SetText("");
  if (s_CurrentRewardIndex == TOTAL_REWARDS) {
    const WallTime now = WallClock::CurrentTime();
    const WallTime done = DateText::ReadStored(EconomyKeys::kRewardsCompletion, now);
    const double minutes = std::chrono::duration<double, std::ratio<60>>(now - done).count();
    Log::Debug("Time Passed Since Last Reward: " + Minutes(minutes));
    // A negative time is a clock set back: the wait is not over, whatever the numbers say.
    if (minutes >= waitTimeToActivateRewards) {
      Prefs::SetString(EconomyKeys::kRewardsCompletion, "");
      Prefs::SetInt(EconomyKeys::kCurrentRewardIndex, 0);
      s_CurrentRewardIndex = 0;
      return;
    }
    // With a wait of 60 minutes, 45 passed leave 15. A clock set back by 30 gives -30, which
    // counts as 0, so the wait is 60 and not 90.
    m_MinutesLeft = waitTimeToActivateRewards - std::max(0.0, minutes);
    Log::Debug("wait for " + Minutes(m_MinutesLeft) + " Minutes");
    // Adding 0.999 before the cut rounds up: 4.2 minutes show as 5, while exactly 5 stay 5.
    if (waitText) waitText->SetText("New rewards in " + std::to_string(static_cast<int>(m_MinutesLeft + 0.999)) + " min");
    for (int i = 0; i < TOTAL_REWARDS; ++i) MarkRewardAsCheked(i);
  } else {
    for (int i = 0; i < s_CurrentRewardIndex; ++i) MarkRewardAsCheked(i);
  }
}

void RewardBox::DrawRewardsUI() {
  // Starts at the first open reward, so a locked box draws nothing here. In a row, child 1 is the
  // icon and child 2 the amount; userRewards needs an entry for every row.
  for (int i = s_CurrentRewardIndex; i < TOTAL_REWARDS; ++i) {
    GameObject* row = Child(rewardsParent.get(), i);
    if (!row) continue;
    Show(row, true);
    if (GameObject* icon = Child(row->transform(), 1))
      if (Image* image = icon->GetComponent<Image>(); image && userRewards[static_cast<size_t>(i)].Icon)
        image->sprite = userRewards[static_cast<size_t>(i)].Icon;
    if (GameObject* amount = Child(row->transform(), 2))
      if (Text* text = amount->GetComponent<Text>()) text->SetText(std::to_string(userRewards[static_cast<size_t>(i)].Amount));
    Show(Child(rewardsCheckMarksParent.get(), i), false);
  }
}

void RewardBox::UpdateRemainingRewardsTextUI() {
  if (remainingAdsBadgeText) remainingAdsBadgeText->SetText(std::to_string(TOTAL_REWARDS - s_CurrentRewardIndex));
}

void RewardBox::UpdateWatchedADsTextUI() {
  if (watchedAdsText) watchedAdsText->SetText(std::to_string(s_CurrentRewardIndex) + "/" + std::to_string(TOTAL_REWARDS));
}

void RewardBox::SetButton(bool interactable, const std::string& label) {
  if (watchAdButton) watchAdButton->SetInteractable(interactable);
  // An empty label means keep the present text, which lets callers switch the button without
  // renaming it.
  if (watchAdButtonText && !label.empty()) watchAdButtonText->SetText(label);
}

void RewardBox::WatchAdButtonClick() {
  if (locked() || (watchAdButton && !watchAdButton->interactable())) return;
  isAdWatched = false;
  // Holds off Refresh until the reward is paid or the video fails; a refresh in between would
  // switch the button on again and reload the index from the store.
  m_Busy = true;
  SetButton(false, kLoadingText);
  if (showVideo) {
    Ref<RewardBox> self(this);
    // showVideo has to call back even when nothing was watched: until then the button stays off
    // and Refresh does nothing.
    showVideo([self](bool watched) {
      if (!self) return;
      self->isAdWatched = watched;
      self->AdClose();
    });
    return;
  }
  StartCoroutine(C_PretendAd(), "C_PretendAd");
}

// Stands in when showVideo is not set: after a short random wait the video counts as watched.
Task RewardBox::C_PretendAd() {
  co_await WaitForSecondsRealtime{Random::RangeFloat(0.3f, 1.3f)};
  isAdWatched = true;
  AdClose();
}

void RewardBox::AdClose() {
  // After a watched video the button stays off until RewardUser; after a failed one it comes back
  // at once for another try.
  SetButton(!isAdWatched, watchAdButtonDefaultText);
  if (statusText) statusText->SetText(isAdWatched ? "" : kNoVideo);
  if (!isAdWatched || locked()) {
    m_Busy = false;
    return;
  }
  // The reward is copied before the index moves on: at index 2 it is entry 2, then the index
  // becomes 3 and the bar runs to 3 / TOTAL_REWARDS.
  s_CurrentReward = userRewards[static_cast<size_t>(s_CurrentRewardIndex)];
  s_CurrentRewardIndex += 1;
  StartCoroutine(C_FillBar(static_cast<float>(s_CurrentRewardIndex) / TOTAL_REWARDS), "C_FillBar");
}

Task RewardBox::C_FillBar(float to) {
  constexpr float kSeconds = 1.5f;
  const float from = progressBarFill ? progressBarFill->fillAmount() : 0;
  // Unscaled time keeps the bar moving when the game's time scale is 0.
  for (float t = 0; t < kSeconds; t += Time::unscaledDeltaTime()) {
    if (progressBarFill) progressBarFill->SetFillAmount(from + (to - from) * t / kSeconds);
    co_await NextFrame{};
  }
  // The loop ends short of the target, so the exact value is set once more.
  if (progressBarFill) progressBarFill->SetFillAmount(to);
  RewardUser();
}

void RewardBox::RewardUser() {
  m_Busy = false;
  // Must come before MarkRewardAsCheked, which switches the button off again after the last
  // reward; the other way round a locked box would show an active button.
  SetButton(true, "");
  const UserReward& r = s_CurrentReward;
  if (r.RewardType == UserRewardType::Gems) {
    Log::Info("<color=green>Gems Reward : +" + std::to_string(r.Amount) + "</color>");
    // The amount goes into both balances, GameData's and StoreScriptHandler's; the read-outs below
    // show the second.
    GameData::SetGems(GameData::Gems() + r.Amount);
    StoreScriptHandler::SetGems(StoreScriptHandler::Gems() + r.Amount);
    Show(gemssRewardFx.get(), true);
  } else {
    Log::Info("<color=orange>Coins Reward : +" + std::to_string(r.Amount) + "</color>");
    GameData::SetCoins(GameData::Coins() + r.Amount);
    StoreScriptHandler::SetCoins(StoreScriptHandler::Coins() + r.Amount);
    Show(coinsRewardFx.get(), true);
  }
  if (coinsText) coinsText->SetText(std::to_string(StoreScriptHandler::Coins()));
  if (gemsText) gemsText->SetText(std::to_string(StoreScriptHandler::Gems()));
  if (onBalanceChanged) onBalanceChanged();
  UpdateRemainingRewardsTextUI();
  UpdateWatchedADsTextUI();
  // The index was already advanced in AdClose, so the reward just paid is the one before it.
  MarkRewardAsCheked(s_CurrentRewardIndex - 1);
  Prefs::SetInt(EconomyKeys::kCurrentRewardIndex, s_CurrentRewardIndex);
  if (s_CurrentRewardIndex == TOTAL_REWARDS) {
    // The wait is measured from this moment, so it is written only with the last reward.
    Prefs::SetString(EconomyKeys::kRewardsCompletion, DateText::Write(WallClock::CurrentTime()));
    m_MinutesLeft = waitTimeToActivateRewards;
    if (waitText) waitText->SetText("New rewards in " + std::to_string(static_cast<int>(m_MinutesLeft + 0.999)) + " min");
  }
  Prefs::Save();
}

void RewardBox::MarkRewardAsCheked(int i) {
  Show(Child(rewardsParent.get(), i), false);
  Show(Child(rewardsCheckMarksParent.get(), i), true);
  // The fill follows the shared index, not i, so marking several rows in a loop sets the same
  // value each time.
  if (progressBarFill) progressBarFill->SetFillAmount(static_cast<float>(s_CurrentRewardIndex) / TOTAL_REWARDS);
  if (i == TOTAL_REWARDS - 1) {
    SetButton(false, "");
    Show(remainingAdsBadge.get(), false);
    Show(noMoreRewardsPanel.get(), true);
    s_CurrentRewardIndex = TOTAL_REWARDS;
  }
}

}  // namespace Thornvale
