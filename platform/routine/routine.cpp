#include "platform/routine/routine.h"

#include <exception>
#include <new>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace engine {

namespace {

// Coroutine frames by size class (64-byte steps up to 4 KiB); larger frames
// go straight to the heap. A class that runs dry gets a slab of blocks
// aligned to cache lines, so a small frame sits on one line and the frames
// of routines started together lie side by side. Blocks are kept for reuse,
// never returned. Under AddressSanitizer every frame comes from the heap, so
// a stale frame is caught.
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 64;
constexpr std::size_t kSlabBytes = 16 * 1024;

struct FramePool {
  std::vector<void*> free[kClasses];
  std::vector<void*> slabs;
  ~FramePool() {
    for (void* slab : slabs) ::operator delete(slab, std::align_val_t{kGranule});
  }
  void Grow(std::size_t c) {
    const std::size_t block = c * kGranule;
    const std::size_t count = kSlabBytes / block > 0 ? kSlabBytes / block : 1;
    auto* slab = static_cast<char*>(::operator new(count * block, std::align_val_t{kGranule}));
    slabs.push_back(slab);
    // Handed out from the back: the lowest address first.
    for (std::size_t i = count; i-- > 0;) free[c].push_back(slab + i * block);
  }
};

FramePool& Pool() {
  static FramePool pool;
  return pool;
}

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule; }

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;
#else
constexpr bool kPoolFrames = true;
#endif

void* Routine::promise_type::operator new(std::size_t size) {
  if (!kPoolFrames) return ::operator new(size);
  std::size_t c = ClassOf(size);
  if (c >= kClasses) return ::operator new(size);
  FramePool& pool = Pool();
  auto& list = pool.free[c];
  if (list.empty()) pool.Grow(c);
  void* p = list.back();
  list.pop_back();
  return p;
}

void Routine::promise_type::operator delete(void* p, std::size_t size) {
  if (!kPoolFrames) {
    ::operator delete(p);
    return;
  }
  std::size_t c = ClassOf(size);
  if (c >= kClasses) {
    ::operator delete(p);
    return;
  }
  Pool().free[c].push_back(p);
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
