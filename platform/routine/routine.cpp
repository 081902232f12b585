#include "platform/routine/routine.h"

#include <exception>
#include <new>
#include <string>

#include "platform/core/block_pool.h"
#include "platform/core/log.h"

namespace engine {

namespace {

// Coroutine frames by size class (64-byte steps up to 4 KiB), carved from
// shared chunks aligned to cache lines (platform/core/block_pool.h): a small
// frame sits on one line, the frames of routines started together lie side
// by side, and a class used for the first time mid-level takes room from
// the current chunk instead of allocating. Larger frames go straight to the
// heap. Blocks are kept for reuse, never returned. Under AddressSanitizer
// every frame comes from the heap, so a stale frame is caught.
constexpr std::size_t kGranule = 64;
constexpr std::size_t kMaxPooled = 4096;
constexpr std::size_t kChunkBytes = 64 * 1024;

BlockPool& Pool() {
  static BlockPool* pool = new BlockPool(kGranule, kMaxPooled, kChunkBytes);  // outlives every static routine
  return *pool;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;
#else
constexpr bool kPoolFrames = true;
#endif

void* Routine::promise_type::operator new(std::size_t size) {
  if (!kPoolFrames || size > kMaxPooled) return ::operator new(size);
  return Pool().Take(size);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) {
  if (!kPoolFrames || size > kMaxPooled) {
    ::operator delete(p);
    return;
  }
  Pool().Give(p, size);
}

Routine::promise_type::~promise_type() {
  if (nested) nested.destroy();
}

void Routine::promise_type::unhandled_exception() noexcept {
  std::string what = "unknown exception";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  Debug::LogException("Routine: unhandled exception, the routine ends: " + what);
}

Routine::promise_type::PredicateSuspend Routine::promise_type::await_transform(WaitInstruction w) {
  switch (w.kind) {
    case WaitKind::Until:
    case WaitKind::While: return WaitFor(w.kind, std::move(w.predicate));
    case WaitKind::None:
    case WaitKind::Nested: return {{}, this, true};
    case WaitKind::Seconds:
    case WaitKind::RealtimeSeconds: Wait(w.kind, w.seconds); break;
    default: Wait(w.kind); break;
  }
  return {{}, this, false};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(Routine&& nestedRoutine) {
  Handle h = nestedRoutine.Release();
  if (!h || h.done()) {
    if (h) h.destroy();
    return {true};
  }
  nested = h;
  waitKind = WaitKind::Nested;
  return {};
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (_handle) _handle.destroy();
    _handle = std::exchange(other._handle, {});
    _current = std::exchange(other._current, nullptr);
  }
  return *this;
}

Routine::~Routine() {
  if (_handle) _handle.destroy();
}

Routine::promise_type* Routine::StepNested(Handle root) {
  if (!root || root.done()) return nullptr;
  promise_type& p = root.promise();
  if (p.nested) {
    if (promise_type* w = Step(p.nested)) return w;
    p.nested.destroy();
    p.nested = {};
  }
  for (;;) {
    p.waitKind = WaitKind::None;
    root.resume();
    if (root.done()) return nullptr;
    if (p.waitKind != WaitKind::Nested) return &p;
    if (promise_type* w = Step(p.nested)) return w;
    p.nested.destroy();
    p.nested = {};
  }
}

bool Routine::MoveNext() {
  _current = Done() ? nullptr : Step(_handle);
  return _current != nullptr;
}

WaitInstruction Routine::TakeCurrent() {
  WaitInstruction w;
  if (!_current || Done()) return w;
  w.kind = _current->waitKind;
  switch (w.kind) {
    case WaitKind::Seconds:
    case WaitKind::RealtimeSeconds: w.seconds = _current->waitSeconds; break;
    case WaitKind::Until:
    case WaitKind::While:
      if (_current->predicate) w.predicate = std::move(*_current->predicate);
      break;
    default: break;
  }
  _current->predicate = nullptr;
  _current->waitKind = WaitKind::None;
  return w;
}

}  // namespace engine
