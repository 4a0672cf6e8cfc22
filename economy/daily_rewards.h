#pragma once
// The daily calendar: one prize a calendar day (the device's local date), the days in turn,
// seven of them, then round again. A day is claimable only after the day of the last claim, so a
// clock set back to an earlier day never pays a day twice.
#include <functional>
#include <string>
#include <vector>

#include "economy/wall_clock.h"
#include "platform/scene/component.h"

namespace Thornvale {

struct DailyReward {
  std::string unit = "Coins";
  int reward = 0;
};

class DailyRewards {
 public:
  static DailyRewards& instance();

  std::vector<DailyReward> rewards{{"Coins", 50}, {"Coins", 75}, {"Coins", 100}, {"Coins", 125},
                                   {"Coins", 150}, {"Coins", 200}, {"Coins", 300}};

  // The day (0-based) the next claim pays.
  int nextDay() const;
  bool CanClaim(WallTime now) const;
  // Whether day `day` of the current round was claimed already: the days before the next one,
  // and all of them on the day the round's last prize was taken (the round starts again tomorrow).
  bool Claimed(int day, WallTime now) const;
  // Claims today's prize when it is claimable and tells the listeners; answers the day or -1.
  int Claim(WallTime now);
  const DailyReward& GetReward(int day) const;
  // Told the day just claimed.
  std::vector<std::function<void(int day)>> onClaimPrize;

  // "2026-12-24" of a time, in local time.
  static std::string LocalDate(WallTime t);
};

// Pays what the calendar's claims are worth into the coin balance.
class IntegrationDailyRewards : public Component {
 public:
  std::function<void()> onBalanceChanged;  // the menu's coin read-outs
  void OnEnable() override;
  void OnDisable() override;
  void OnClaimPrizeDailyRewards(int day);

 private:
  bool m_Subscribed = false;
  std::size_t m_Slot = 0;
};

}  // namespace Thornvale
