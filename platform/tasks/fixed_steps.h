#pragma once
// Steps of a fixed length of game time for a task, counted by an accumulator: a wait of 0.1 s
// ends at the first frame past it, so waiting 0.1 s again from there drops the overshoot every
// time (at 60 frames a second each step took 7 frames, 0.117 s: 17% slow). Here the next step
// is due a whole interval after the last one was due, and a frame that passed several runs them
// all.
//
//   FixedSteps steps(0.1f);
//   while (burning) {
//     co_await steps.Wait();
//     for (int n = steps.Due(); n > 0; --n) { ...one step... }
//   }
#include <algorithm>

#include "platform/tasks/task.h"
#include "platform/time/time.h"

namespace Thornvale {

class FixedSteps {
 public:
  // The first step is due one interval from now.
  explicit FixedSteps(float interval) : m_Interval(std::max(interval, 1e-4f)), m_Next(Time::timeAsDouble() + m_Interval) {}

  // Waits until the next step is due.
  WaitForSeconds Wait() const { return {static_cast<float>(std::max(0.0, m_Next - Time::timeAsDouble()))}; }
  // The steps due by now, counted off. A long stall runs at most kMostAtOnce in one frame; the
  // rest follow in the next frames.
  int Due() {
    int n = 0;
    for (const double now = Time::timeAsDouble(); now >= m_Next && n < kMostAtOnce; ++n) m_Next += m_Interval;
    return n;
  }
  float interval() const { return m_Interval; }

  static constexpr int kMostAtOnce = 10;

 private:
  float m_Interval;
  double m_Next;
};

}  // namespace Thornvale
