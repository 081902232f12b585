#include "platform/routine/routine_scheduler.h"

#include <cassert>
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
  // Room for a game's usual routines from the start, so that a level's
  // first routines grow no list in the middle of play.
  constexpr std::size_t kRoom = 64;
  _tasks.reserve(kRoom);
  _generations.reserve(kRoom);
  _free.reserve(kRoom);
  for (auto* list : {&_frameWaits, &_merge}) list->reserve(kRoom);
  for (auto* list : {&_fixedWaits, &_fixedScratch, &_endWaits, &_endScratch}) list->reserve(kRoom);
  _filedAt.reserve(kRoom);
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
    assert(index < (1u << 31) && "StartRoutine: too many routines at once");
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
  Resume(index, t.root, epoch);
  return handle;
}

bool RoutineScheduler::IsRunning(const RoutineHandle& handle) const {
  return Live(handle) && _tasks[handle._index].state != State::Stopping;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  if (!Live(handle)) return;
  Task& t = _tasks[handle._index];
  if (t.state == State::Stopping) return;
  Routine::promise_type& p = t.root.promise();
  if (p.stepping) {
    t.state = State::Stopping;  // inside its own step: ends at its next wait
    p.stopRequested = true;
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
  if (root) {
    // Listed for the next frame: blank the entry, the walk drops it.
    const std::uint32_t pos = root.promise().listPos;
    if (pos < _frameWaits.size() && _frameWaits[pos].root == root) _frameWaits[pos].root = {};
    // Destroying the frame runs its locals' destructors, which may start
    // routines: the slot is offered for reuse only afterwards.
    root.destroy();
  }
  _free.push_back(index);
}

Routine::promise_type* RoutineScheduler::Step(Routine::Handle root) {
  Routine::promise_type& p = root.promise();
  p.stepping = true;
  Routine::promise_type* wait = Routine::Step(root);  // may start or stop routines
  p.stepping = false;
  // Stopped inside its own step: it ends at this wait. (A host that died
  // meanwhile is seen at the next resume.)
  return p.stopRequested ? nullptr : wait;
}

Routine::promise_type* RoutineScheduler::Continue(Routine::Handle root) {
  Routine::promise_type& p = root.promise();
  if (p.stopRequested || root.done()) return nullptr;
  if (p.waitKind != WaitKind::Nested) return &p;
  p.stepping = true;
  Routine::promise_type* wait = Routine::StepNested(root);  // steps the nested routine, then the caller
  p.stepping = false;
  return p.stopRequested ? nullptr : wait;
}

bool RoutineScheduler::Resume(std::uint32_t index, Routine::Handle root, std::uint64_t hostEpoch) {
  Routine::promise_type* wait = Step(root);
  if (!wait) {
    Finish(index);
    return false;
  }
  File(index, root, *wait, hostEpoch);
  return true;
}

void RoutineScheduler::File(std::uint32_t index, Routine::Handle root, Routine::promise_type& wait,
                            std::uint64_t hostEpoch) {
  const World::Clock& clock = _world.clock;
  Routine::promise_type& listed = root.promise();
  std::uint32_t task = index | FrameEntry::kConditional;
  switch (wait.waitKind) {
    case WaitKind::FixedUpdate:
    case WaitKind::EndOfFrame:
      listed.listPos = Routine::promise_type::kNotListed;
      (wait.waitKind == WaitKind::FixedUpdate ? _fixedWaits : _endWaits)
          .push_back(Entry{root, hostEpoch, index, _generations[index]});
      return;
    case WaitKind::Seconds:
      _tasks[index].wakeTime = clock.time + wait.waitSeconds;
      _tasks[index].wait = &wait;
      break;
    case WaitKind::RealtimeSeconds:
      _tasks[index].wakeTime = clock.unscaledTime + wait.waitSeconds;
      _tasks[index].wait = &wait;
      break;
    case WaitKind::Until:
    case WaitKind::While: _tasks[index].wait = &wait; break;
    default: task = index; break;  // NextFrame (Step returns no other kind)
  }
  if (_walkingFrameWaits) {
    // Filed while the list is walked: remember where it falls among the kept entries.
    _filedAt.push_back(_kept);
  } else if (_tailFrame != clock.frameCount) {
    // The first wait filed in this frame outside the walk: the tail begins.
    _tailFrame = clock.frameCount;
    _tailStart = _frameWaits.size();
  }
  listed.listPos = static_cast<std::uint32_t>(_frameWaits.size());
  _frameWaits.push_back(FrameEntry{root, task});
}

bool RoutineScheduler::Ready(std::uint32_t index) {
  const World::Clock& clock = _world.clock;
  const Task& t = _tasks[index];
  const WaitKind kind = t.wait->waitKind;
  switch (kind) {
    case WaitKind::Seconds: return clock.time + kTimeEpsilon >= t.wakeTime;
    case WaitKind::RealtimeSeconds: return clock.unscaledTime + kTimeEpsilon >= t.wakeTime;
    case WaitKind::Until:
    case WaitKind::While: {
      // The predicate may start or stop routines: `t` is not used after it.
      std::function<bool()>* predicate = t.wait->predicate;
      const bool holds = predicate ? (*predicate)() : kind == WaitKind::Until;
      return kind == WaitKind::Until ? holds : !holds;
    }
    default: return true;
  }
}

void RoutineScheduler::RunFrameWaits() {
  const int frame = _world.clock.frameCount;
  // Waits filed earlier in this frame form the list's tail: they are only
  // kept (and their hosts checked), not resumed before the next frame.
  const std::size_t n = _frameWaits.size();
  const std::size_t ready = _tailFrame == frame ? _tailStart : n;
  _tailFrame = -1;
  if (n == 0) return;
  const std::uint64_t startEpoch = Object::LifetimeEpoch();
  const std::uint64_t hostsEpoch = _frameHostsEpoch;
  // The list is walked and compacted in place: the entries kept move down to
  // _kept; waits filed during the walk (routines started, or waiting for
  // something else now) are appended behind the walked range and merged
  // back afterwards, so the next frame resumes in the order the waits began.
  std::size_t kept = 0;
  _walkingFrameWaits = true;
  for (std::size_t i = 0; i < n; ++i) {
    Routine::Handle root = _frameWaits[i].root;
    if (!root) [[unlikely]]
      continue;    // stopped meanwhile
    _kept = kept;  // where waits filed by the calls below fall
    Routine::promise_type& p = root.promise();
    if (i < ready && p.waitKind == WaitKind::NextFrame && Object::LifetimeEpoch() == hostsEpoch) [[likely]] {
      // The common case, inline: no host to look up, and the routine's own
      // body (no nested routine) runs from a wait for the next frame to its
      // next wait.
      p.stepping = true;
      p.waitKind = WaitKind::None;
      root.resume();
      p.stepping = false;
      if (p.waitKind == WaitKind::NextFrame && !p.stopRequested) [[likely]] {
        if (kept != i) [[unlikely]] {
          _frameWaits[kept] = FrameEntry{root, _frameWaits[i].task};  // a plain wait: no flag to clear
          p.listPos = static_cast<std::uint32_t>(kept);
        }
        ++kept;
        continue;
      }
      // Ended, stopped, nested or another kind of wait.
      const std::uint32_t index = _frameWaits[i].task;
      Routine::promise_type* wait = Continue(root);
      if (!wait)
        Finish(index);
      else
        kept = Refile(kept, index, root, *wait, startEpoch);
      continue;
    }
    kept = WalkEntry(i, kept, i < ready, startEpoch, hostsEpoch);
  }
  _kept = kept;
  _walkingFrameWaits = false;
  if (_filedAt.empty())
    _frameWaits.resize(_kept);
  else
    MergeFiled(n);
  // Every host listed now was seen active at startEpoch, unless something
  // died or left the hierarchy during the walk.
  if (Object::LifetimeEpoch() == startEpoch) _frameHostsEpoch = startEpoch;
}

// Out of line, so that the walk's common case stays one short straight path.
__attribute__((noinline)) std::size_t RoutineScheduler::WalkEntry(std::size_t i, std::size_t kept, bool resumable,
                                                                  std::uint64_t startEpoch, std::uint64_t hostsEpoch) {
  const Routine::Handle root = _frameWaits[i].root;
  const std::uint32_t task = _frameWaits[i].task;
  const std::uint32_t index = task & ~FrameEntry::kConditional;
  // Hosts are looked up only after something died or left the hierarchy.
  if (Object::LifetimeEpoch() != hostsEpoch && !HostActive(_tasks[index].host)) {
    Finish(index);
    return kept;
  }
  Routine::promise_type& p = root.promise();
  bool resume = resumable;
  if (resume && (task & FrameEntry::kConditional)) {
    // A predicate that stops its own routine must not destroy itself while
    // it runs: it counts as part of the routine's step.
    p.stepping = true;
    resume = Ready(index);
    p.stepping = false;
    if (p.stopRequested) {
      Finish(index);
      return kept;
    }
  }
  if (!resume) {
    if (kept != i) {
      _frameWaits[kept] = _frameWaits[i];
      p.listPos = static_cast<std::uint32_t>(kept);
    }
    return kept + 1;
  }
  Routine::promise_type* wait = Step(root);
  if (!wait) {
    Finish(index);
    return kept;
  }
  return Refile(kept, index, root, *wait, startEpoch);
}

std::size_t RoutineScheduler::Refile(std::size_t kept, std::uint32_t index, Routine::Handle root,
                                     Routine::promise_type& wait, std::uint64_t hostEpoch) {
  if (wait.waitKind != WaitKind::NextFrame) {
    File(index, root, wait, hostEpoch);  // behind the walked range, or in another list
    return kept;
  }
  _frameWaits[kept] = FrameEntry{root, index};
  root.promise().listPos = static_cast<std::uint32_t>(kept);
  return kept + 1;
}

void RoutineScheduler::MergeFiled(std::size_t walked) {
  // Filed entry j goes after the first _filedAt[j] kept entries.
  _merge.clear();
  auto take = [this](const FrameEntry& e) {
    if (!e.root) return;  // stopped after it was kept or filed
    e.root.promise().listPos = static_cast<std::uint32_t>(_merge.size());
    _merge.push_back(e);
  };
  std::size_t k = 0;
  for (std::size_t j = 0; j < _filedAt.size(); ++j) {
    for (; k < _filedAt[j]; ++k) take(_frameWaits[k]);
    take(_frameWaits[walked + j]);
  }
  for (; k < _kept; ++k) take(_frameWaits[k]);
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
    Resume(e.index, e.root, e.hostEpoch);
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
