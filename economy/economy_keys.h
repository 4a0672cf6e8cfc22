#pragma once
// The stored keys of the economy, spelled as the saves of every earlier version have them.
namespace Thornvale::EconomyKeys {

inline constexpr const char* kCurrentEnergy = "currentEnergy";
inline constexpr const char* kNextEnergyTime = "nextEnergyTime";
inline constexpr const char* kLastEnergyTime = "lastEnergyTime";
inline constexpr const char* kCurrentXP = "currnetXP";
inline constexpr const char* kTargetXP = "targetXP";
inline constexpr const char* kRank = "rank";
inline constexpr const char* kCoins = "TotalCoinsEarned";
inline constexpr const char* kGems = "TotalGemsEarned";
inline constexpr const char* kFirstTimeComing = "FirstTimeComing_1";
inline constexpr const char* kCurrentRewardIndex = "CurrentRewardIndex";
inline constexpr const char* kRewardsCompletion = "RewardsCompletionDateTime";
inline constexpr const char* kBoxCoins = "totalCoins";
inline constexpr const char* kBoxGems = "Gems";
inline constexpr const char* kUnlockedPlayer = "UnlockedPlayer";
inline constexpr const char* kSelectedPlayer = "currentSelectedPlayer";
inline constexpr const char* kUsername = "Username";
// The daily calendar: the next day to claim (0-based) and the local date of the last claim.
inline constexpr const char* kDailyRewardDay = "DailyRewardDay";
inline constexpr const char* kDailyRewardLastClaim = "DailyRewardLastClaim";

}  // namespace Thornvale::EconomyKeys
