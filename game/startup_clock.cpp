#include "game/startup_clock.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/text/format.h"

namespace Thornvale::StartupClock {
namespace {

using Clock = std::chrono::steady_clock;

struct Stage {
  std::string name;
  Clock::time_point end;
};

struct State {
  Clock::time_point begin = Clock::now();
  std::vector<Stage> stages;
};

State& Get() {
  static State s;
  return s;
}

double Ms(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double, std::milli>(to - from).count(); }

// Last in the frame, so its end of frame is the whole first frame's.
class FirstFrameReport final : public EngineSystem {
 public:
  void EndFrame() override {
    if (m_Done) return;
    m_Done = true;
    Mark("first frame");
    const State& s = Get();
    std::string line = Format("First frame after {0:F1} ms:", Ms(s.begin, s.stages.back().end));
    Clock::time_point from = s.begin;
    for (size_t i = 0; i < s.stages.size(); ++i) {
      line += Format("{0} {1} {2:F1}", i ? "," : "", s.stages[i].name, Ms(from, s.stages[i].end));
      from = s.stages[i].end;
    }
    Log::Debug(line);
    // Whoever waits for this line (the start-up benchmark) reads it now, not when the run ends.
    std::fflush(stdout);
  }

 private:
  bool m_Done = false;
};

}  // namespace

void Begin() {
  Get().begin = Clock::now();
  Get().stages.clear();
}

void Mark(std::string_view name) { Get().stages.push_back({std::string(name), Clock::now()}); }

void ReportAfterFirstFrame(Engine& engine) { engine.AddSystem(std::make_unique<FirstFrameReport>()); }

}  // namespace Thornvale::StartupClock
