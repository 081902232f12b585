#include "platform/routine/routine_scheduler.h"

#include <string>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace engine {

namespace {
std::uint32_t g_nextSerial = 0;
RoutineScheduler* g_instance = nullptr;
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

RoutineScheduler::RoutineScheduler(World& world) : _world(world), _serial(++g_nextSerial) {
  g_instance = this;
  _hooks[0] = world.AddHook(frame_slot::kFixedRoutines, [this] { RunList(_fixedWaits, _fixedScratch); });
  _hooks[1] = world.AddHook(frame_slot::kRoutines, [this] { RunFrameWaits(); });
  _hooks[2] = world.AddHook(frame_slot::kEndOfFrameRoutines, [this] { RunList(_endWaits, _endScratch); });
}

RoutineScheduler::~RoutineScheduler() {
  if (g_instance == this) g_instance = nullptr;
  for (int id : _hooks) _world.RemoveHook(id);
  // Frames may run destructors that call back in: take each root out first.
  for (std::size_t i = 0; i < _tasks.size(); ++i) {
    Routine::Handle root = std::exchange(_tasks[i].root, {});
    _tasks[i].state = State::Free;
    if (root) root.destroy();
  }
}

RoutineScheduler* RoutineScheduler::Instance() { return g_instance; }

RoutineHandle RoutineScheduler::HandleOf(std::uint32_t index) const {
  return RoutineHandle(index, _tasks[index].generation, _serial);
}

const RoutineScheduler::Task* RoutineScheduler::Find(const RoutineHandle& handle) const {
  if (handle._serial != _serial || handle._generation == 0 || handle._index >= _tasks.size()) return nullptr;
  const Task& t = _tasks[handle._index];
  return t.generation == handle._generation && t.state != State::Free ? &t : nullptr;
}

bool RoutineScheduler::HostActive(ObjectId host) const {
  Object* o = Object::Find(host);
  return o && static_cast<Component*>(o)->gameObject().activeInHierarchy();
}

RoutineHandle RoutineScheduler::Start(Component& host, Routine routine) {
  if (!routine || routine.Done()) {
    Debug::LogError("StartRoutine: the routine is empty or has already ended; nothing was started");
    return {};
  }
  if (!HostActive(host.GetInstanceId())) {
    Debug::LogError("StartRoutine: host '" + host.name() +
                    "' is not active in the hierarchy; the routine was not started");
    return {};
  }
  std::uint32_t index;
  if (!_free.empty()) {
    index = _free.back();
    _free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(_tasks.size());
    _tasks.emplace_back();
  }
  Task& t = _tasks[index];
  t.state = State::Running;
  t.host = host.GetInstanceId();
  t.root = routine.Release();
  t.wait = nullptr;
  t.kind = WaitKind::None;
  ++_running;
  RoutineHandle handle = HandleOf(index);
  Resume(index);
  return handle;
}

bool RoutineScheduler::IsRunning(const RoutineHandle& handle) const {
  const Task* t = Find(handle);
  return t && t->state != State::Stopping;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  if (!Find(handle)) return;
  Task& t = _tasks[handle._index];
  if (t.state == State::Running)
    t.state = State::Stopping;  // inside its own step: ends at its next wait
  else if (t.state == State::Waiting)
    Finish(handle._index);
}

int RoutineScheduler::StopAll(const Component& host) {
  const ObjectId id = host.GetInstanceId();
  int n = 0;
  for (std::uint32_t i = 0; i < _tasks.size(); ++i) {
    const Task& t = _tasks[i];
    if (t.state == State::Free || t.state == State::Stopping || !(t.host == id)) continue;
    Stop(HandleOf(i));
    ++n;
  }
  return n;
}

void RoutineScheduler::Finish(std::uint32_t index) {
  Task& t = _tasks[index];
  Routine::Handle root = std::exchange(t.root, {});
  t.state = State::Free;
  t.wait = nullptr;
  if (++t.generation == 0) t.generation = 1;
  --_running;
  // Destroying the frame runs its locals' destructors, which may start
  // routines: the slot is offered for reuse only afterwards.
  if (root) root.destroy();
  _free.push_back(index);
}

void RoutineScheduler::Resume(std::uint32_t index) {
  _tasks[index].state = State::Running;
  Routine::promise_type* wait = Routine::Step(_tasks[index].root);  // may start or stop routines
  Task& t = _tasks[index];
  if (!wait || t.state == State::Stopping) {  // a host that died meanwhile is seen at the next resume
    Finish(index);
    return;
  }
  t.state = State::Waiting;
  t.wait = wait;
  File(index);
}

void RoutineScheduler::File(std::uint32_t index) {
  Task& t = _tasks[index];
  const World::Clock& clock = _world.clock;
  const Entry entry{index, t.generation};
  t.kind = t.wait->waitKind;
  t.issuedFrame = clock.frameCount;
  switch (t.kind) {
    case WaitKind::FixedUpdate: _fixedWaits.push_back(entry); return;
    case WaitKind::EndOfFrame: _endWaits.push_back(entry); return;
    case WaitKind::Seconds: t.wakeTime = clock.time + t.wait->waitSeconds; break;
    case WaitKind::RealtimeSeconds: t.wakeTime = clock.unscaledTime + t.wait->waitSeconds; break;
    case WaitKind::NextFrame:
    case WaitKind::Until:
    case WaitKind::While: break;
    case WaitKind::None:
    case WaitKind::Nested: t.kind = WaitKind::NextFrame; break;  // not reached: Step returns plain waits
  }
  _frameWaits.push_back(entry);
}

void RoutineScheduler::RunFrameWaits() {
  if (_frameWaits.empty()) return;
  const World::Clock& clock = _world.clock;
  const int frame = clock.frameCount;
  _frameScratch.swap(_frameWaits);  // waits begun from here on go to the next frame
  for (std::size_t i = 0; i < _frameScratch.size(); ++i) {
    const Entry e = _frameScratch[i];
    Task* t = &_tasks[e.index];
    if (t->generation != e.generation || t->state != State::Waiting) continue;
    if (!HostActive(t->host)) {
      Finish(e.index);
      continue;
    }
    bool ready = t->issuedFrame < frame;
    if (ready) {
      switch (t->kind) {
        case WaitKind::Seconds: ready = clock.time + kTimeEpsilon >= t->wakeTime; break;
        case WaitKind::RealtimeSeconds: ready = clock.unscaledTime + kTimeEpsilon >= t->wakeTime; break;
        case WaitKind::Until:
        case WaitKind::While: {
          bool holds = t->wait->predicate ? t->wait->predicate() : t->kind == WaitKind::Until;
          ready = t->kind == WaitKind::Until ? holds : !holds;
          t = &_tasks[e.index];  // the predicate may have started routines
          if (t->generation != e.generation || t->state != State::Waiting) continue;
          break;
        }
        default: break;
      }
    }
    if (!ready) {
      _frameWaits.push_back(e);
      continue;
    }
    // Resume, inline for the common case of a routine that waits a frame again.
    t->state = State::Running;
    Routine::promise_type* wait = Routine::Step(t->root);  // may start or stop routines
    t = &_tasks[e.index];
    if (!wait || t->state == State::Stopping) {
      Finish(e.index);
      continue;
    }
    t->state = State::Waiting;
    t->wait = wait;
    if (wait->waitKind == WaitKind::NextFrame) {
      t->kind = WaitKind::NextFrame;
      t->issuedFrame = frame;
      _frameWaits.push_back(e);
    } else {
      File(e.index);
    }
  }
  _frameScratch.clear();
}

void RoutineScheduler::RunList(std::vector<Entry>& list, std::vector<Entry>& scratch) {
  if (list.empty()) return;
  scratch.swap(list);
  for (std::size_t i = 0; i < scratch.size(); ++i) {
    const Entry e = scratch[i];
    const Task& t = _tasks[e.index];
    if (t.generation != e.generation || t.state != State::Waiting) continue;
    if (!HostActive(t.host)) {
      Finish(e.index);
      continue;
    }
    Resume(e.index);
  }
  scratch.clear();
}

// --- Handles and shorthands -----------------------------------------------------

bool RoutineHandle::IsRunning() const {
  RoutineScheduler* s = RoutineScheduler::Instance();
  return s && s->IsRunning(*this);
}

void RoutineHandle::Stop() const {
  if (RoutineScheduler* s = RoutineScheduler::Instance()) s->Stop(*this);
}

RoutineHandle StartRoutine(Component& host, Routine routine) {
  return World::Current().GetService<RoutineScheduler>().Start(host, std::move(routine));
}

void StopRoutine(const RoutineHandle& handle) { handle.Stop(); }

int StopAllRoutines(const Component& host) {
  RoutineScheduler* s = RoutineScheduler::Instance();
  return s ? s->StopAll(host) : 0;
}

}  // namespace engine
