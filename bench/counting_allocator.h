#pragma once
// Counts the heap allocations of the benchmark program that includes this header, so a case can
// report allocations per frame. It replaces the global operators new and delete: include it in
// exactly one file of a program.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace BenchAllocations {
inline std::atomic<long long> g_Count{0};
inline long long Count() { return g_Count.load(std::memory_order_relaxed); }
}  // namespace BenchAllocations

// The replaced operators pair malloc with free themselves; the compiler, seeing the standard
// names inlined, takes them for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  BenchAllocations::g_Count.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
