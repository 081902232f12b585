#include "platform/routine/routine.h"

#include <exception>
#include <new>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace engine {

namespace {

// Coroutine frames by size class (64-byte steps up to 4 KiB); larger frames
// go straight to the heap. Blocks are kept for reuse, never returned. Under
// AddressSanitizer every frame comes from the heap, so a stale frame is caught.
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 64;

struct FramePool {
  std::vector<void*> free[kClasses];
  ~FramePool() {
    for (auto& list : free)
      for (void* p : list) ::operator delete(p);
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
  auto& list = Pool().free[c];
  if (!list.empty()) {
    void* p = list.back();
    list.pop_back();
    return p;
  }
  return ::operator new(c * kGranule);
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

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitInstruction w) {
  switch (w.kind) {
    case WaitKind::Until:
    case WaitKind::While: return WaitFor(w.kind, std::move(w.predicate));
    case WaitKind::None:
    case WaitKind::Nested: return {true};
    default: return Wait(w.kind, w.seconds);
  }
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
    if (p.predicate) p.predicate = nullptr;
    root.resume();
    if (root.done()) return nullptr;
    if (p.waitKind != WaitKind::Nested) return &p;
    if (promise_type* w = Step(p.nested)) return w;
    p.nested.destroy();
    p.nested = {};
  }
}

bool Routine::MoveNext() {
  _current = Step(_handle);
  return _current != nullptr;
}

WaitInstruction Routine::TakeCurrent() {
  WaitInstruction w;
  if (!_current || Done()) return w;
  w.kind = _current->waitKind;
  w.seconds = _current->waitSeconds;
  w.predicate = std::move(_current->predicate);
  _current->predicate = nullptr;
  _current->waitKind = WaitKind::None;
  return w;
}

}  // namespace engine
