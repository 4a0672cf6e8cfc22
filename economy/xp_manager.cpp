/*
 * Applies experience awards, stores them and shows the result. Experience holds the arithmetic and
 * the Prefs access, while XPManager keeps a copy of its three numbers for the screen. Start loads
 * that copy, and AddXP passes it through Experience::Add and takes it back before redrawing.
 */
#include "economy/xp_manager.h"

#include "economy/economy_keys.h"
#include "platform/log/log.h"
#include "platform/math/random.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Thornvale {

namespace {
std::string Number(float v) {
  // Points are whole in play; a stored fraction still shows as the number it is.
  const long long whole = static_cast<long long>(v);
  if (static_cast<float>(whole) == v) return std::to_string(whole);
  // std::to_string writes six decimals, so 12.5 arrives as "12.500000" and is cut to "12.5". A
  // tiny value such as 0.0000001 leaves "0.", hence the check for a trailing dot.
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}
}  // namespace

Experience Experience::Load() {
  Experience e;
  e.currnetXP = Prefs::GetFloat(EconomyKeys::kCurrentXP, 0);
  e.targetXP = Prefs::GetFloat(EconomyKeys::kTargetXP, 100);
  e.rankLevel = Prefs::GetInt(EconomyKeys::kRank, 1);
  // A target of zero or less would rank up on nearly any award, so it is rebuilt from the rank:
  // rank 3 gives 300, and a rank below 1 counts as 1.
  if (e.targetXP <= 0) e.targetXP = 100.f * static_cast<float>(e.rankLevel > 0 ? e.rankLevel : 1);
  return e;
}

bool Experience::Add(int xp) {
  currnetXP += static_cast<float>(xp);
  const bool rankUp = currnetXP >= targetXP;
  if (rankUp) {
    // From 90 of 100 at rank 1, an award of 25 leaves 15 of 200 at rank 2. The old target must be
    // subtracted before it grows.
    currnetXP -= targetXP;
    rankLevel += 1;
    targetXP += 100;
  }
  Prefs::SetFloat(EconomyKeys::kCurrentXP, currnetXP);
  Prefs::SetFloat(EconomyKeys::kTargetXP, targetXP);
  Prefs::SetInt(EconomyKeys::kRank, rankLevel);
  return rankUp;
}

void XPManager::Awake() {
  if (!s_Instance) s_Instance = this;
}

void XPManager::OnDestroy() {
  if (s_Instance.get() == this) s_Instance = nullptr;
}

void XPManager::Start() {
  const Experience e = Experience::Load();
  currnetXP = e.currnetXP;
  targetXP = e.targetXP;
  rankLevel = e.rankLevel;
  if (playerName) playerName->SetText(Prefs::GetString(EconomyKeys::kUsername, "Player"));
  Show();
  if (levelText) levelText->SetText(std::to_string(rankLevel));
  Log::Debug("XP: " + std::to_string(e.Ratio()));
}

void XPManager::Show() {
  if (xpText) xpText->SetText("XP: " + Number(currnetXP) + "/" + Number(targetXP));
  if (xpBar) xpBar->SetFillAmount(targetXP > 0 ? currnetXP / targetXP : 0);
}

void XPManager::AddXP(int xp) {
  // Built from the fields, not from Prefs, so Start must have run first; otherwise the defaults
  // would be stored over saved progress.
  Experience e{currnetXP, targetXP, rankLevel};
  const bool rankUp = e.Add(xp);
  currnetXP = e.currnetXP;
  targetXP = e.targetXP;
  rankLevel = e.rankLevel;
  Show();
  Log::Debug("XP: " + std::to_string(e.Ratio()));
  if (!rankUp) return;
  if (ranktextpu) ranktextpu->SetText(std::to_string(rankLevel));
  if (levelText) levelText->SetText("Rank: " + std::to_string(rankLevel));
  // The popup shows the new rank for a moment, then hides itself.
  if (LEVELUP) {
    LEVELUP->SetActive(true);
    // A second rank-up while the popup is showing restarts its time, instead of being cut short by
    // the earlier timer.
    if (m_Hide) StopCoroutine(m_Hide);
    m_Hide = StartCoroutine(C_HideLevelUp(), "C_HideLevelUp");
  }
  Log::Info("Rank " + std::to_string(rankLevel) + " reached.");
}

Task XPManager::C_HideLevelUp() {
  // Real time, so the popup also closes while game time is paused.
  co_await WaitForSecondsRealtime{levelUpSeconds};
  if (LEVELUP) LEVELUP->SetActive(false);
}

void XPManager::AddRandomXP() { AddXP(Random::RangeInt(15, 25)); }

}  // namespace Thornvale
