/*
 * Two saved values drive the calendar: the date of the last claim and the index of the next
 * reward. Claim checks the first, advances both and then tells its listeners, one of which,
 * IntegrationDailyRewards, adds the prize to the coins.
 */
#include "economy/daily_rewards.h"

#include <ctime>

#include "economy/economy_keys.h"
#include "economy/store_script_handler.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"

namespace Thornvale {

DailyRewards& DailyRewards::instance() {
  static DailyRewards calendar;
  return calendar;
}

// The date is in local time, so a new reward day starts at the player's own midnight.
std::string DailyRewards::LocalDate(WallTime t) {
  const std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

int DailyRewards::nextDay() const {
  const int count = static_cast<int>(rewards.size());
  const int day = Prefs::GetInt(EconomyKeys::kDailyRewardDay);
  // The remainder keeps a saved index valid after the list gets shorter: 9 with 7 rewards gives 2.
  // An empty list or a negative value gives 0.
  return count > 0 && day >= 0 ? day % count : 0;
}

bool DailyRewards::CanClaim(WallTime now) const {
  if (rewards.empty()) return false;
  const std::string last = Prefs::GetString(EconomyKeys::kDailyRewardLastClaim);
  // The dates are "YYYY-MM-DD", so text order is calendar order.
  return last.empty() || LocalDate(now) > last;
}

bool DailyRewards::Claimed(int day, WallTime now) const {
  const int count = static_cast<int>(rewards.size());
  if (day < 0 || day >= count) return false;
  const int next = nextDay();
  // With 3 as the next day, days 0 to 2 count as claimed.
  if (next > 0) return day < next;
  // The next day is the first: either nothing was claimed yet or a round just ended.
  const std::string last = Prefs::GetString(EconomyKeys::kDailyRewardLastClaim);
  // After the last reward of a round every day shows as claimed until the date changes, and then
  // the round starts empty.
  return !last.empty() && !CanClaim(now);
}

int DailyRewards::Claim(WallTime now) {
  if (!CanClaim(now)) return -1;
  const int day = nextDay();
  // Both values are stored before the listeners run, so a listener that calls Claim again for the
  // same date gets -1.
  Prefs::SetString(EconomyKeys::kDailyRewardLastClaim, LocalDate(now));
  Prefs::SetInt(EconomyKeys::kDailyRewardDay, (day + 1) % static_cast<int>(rewards.size()));
  for (auto& listener : onClaimPrize)
    if (listener) listener(day);
  return day;
}

const DailyReward& DailyRewards::GetReward(int day) const {
  // The fallback is static because the method returns a reference, which must outlive the call.
  static const DailyReward kNone;
  return day >= 0 && day < static_cast<int>(rewards.size()) ? rewards[static_cast<size_t>(day)] : kNone;
}

void IntegrationDailyRewards::OnEnable() {
  auto& listeners = DailyRewards::instance().onClaimPrize;
  Ref<IntegrationDailyRewards> self(this);
  m_Slot = listeners.size();
  listeners.push_back([self](int day) {
    if (self) self->OnClaimPrizeDailyRewards(day);
  });
  m_Subscribed = true;
}

void IntegrationDailyRewards::OnDisable() {
  auto& listeners = DailyRewards::instance().onClaimPrize;
  // The entry is emptied, not erased, because erasing would shift the positions other subscribers
  // hold in m_Slot. Claim skips empty entries.
  if (m_Subscribed && m_Slot < listeners.size()) listeners[m_Slot] = nullptr;
  m_Subscribed = false;
}

void IntegrationDailyRewards::OnClaimPrizeDailyRewards(int day) {
  const DailyReward& prize = DailyRewards::instance().GetReward(day);
  Log::Info(prize.unit + " " + std::to_string(prize.reward));
  StoreScriptHandler::SetCoins(StoreScriptHandler::Coins() + prize.reward);
  Prefs::Save();
  if (onBalanceChanged) onBalanceChanged();
}

}  // namespace Thornvale
