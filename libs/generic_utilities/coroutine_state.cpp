#include "libs/generic_utilities/coroutine_state.h"

#include <utility>

#include "platform/routine/routine_scheduler.h"

namespace Quorvel::Utility::GenericUtilities {

namespace {

// Lives in the wrapper's frame: however the wrapper goes (it ends, or the
// engine drops it with its host), the state stops reading as running and
// the wrapped routine's frame goes with it.
template <class S>
struct WrapperGuard {
  S* state;
  ~WrapperGuard() {
    state->running = false;
    state->coroutine = engine::Routine{};
  }
};

}  // namespace

CoroutineState::CoroutineState(engine::Component& coroutineObject, engine::Routine coroutine)
    : _shared(std::make_shared<Shared>()) {
  _shared->coroutine = std::move(coroutine);
  _shared->running = true;
  const engine::RoutineHandle handle = engine::StartRoutine(coroutineObject, Wrapper(_shared));
  // Not running after the call: it ended inside it, or the host refused it.
  if (!handle.IsRunning()) _shared->running = false;
}

engine::Routine CoroutineState::Wrapper(std::shared_ptr<Shared> state) {
  WrapperGuard<Shared> guard{state.get()};
  while (state->running) {
    if (state->paused) {
      co_await engine::NextFrame{};
      continue;
    }
    if (state->coroutine && state->coroutine.MoveNext())
      co_await state->coroutine.TakeCurrent();
    else
      state->running = false;
  }
  // Taken out first: the callback may attach another one.
  std::function<void()> finished = std::exchange(state->onFinished, nullptr);
  if (finished) finished();
}

void CoroutineState::Pause() {
  if (_shared) _shared->paused = true;
}

void CoroutineState::Resume() {
  if (_shared) _shared->paused = false;
}

void CoroutineState::Stop() {
  if (!_shared) return;
  _shared->stopped = true;
  _shared->running = false;
}

CoroutineState& CoroutineState::OnComplete(std::function<void()> onFinishedCallback) {
  if (_shared) _shared->onFinished = std::move(onFinishedCallback);
  return *this;
}

}  // namespace Quorvel::Utility::GenericUtilities
