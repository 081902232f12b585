/*
 * Replaces the global allocation operators so that each passes through Count before it takes
 * memory from malloc or aligned_alloc. Count raises a process-wide total and, while recording is
 * on, has RecordStack save the caller's stack in a static array. A caller turns recording on, runs
 * the code of interest, turns it off, then prints or clears, which both start the array afresh.
 */
#include "app/heap_counter.h"

#include <unistd.h>

// The browser build has no unwinder: stacks are counted there, not kept.
#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define QUORVEL_HAS_BACKTRACE 1
#else
#define QUORVEL_HAS_BACKTRACE 0
#endif

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace app {
namespace {
// Constant-initialised, so allocations made by static constructors before main are counted too.
std::atomic<std::int64_t> g_allocations{0};

struct Stack {
  static constexpr int kDepth = 24;
  int depth = 0;
  void* frames[kDepth];
};
constexpr int kMaxStacks = 256;
Stack g_stacks[kMaxStacks];
int g_stackCount = 0;  // may pass kMaxStacks: the stacks beyond are counted, not kept
bool g_record = false;
// Set while a backtrace runs: an allocation made inside it comes back through operator new and
// would otherwise recurse into RecordStack.
bool g_inRecord = false;

void RecordStack() {
  if (g_inRecord) return;
  if (g_stackCount < kMaxStacks) {
    g_inRecord = true;
    Stack& s = g_stacks[g_stackCount];
#if QUORVEL_HAS_BACKTRACE
    s.depth = backtrace(s.frames, Stack::kDepth);
#else
    s.depth = 0;
#endif
    g_inRecord = false;
  }
  ++g_stackCount;
}

void Count() {
  // Relaxed order is enough, because the total publishes no other data.
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (g_record) RecordStack();
}
}  // namespace

std::int64_t HeapAllocations() { return g_allocations.load(std::memory_order_relaxed); }

void RecordAllocationStacks(bool on) {
  if (on && !g_inRecord) {
    // The first backtrace loads the unwinder, which allocates: not while recording.
#if QUORVEL_HAS_BACKTRACE
    g_inRecord = true;
    void* warm[2];
    backtrace(warm, 2);
    g_inRecord = false;
#endif
  }
  g_record = on;
}

void PrintAllocationStacks(int fd) {
  const int kept = g_stackCount < kMaxStacks ? g_stackCount : kMaxStacks;
  for (int i = 0; i < kept; ++i) {
    dprintf(fd, "  allocation %d:\n", i + 1);
#if QUORVEL_HAS_BACKTRACE
    backtrace_symbols_fd(g_stacks[i].frames, g_stacks[i].depth, fd);
#endif
  }
  // With 300 allocations recorded, 256 stacks are printed and this line reports the other 44.
  if (g_stackCount > kept) dprintf(fd, "  (%d more allocations not kept)\n", g_stackCount - kept);
  g_stackCount = 0;
}

void ClearAllocationStacks() { g_stackCount = 0; }

}  // namespace app

void* operator new(std::size_t size) {
  app::Count();
  // malloc(0) may return null, which would look like exhausted memory, so an empty request asks
  // for one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Forwards to the scalar form, which does the counting; a Count here would count the allocation
// twice.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  app::Count();
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t align) {
  app::Count();
  const std::size_t a = static_cast<std::size_t>(align);
  // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 100 bytes
  // at alignment 64 become 128.
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
// Memory from malloc and from aligned_alloc is released by the same free, so the delete forms need
// not know which operator new made it.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
