#pragma once
// The calendar time the economy counts with (energy refills, the reward box's wait, the daily
// calendar). It is an interface so tests move time by hand instead of waiting, and so a run can
// be played with the clock set ahead (`--clock-offset`).
#include <chrono>

namespace Thornvale {

using WallTime = std::chrono::system_clock::time_point;

class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual WallTime Now() const = 0;

  // The clock the game reads: the system's, moved by the offset, unless a test set its own.
  static WallTime CurrentTime();
  // Not owned; nullptr goes back to the system clock.
  static void SetCurrent(const WallClock* clock) { s_Current = clock; }
  static void SetOffset(std::chrono::seconds offset) { s_Offset = offset; }
  static std::chrono::seconds offset() { return s_Offset; }

 private:
  static inline const WallClock* s_Current = nullptr;
  static inline std::chrono::seconds s_Offset{0};
};

// A clock that only moves when told to.
class ManualClock final : public WallClock {
 public:
  explicit ManualClock(WallTime start) : m_Now(start) {}
  WallTime Now() const override { return m_Now; }
  void Set(WallTime t) { m_Now = t; }
  void Advance(std::chrono::seconds s) { m_Now += s; }

 private:
  WallTime m_Now;
};

}  // namespace Thornvale
