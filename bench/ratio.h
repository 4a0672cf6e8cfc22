#pragma once
// Runs the registered benchmarks and, for every benchmark named "<case>/baseline" and its partner
// "<case>/<anything>", prints how many times slower the partner is than the baseline measured in
// the same run. Use THORNVALE_BENCH_MAIN() in place of BENCHMARK_MAIN(). The ratio is of CPU
// time, or of wall-clock time for benchmarks labelled "wall clock" (state.SetLabel) or timed by
// hand (UseManualTime): what waits on the disk costs the player time without costing the CPU.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace Thornvale::Bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      // Benchmarks that use the real clock (work spread over threads, waits on the disk) compare by it.
      const std::string name = r.benchmark_name();
      const bool wall = r.report_label == "wall clock" || name.find("/real_time") != std::string::npos ||
                        name.find("/manual_time") != std::string::npos;
      m_Times[CaseName(name)] = wall ? r.GetAdjustedRealTime() : r.GetAdjustedCPUTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (auto& [name, time] : m_Times) {
      size_t slash = name.rfind('/');
      if (slash == std::string::npos) continue;
      std::string group = name.substr(0, slash), label = name.substr(slash + 1);
      if (label == "baseline") continue;
      auto base = m_Times.find(group + "/baseline");
      if (base == m_Times.end() || base->second <= 0) continue;
      std::printf("ratio %-50s %8.2fx the baseline\n", name.c_str(), time / base->second);
    }
  }

 private:
  // The name as registered: without the run settings Google Benchmark appends to it.
  static std::string CaseName(std::string name) {
    for (const char* suffix : {"/iterations:", "/min_time:", "/repeats:", "/threads:", "/real_time", "/manual_time"}) {
      size_t at = name.find(suffix);
      if (at != std::string::npos) name.erase(at);
    }
    return name;
  }
  std::map<std::string, double> m_Times;
};

}  // namespace Thornvale::Bench

#define THORNVALE_BENCH_MAIN()                                            \
  int main(int argc, char** argv) {                                       \
    benchmark::Initialize(&argc, argv);                                   \
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;     \
    Thornvale::Bench::RatioReporter reporter;                             \
    benchmark::RunSpecifiedBenchmarks(&reporter);                         \
    benchmark::Shutdown();                                                \
    return 0;                                                             \
  }
