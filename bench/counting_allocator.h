#pragma once
// Counts the heap allocations of the benchmark program that includes this header, so a case can
// report allocations per frame. It replaces the global operators new and delete: include it in
// exactly one file of a program.
//
// To find where a measured window allocates, run the program with THORNVALE_BENCH_ALLOC_TRACE=1:
// every allocation while a BenchAllocations::TraceScope lives prints its call stack to
// the standard error (names need the program linked with -rdynamic, as the benchmarks are; pipe
// through c++filt).
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace BenchAllocations {
inline std::atomic<long long> g_Count{0};
inline std::atomic<bool> g_Tracing{false};
inline long long Count() { return g_Count.load(std::memory_order_relaxed); }

inline void TraceHere() {
  // The stack walk itself may allocate the first time; that one is not the window's.
  thread_local bool inside = false;
  if (inside) return;
  inside = true;
  void* frames[32];
  const int n = backtrace(frames, 32);
  static const char kRule[] = "==== allocation\n";
  if (write(STDERR_FILENO, kRule, sizeof kRule - 1) < 0) {}
  backtrace_symbols_fd(frames, n, STDERR_FILENO);
  inside = false;
}

// While alive, and when THORNVALE_BENCH_ALLOC_TRACE=1, every allocation prints its call stack.
class TraceScope {
 public:
  TraceScope() {
    if (const char* trace = std::getenv("THORNVALE_BENCH_ALLOC_TRACE"); trace && *trace == '1') {
      void* warm[1];
      backtrace(warm, 1);
      g_Tracing.store(true);
    }
  }
  ~TraceScope() { g_Tracing.store(false); }
  TraceScope(const TraceScope&) = delete;
  TraceScope& operator=(const TraceScope&) = delete;
};
}  // namespace BenchAllocations

// The replaced operators pair malloc with free themselves; the compiler, seeing the standard
// names inlined, takes them for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  BenchAllocations::g_Count.fetch_add(1, std::memory_order_relaxed);
  if (BenchAllocations::g_Tracing.load(std::memory_order_relaxed)) BenchAllocations::TraceHere();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
