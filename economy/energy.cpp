/*
 * Keeps an energy meter that refills by the clock and shows it as a number, a bar and a countdown.
 * EnergyState does the arithmetic on a plain copy of the amount and two times; Energy takes such a
 * copy with State, changes it, and writes it back with Take before redrawing and saving. While the
 * meter is below full, a coroutine asks each frame which units are due. It compares stored times
 * with the wall clock instead of summing frame times, so hours spent with the game closed are paid
 * in one pass.
 */
#include "economy/energy.h"

#include <algorithm>
#include <cstdio>

#include "economy/date_text.h"
#include "economy/economy_keys.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Thornvale {

namespace {
// Stored times further ahead than this come from a clock that was wrong (set to a later year,
// then put right): they are not honoured, or the player would wait that long for one unit.
constexpr std::chrono::hours kTrustAhead{24};
}  // namespace

EnergyState EnergyState::Load(WallTime now, std::chrono::seconds duration) {
  EnergyState s;
  s.current = Prefs::GetFloat(EconomyKeys::kCurrentEnergy, 5);
  s.next = DateText::ReadStored(EconomyKeys::kNextEnergyTime, now + duration);
  s.last = DateText::ReadStored(EconomyKeys::kLastEnergyTime, now);
  return s;
}

void EnergyState::Save() const {
  Prefs::SetFloat(EconomyKeys::kCurrentEnergy, current);
  Prefs::SetString(EconomyKeys::kNextEnergyTime, DateText::Write(next));
  Prefs::SetString(EconomyKeys::kLastEnergyTime, DateText::Write(last));
}

int EnergyState::Refill(WallTime now, std::chrono::seconds duration, int maxEnergy) {
  if (current >= static_cast<float>(maxEnergy)) return 0;
  if (last > now + kTrustAhead) {
    Log::Warning("The last energy refill lies in the future; the clock was set back. Counting from now.");
    last = now;
    next = now + duration;
    return 0;
  }
  // The time up to the last refill was paid for already, whatever the clock says now.
  WallTime due = std::max(next, last);
  int added = 0;
  // With 10 s per unit, 5 of 10 units, next at 100 and now at 125, units fall due at 100, 110 and
  // 120. The meter reaches 8 and next becomes 130, so the 5 s already waited still count. The loop
  // also stops at a full meter, and the time beyond that is not banked.
  while (now > due && current < static_cast<float>(maxEnergy)) {
    current += 1;
    ++added;
    due = std::max(due, last) + duration;
  }
  if (added > 0) {
    next = due;
    last = now;
  }
  return added;
}

bool EnergyState::Use(WallTime now, std::chrono::seconds duration, int maxEnergy) {
  if (current < 1) return false;
  const bool wasFull = current >= static_cast<float>(maxEnergy);
  current -= 1;
  // While the meter is full, next keeps an old due time. Without a restart here the spent unit
  // could come straight back. Taking the later of now and last keeps a clock set back from
  // shortening the wait.
  if (wasFull) next = std::max(now, last) + duration;
  return true;
}

void Energy::Awake() { s_Instance = this; }

void Energy::OnDestroy() {
  // Clears the shared pointer only if it still points here, since another Energy's Awake may have
  // replaced it.
  if (s_Instance.get() == this) s_Instance = nullptr;
}

void Energy::Start() {
  Load();
  StartRestoring();
  UpdateEnergy();
}

std::chrono::seconds Energy::Duration() const {
  return isInMinutes ? std::chrono::seconds(restoreDuration * 60) : std::chrono::seconds(restoreDuration);
}

EnergyState Energy::State() const { return {currentEnergy, nextEnergyTime, lastEnergyTime}; }

void Energy::Take(const EnergyState& s) {
  currentEnergy = s.current;
  nextEnergyTime = s.next;
  lastEnergyTime = s.last;
}

void Energy::Load() {
  Take(EnergyState::Load(WallClock::CurrentTime(), Duration()));
  UpdateEnergy();
  UpdateEnergyTimer();
  // After a reset the meter may be below full again with nothing counting.
  if (gameObject() && isActiveAndEnabled() && !isRestoring) StartRestoring();
}

void Energy::Save() {
  State().Save();
}

void Energy::UseEnergy() {
  EnergyState s = State();
  // Use works on a copy, so a refusal leaves the component's fields and the stored values as they
  // were.
  if (!s.Use(WallClock::CurrentTime(), Duration(), maxEnergy)) {
    Log::Info(kInsufficient);
    return;
  }
  Take(s);
  UpdateEnergy();
  Save();
  if (!isRestoring) StartRestoring();
}

void Energy::AddEnergy() { AddEnergy(static_cast<int>(currentEnergy) + 1); }

// The argument is the new total, not an amount to add: 12 with a maximum of 10 gives 10. The due
// time stays as it is, so a granted unit does not disturb the running countdown.
void Energy::AddEnergy(int temp) {
  if (currentEnergy >= static_cast<float>(maxEnergy)) {
    Log::Info(kFull);
    return;
  }
  currentEnergy = static_cast<float>(std::min(temp, maxEnergy));
  UpdateEnergy();
  UpdateEnergyTimer();
  Save();
}

void Energy::StartRestoring() {
  if (currentEnergy >= static_cast<float>(maxEnergy)) {
    UpdateEnergyTimer();
    return;
  }
  m_Restoring = StartCoroutine(RestoreEnergy(), "RestoreEnergy");
}

Task Energy::RestoreEnergy() {
  UpdateEnergyTimer();
  isRestoring = true;
  while (currentEnergy < static_cast<float>(maxEnergy)) {
    EnergyState s = State();
    if (s.Refill(WallClock::CurrentTime(), Duration(), maxEnergy) > 0) {
      Take(s);
      UpdateEnergy();
      // Saves only when a unit was gained; otherwise the store would be written every frame.
      Save();
    }
    UpdateEnergyTimer();
    co_await NextFrame{};
  }
  UpdateEnergyTimer();
  isRestoring = false;
}

std::string Energy::TimerText(float current, int maxEnergy, std::chrono::seconds left) {
  if (current >= static_cast<float>(maxEnergy)) return kEnergyFullText;
  // A due time that has already passed shows as "00:0", not as a negative time.
  const long long total = std::max<long long>(0, left.count());
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%lld", (total / 60) % 60, total % 60);
  return buf;
}

void Energy::UpdateEnergy() {
  // The text drops the fraction but the bar keeps it: 5.5 of 10 reads "5/10" with the bar at 0.55.
  if (energyText) energyText->SetText(std::to_string(static_cast<int>(currentEnergy)) + "/" + std::to_string(maxEnergy));
  if (energyBarImg) energyBarImg->SetFillAmount(currentEnergy / static_cast<float>(maxEnergy));
}

void Energy::UpdateEnergyTimer() {
  if (!timerText) return;
  const auto left = std::chrono::duration_cast<std::chrono::seconds>(nextEnergyTime - WallClock::CurrentTime());
  const bool full = currentEnergy >= static_cast<float>(maxEnergy);
  // The text changes once a second; building it every frame would be wasted work.
  const long long key = full ? -2 : std::max<long long>(0, left.count());
  // Keys are seconds from 0 up, or -2 for full. The starting value of -1 matches neither, so the
  // first call sets the text.
  if (key == m_ShownSeconds) return;
  m_ShownSeconds = key;
  timerText->SetText(TimerText(currentEnergy, maxEnergy, left));
}

}  // namespace Thornvale
