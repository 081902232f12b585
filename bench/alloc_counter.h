#pragma once
// Counts heap allocations of the whole program, for benchmarks that report
// allocations per frame. Include in exactly one translation unit per program.
//
// To find what allocates, a program may also keep the call stack of each
// allocation: RecordStacks(true) keeps up to kMaxStacks of them (the
// return addresses only, into fixed storage, so recording allocates
// nothing), Stacks() reads them, ClearStacks() starts over. Main thread only.

#include <execinfo.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<long long> g_allocations{0};
inline long long Allocations() { return g_allocations.load(std::memory_order_relaxed); }

struct AllocationStack {
  static constexpr int kDepth = 24;
  int depth = 0;
  void* frames[kDepth];
};
inline constexpr int kMaxStacks = 256;
inline AllocationStack g_stacks[kMaxStacks];
inline int g_stackCount = 0;
inline bool g_recordStacks = false;
inline bool g_inRecord = false;

inline void RecordStacks(bool on) {
  if (on && !g_inRecord) {
    // The first backtrace loads the unwinder, which allocates: not while recording.
    g_inRecord = true;
    void* warm[2];
    backtrace(warm, 2);
    g_inRecord = false;
  }
  g_recordStacks = on;
}
inline void ClearStacks() { g_stackCount = 0; }
inline int StackCount() { return g_stackCount < kMaxStacks ? g_stackCount : kMaxStacks; }
inline const AllocationStack& Stack(int i) { return g_stacks[i]; }
inline void RecordStack() {
  if (!g_recordStacks || g_inRecord) return;
  if (g_stackCount >= kMaxStacks) {
    ++g_stackCount;
    return;
  }
  g_inRecord = true;
  AllocationStack& s = g_stacks[g_stackCount++];
  s.depth = backtrace(s.frames, AllocationStack::kDepth);
  g_inRecord = false;
}
}  // namespace bench

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (bench::g_recordStacks) bench::RecordStack();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, std::align_val_t align) {
  bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (bench::g_recordStacks) bench::RecordStack();
  const std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
