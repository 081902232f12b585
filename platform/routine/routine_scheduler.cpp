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
constexpr std::size_t kPrefetch = 8;  // wait list entries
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
  return RoutineHandle(index, _generations[index], _serial);
}

bool RoutineScheduler::Live(const RoutineHandle& handle) const {
  if (handle._serial != _serial || handle._generation == 0 || handle._index >= _tasks.size()) return false;
  return _generations[handle._index] == handle._generation && _tasks[handle._index].state != State::Free;
}

bool RoutineScheduler::HostActive(ObjectId host) const {
  Object* o = Object::Find(host);
  return o && static_cast<Component*>(o)->gameObject().activeInHierarchy();
}

bool RoutineScheduler::HostStillActive(Entry& e) const {
  const std::uint64_t now = Object::LifetimeEpoch();
  if (e.hostEpoch == now) return true;  // nothing died or left the hierarchy since it was seen active
  if (!HostActive(_tasks[e.index].host)) return false;
  e.hostEpoch = now;
  return true;
}

bool RoutineScheduler::IsStepping(std::uint32_t index) const {
  for (const Running* r = _stepping; r; r = r->outer)
    if (r->index == index) return true;
  return false;
}

RoutineHandle RoutineScheduler::Start(Component& host, Routine routine) {
  if (!routine || routine.Done()) {
    Debug::LogError("StartRoutine: the routine is empty or has already ended; nothing was started");
    return {};
  }
  const std::uint64_t epoch = Object::LifetimeEpoch();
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
    _generations.push_back(1);
  }
  Task& t = _tasks[index];
  t.state = State::Live;
  t.host = host.GetInstanceId();
  t.root = routine.Release();
  t.wait = nullptr;
  ++_running;
  const RoutineHandle handle = HandleOf(index);
  Entry e{t.root, epoch, index, _generations[index], _world.clock.frameCount, WaitKind::None};
  Resume(e);
  return handle;
}

bool RoutineScheduler::IsRunning(const RoutineHandle& handle) const {
  return Live(handle) && _tasks[handle._index].state != State::Stopping;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  if (!Live(handle)) return;
  Task& t = _tasks[handle._index];
  if (t.state == State::Stopping) return;
  if (IsStepping(handle._index)) {
    t.state = State::Stopping;  // inside its own step: ends at its next wait
    ++_stopRequests;
  } else {
    Finish(handle._index);
  }
}

int RoutineScheduler::StopAll(const Component& host) {
  const ObjectId id = host.GetInstanceId();
  int n = 0;
  for (std::uint32_t i = 0; i < _tasks.size(); ++i) {
    const Task& t = _tasks[i];
    if (t.state != State::Live || !(t.host == id)) continue;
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
  if (++_generations[index] == 0) _generations[index] = 1;
  --_running;
  // Destroying the frame runs its locals' destructors, which may start
  // routines: the slot is offered for reuse only afterwards.
  if (root) root.destroy();
  _free.push_back(index);
}

Routine::promise_type* RoutineScheduler::Step(const Entry& e) {
  const Running self{e.index, _stepping};
  _stepping = &self;
  const std::uint64_t stops = _stopRequests;
  Routine::promise_type* wait = Routine::Step(e.root);  // may start or stop routines
  _stepping = self.outer;
  // A host that died meanwhile is seen at the next resume.
  if (wait && stops != _stopRequests && _tasks[e.index].state == State::Stopping) wait = nullptr;
  return wait;
}

bool RoutineScheduler::Resume(Entry& e) {
  Routine::promise_type* wait = Step(e);
  if (!wait) {
    Finish(e.index);
    return false;
  }
  File(e, *wait);
  return true;
}

void RoutineScheduler::File(const Entry& e, Routine::promise_type& wait) {
  const World::Clock& clock = _world.clock;
  Entry next = e;
  next.kind = wait.waitKind;
  next.issuedFrame = clock.frameCount;
  switch (next.kind) {
    case WaitKind::FixedUpdate: _fixedWaits.push_back(next); return;
    case WaitKind::EndOfFrame: _endWaits.push_back(next); return;
    case WaitKind::Seconds:
      _tasks[e.index].wakeTime = clock.time + wait.waitSeconds;
      _tasks[e.index].wait = &wait;
      break;
    case WaitKind::RealtimeSeconds:
      _tasks[e.index].wakeTime = clock.unscaledTime + wait.waitSeconds;
      _tasks[e.index].wait = &wait;
      break;
    case WaitKind::Until:
    case WaitKind::While: _tasks[e.index].wait = &wait; break;
    case WaitKind::NextFrame: break;
    case WaitKind::None:
    case WaitKind::Nested: next.kind = WaitKind::NextFrame; break;  // not reached: Step returns plain waits
  }
  // Filed while the list is walked: remember where it falls among the kept entries.
  if (_walkingFrameWaits) _filedAt.push_back(_kept);
  _frameWaits.push_back(next);
}

void RoutineScheduler::RunFrameWaits() {
  if (_frameWaits.empty()) return;
  const World::Clock& clock = _world.clock;
  const int frame = clock.frameCount;
  // The list is walked and compacted in place: the entries kept move down to
  // _kept; waits filed during the walk (routines started, or waiting for
  // something else now) are appended behind the walked range and merged
  // back afterwards, so the next frame resumes in the order the waits began.
  const std::size_t n = _frameWaits.size();
  _kept = 0;
  _walkingFrameWaits = true;
  for (std::size_t i = 0; i < n; ++i) {
    // Coroutine frames lie wherever the frame pool put them: fetch a few ahead.
    if (i + kPrefetch < n) __builtin_prefetch(_frameWaits[i + kPrefetch].root.address());
    Entry e = _frameWaits[i];
    if (_generations[e.index] != e.generation) continue;  // ended or stopped meanwhile
    if (!HostStillActive(e)) {
      Finish(e.index);
      continue;
    }
    bool ready = e.issuedFrame < frame;
    if (ready && e.kind != WaitKind::NextFrame) {
      const Task& t = _tasks[e.index];
      switch (e.kind) {
        case WaitKind::Seconds: ready = clock.time + kTimeEpsilon >= t.wakeTime; break;
        case WaitKind::RealtimeSeconds: ready = clock.unscaledTime + kTimeEpsilon >= t.wakeTime; break;
        case WaitKind::Until:
        case WaitKind::While: {
          const bool holds = t.wait->predicate ? t.wait->predicate() : e.kind == WaitKind::Until;
          ready = e.kind == WaitKind::Until ? holds : !holds;
          // The predicate may have stopped this routine.
          if (_generations[e.index] != e.generation) continue;
          break;
        }
        default: break;
      }
    }
    if (!ready) {
      _frameWaits[_kept++] = e;
      continue;
    }
    Routine::promise_type* wait = Step(e);
    if (!wait) {
      Finish(e.index);
      continue;
    }
    if (wait->waitKind == WaitKind::NextFrame) {  // the common case: kept in place
      // Field by field: rewriting the local copy and storing it whole stalls
      // on the narrow writes just made to it.
      Entry& kept = _frameWaits[_kept++];
      kept.root = e.root;
      kept.hostEpoch = e.hostEpoch;
      kept.index = e.index;
      kept.generation = e.generation;
      kept.issuedFrame = frame;
      kept.kind = WaitKind::NextFrame;
    } else {
      File(e, *wait);
    }
  }
  _walkingFrameWaits = false;
  if (_filedAt.empty()) {
    _frameWaits.erase(_frameWaits.begin() + static_cast<std::ptrdiff_t>(_kept),
                      _frameWaits.begin() + static_cast<std::ptrdiff_t>(n));
    return;
  }
  // Merge: filed entry j goes after the first _filedAt[j] kept entries.
  _merge.clear();
  std::size_t k = 0;
  for (std::size_t j = 0; j < _filedAt.size(); ++j) {
    for (; k < _filedAt[j]; ++k) _merge.push_back(_frameWaits[k]);
    _merge.push_back(_frameWaits[n + j]);
  }
  for (; k < _kept; ++k) _merge.push_back(_frameWaits[k]);
  for (std::size_t j = n + _filedAt.size(); j < _frameWaits.size(); ++j) _merge.push_back(_frameWaits[j]);
  _frameWaits.swap(_merge);
  _filedAt.clear();
}

void RoutineScheduler::RunList(std::vector<Entry>& list, std::vector<Entry>& scratch) {
  if (list.empty()) return;
  scratch.swap(list);
  for (std::size_t i = 0; i < scratch.size(); ++i) {
    Entry e = scratch[i];
    if (_generations[e.index] != e.generation) continue;
    if (!HostStillActive(e)) {
      Finish(e.index);
      continue;
    }
    Resume(e);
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
