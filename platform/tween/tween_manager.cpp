/*
 * Steps the tweens, sequences and delayed calls of a world each frame, in a slot pool that
 * TweenManager owns and forwards to. The Create methods fill a slot and register it; Update walks
 * the root list and the lanes together in creation order, and UpdateRoot passes a root to Step or
 * Advance, which lead to the code that writes the value. Flags in the hot record are the shared
 * state: they tell whether a slot is killed, completed, paused, nested, in a lane or busy. Killing
 * only marks a slot and Sweep recycles it later, so records stay valid while callbacks run.
 */
#include "platform/tween/tween_manager.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>

#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/tween/detail/tween_pool.h"

namespace engine {

using namespace detail;

namespace {

// Incremented before use, so the first pool gets serial 1. Resolve compares it, which makes
// handles of one pool useless in the next.
std::uint32_t g_nextSerial = 0;
TweenManager* g_instance = nullptr;

// The Quaternion constructor takes w first while Vector4 keeps it last, so the order must be
// swapped here and back in FromQuat.
Quaternion ToQuat(const Vector4& v) { return Quaternion(v.w, v.x, v.y, v.z); }
Vector4 FromQuat(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }

// Relies on the enum order: every transform kind must be declared at or after Position, and the
// other kinds before it.
bool IsTransformKind(TweenKind kind) { return kind >= TweenKind::Position; }

float Sanitize(float seconds, const char* what) {
  // NaN fails the first comparison and infinity the second, so both end up as 0, like negative
  // times.
  if (seconds >= 0 && std::isfinite(seconds)) return seconds;
  Debug::LogError(std::string("tween: ") + what + " of " + std::to_string(seconds) +
                  " seconds is not a time; using 0");
  return 0;
}

// Offset of a punch at eased progress e: `vibrato` oscillations whose
// amplitude falls linearly to 0; the swing past the start is scaled by
// `elasticity` (0: only towards the punch, 1: as far the other way).
Vector3 PunchOffset(Vector3 punch, float e, float vibrato, float elasticity) {
  // With vibrato 10, e = 0.025 is the first peak: the sine is 1 and the offset 0.975 of the punch.
  // At e = 0.075 the sine is -1, so elasticity 0.5 gives -0.5 * 0.925 = -0.4625 of it.
  float s = std::sin(2 * std::numbers::pi_v<float> * vibrato * e);
  if (s < 0) s *= elasticity;
  return punch * (s * (1 - e));
}

}  // namespace

TweenManager::TweenManager(World& world)
    : _world(world), _pool(std::make_unique<TweenPool>(world, ++g_nextSerial)) {
  g_instance = this;
  // The hook captures `this`, so the destructor has to remove it before the manager goes away.
  _hook = world.AddHook(frame_slot::kTweens, [this] { Update(); });
}

TweenManager::~TweenManager() {
  _world.RemoveHook(_hook);
  // A newer manager may already have taken over the instance pointer; it must not be cleared then.
  if (g_instance == this) g_instance = nullptr;
}

TweenManager* TweenManager::Instance() { return g_instance; }

int TweenManager::Kill(ObjectId target, bool complete) { return _pool->Kill(target, complete); }
int TweenManager::KillAll(bool complete) { return _pool->KillAll(complete); }
bool TweenManager::IsTweening(ObjectId target) const { return _pool->IsTweening(target); }
int TweenManager::ActiveCount() const { return _pool->ActiveCount(); }
std::size_t TweenManager::PoolSize() const { return _pool->PoolSize(); }
void TweenManager::Reserve(int tweens) { _pool->Reserve(tweens); }
void TweenManager::ReserveSequences(int sequences, int children) { _pool->ReserveSequences(sequences, children); }
void TweenManager::Update() { _pool->Update(); }

// --- Slots ------------------------------------------------------------------

std::uint32_t TweenPool::Allocate(TweenKind kind, float duration, ObjectId target) {
  std::uint32_t slot;
  // Reuses the most recently freed slot first and takes a new index only when none is free.
  if (!_free.empty()) {
    slot = _free.back();
    _free.pop_back();
  } else {
    slot = _count++;
    // The new index equals the capacity exactly when the chunks are full. With no chunk yet, slot
    // 0 equals 0 and the first one is added.
    if (slot == _hot.size() * kChunkSize) AddChunk();
  }
  TweenHot& h = Hot(slot);
  h = TweenHot{};
  h.kind = kind;
  SetDuration(h, duration);
  h.target = target;
  h.flags = kAutoKill;
  TweenCold& c = Cold(slot);
  // The cold record is reset field by field, not replaced, because its generation has to survive
  // reuse: it is what tells old handles from new ones.
  MarkFresh(h, c);
  // Creation order, not the slot index, decides the update and kill order, since a reused slot may
  // have a low index.
  c.order = _nextOrder++;
  c.pendingKill = false;
  c.floatValue = false;
  c.floatSink = {};
  c.parent = 0;
  c.delay = 0;
  c.delayElapsed = 0;
  c.vibrato = 10;
  c.elasticity = 1;
  c.children.clear();
  c.byEnd.clear();
  c.position = 0;
  c.inner = 0;
  c.lastStart = 0;
  c.loop = 0;
  c.atLoopStart = false;
  return slot;
}

void TweenPool::AddChunk() {
  _hot.push_back(std::make_unique<TweenHot[]>(kChunkSize));
  _cold.push_back(std::make_unique<TweenCold[]>(kChunkSize));
  _setters.push_back(std::make_unique<TweenSetter[]>(kChunkSize));
  // Every list of slots holds at most one entry per slot (the kill scratch
  // and the spare sequence storages about that many): with room for all
  // slots, none of them grows while the pool does not.
  const std::size_t slots = _hot.size() * kChunkSize;
  for (auto* list : {&_free, &_roots, &_pending, &_released, &_entering, &_deferred, &_late, &_laneKilled})
    list->reserve(slots);
  _killScratch.reserve(slots);
  _sequenceStorage.reserve(slots + _reservedStorage);
  _floatLane.records.reserve(slots);
  _floatLane.orders.reserve(slots);
  for (auto& lane : _vectorLanes) {
    lane.records.reserve(slots);
    lane.orders.reserve(slots);
  }
}

void TweenPool::Reserve(int tweens) {
  if (tweens <= 0) return;
  // Slots in use plus the ones asked for: with 10 slots handed out, 4 of them free, and 20
  // requested, the pool must hold 26.
  const std::size_t wanted = _count - _free.size() + static_cast<std::size_t>(tweens);
  while (_hot.size() * kChunkSize < wanted) AddChunk();
}

void TweenPool::ReserveSequences(int sequences, int children) {
  if (sequences <= 0 || children <= 0) return;
  // Summed over calls, so that AddChunk can keep room for the spare storages on top of one entry
  // per slot.
  _reservedStorage += static_cast<std::size_t>(sequences);
  _sequenceStorage.reserve(_hot.size() * kChunkSize + _reservedStorage);
  for (int i = 0; i < sequences; ++i) {
    SequenceStorage& storage = _sequenceStorage.emplace_back();
    storage.children.reserve(static_cast<std::size_t>(children));
    storage.byEnd.reserve(static_cast<std::size_t>(children));
  }
}

// Update walks _roots by index up to a count taken at its start, so a tween made during the pass
// waits in _pending instead of joining that list.
void TweenPool::Register(std::uint32_t slot) { (_updating ? _pending : _roots).push_back(slot); }

void TweenPool::MarkKilled(std::uint32_t slot) {
  TweenHot& h = Hot(slot);
  if (h.flags & kKilled) return;
  if (h.flags & kInLane) {
    LeaveLane(slot);
    _laneKilled.push_back(slot);  // in no root list: released by the sweep from there
  }
  // Set before onKill runs, so a kill issued from that callback returns at the check above and the
  // callback is not entered twice.
  h.flags |= kKilled;
  _dirty = true;
  // The slot is released only by Sweep, so the callback stays alive while it runs.
  if (Cold(slot).onKill) RunCallback(Cold(slot).onKill);
}

void TweenPool::Release(std::uint32_t slot) {
  TweenCold& c = Cold(slot);
  // A sequence owns its children: they have no release of their own and go back to the free list
  // together with it.
  for (const SequenceChild& child : c.children) Release(child.slot);
  c.children.clear();
  // The child lists are moved out with their capacity, for CreateSequence to hand to a later
  // sequence without allocating.
  if (Hot(slot).kind == TweenKind::Sequence && c.children.capacity() > 0) {
    c.byEnd.clear();
    _sequenceStorage.push_back({std::move(c.children), std::move(c.byEnd)});
    c.children = {};
    c.byEnd = {};
  }
  c.getter = nullptr;
  Setter(slot) = nullptr;
  c.customEase = nullptr;
  c.onComplete = nullptr;
  c.onKill = nullptr;
  // Invalidates the handles given out for this slot. Generation 0 is skipped on wrap-around
  // because Resolve treats it as no tween.
  if (++c.generation == 0) c.generation = 1;
  // A free slot stays marked killed until Allocate resets it, so list filters that test the flag
  // skip it.
  Hot(slot).flags = kKilled;
  _free.push_back(slot);
}

void TweenPool::Sweep() {
  if (!_dirty) return;
  _dirty = false;
  // Stale entries go first; slots are recycled only afterwards, so no entry
  // can come to name a reused slot.
  _released.clear();
  // Compacts the list in place: survivors move down to `out` and keep their relative order.
  std::size_t out = 0;
  for (std::uint32_t slot : _roots) {
    std::uint16_t f = Hot(slot).flags;
    // Such a slot now belongs to a sequence or a lane, so only its entry here is dropped and the
    // slot itself is kept.
    if (f & (kNested | kInLane)) continue;
    if (f & kKilled) {
      _released.push_back(slot);
      continue;
    }
    _roots[out++] = slot;
  }
  _roots.resize(out);
  _released.insert(_released.end(), _laneKilled.begin(), _laneKilled.end());
  _laneKilled.clear();
  for (std::uint32_t slot : _released) Release(slot);
  _released.clear();
}

Tween TweenPool::TweenHandleOf(std::uint32_t slot) const { return Tween(slot, Cold(slot).generation, _serial); }

Sequence TweenPool::SequenceHandleOf(std::uint32_t slot) const {
  return Sequence(slot, Cold(slot).generation, _serial);
}

TweenHot* TweenPool::Resolve(std::uint32_t index, std::uint32_t generation, std::uint32_t serial) {
  // The serial and range checks come first, because the index is only meaningful in the pool that
  // issued it.
  if (serial != _serial || generation == 0 || index >= _count) return nullptr;
  if (Cold(index).generation != generation) return nullptr;
  TweenHot& h = Hot(index);
  // A killed tween reads as gone at once, although its slot keeps the same generation until the
  // sweep.
  return (h.flags & kKilled) ? nullptr : &h;
}

// --- Creation ---------------------------------------------------------------

namespace {
// The float lane's invoker for setters it cannot copy: through the slot's setter.
void CallSlotSetter(const void* data, float value) {
  // The sink's bytes hold a pointer to the slot's setter, put there by CreateValue, and not a
  // setter itself.
  const TweenSetter* setter;
  std::memcpy(&setter, data, sizeof setter);
  (*setter)(Vector4(value, 0, 0, 0));
}
}  // namespace

std::uint32_t TweenPool::CreateValue(ObjectId target, SmallFunction<Vector4()> getter, TweenSetter setter,
                                     Vector4 from, Vector4 to, float duration, bool floatValue,
                                     const FloatSink& sink) {
  std::uint32_t slot = Allocate(TweenKind::Value, Sanitize(duration, "a value tween's duration"), target);
  TweenHot& h = Hot(slot);
  h.from = from;
  h.to = to;
  TweenCold& c = Cold(slot);
  c.getter = std::move(getter);
  Setter(slot) = std::move(setter);
  // Without a setter there is nothing for the float lane to call, so the tween is not marked as a
  // float value.
  if (floatValue && Setter(slot)) {
    c.floatValue = true;
    if (sink.call) {
      c.floatSink = sink;
    } else {
      // The address can be kept because slots do not move when the pool grows.
      const TweenSetter* own = &Setter(slot);
      c.floatSink.call = &CallSlotSetter;
      std::memcpy(c.floatSink.data, &own, sizeof own);
    }
  }
  Register(slot);
  return slot;
}

std::uint32_t TweenPool::CreateTransform(TweenKind kind, Transform& target, Vector4 to, float duration,
                                            std::uint16_t axisFlags) {
  assert(IsTransformKind(kind) && "CreateTransform needs a transform tween kind");
  std::uint32_t slot = Allocate(kind, Sanitize(duration, "a transform tween's duration"), target.GetInstanceId());
  TweenHot& h = Hot(slot);
  // Only the end value is stored. The start is read from the transform by StartLeaf, so movement
  // between creation and the first update is taken into account.
  h.to = to;
  h.flags |= axisFlags & kAxisAll;
  Register(slot);
  return slot;
}

std::uint32_t TweenPool::CreateCallback(float delay, SmallFunction<void()> callback, ObjectId target) {
  // The delay becomes the duration and the callback the onComplete: nothing is rendered, and
  // Finish makes the call once the elapsed time reaches it.
  std::uint32_t slot = Allocate(TweenKind::Callback, Sanitize(delay, "a delayed call's delay"), target);
  Cold(slot).onComplete = std::move(callback);
  Register(slot);
  return slot;
}

std::uint32_t TweenPool::CreateSequence() {
  std::uint32_t slot = Allocate(TweenKind::Sequence, 0, ObjectId{});
  TweenCold& c = Cold(slot);
  // A spare child list is taken only when the slot has no capacity of its own.
  if (c.children.capacity() == 0 && !_sequenceStorage.empty()) {
    c.children = std::move(_sequenceStorage.back().children);
    c.byEnd = std::move(_sequenceStorage.back().byEnd);
    _sequenceStorage.pop_back();
  }
  Hot(slot).ease = Ease::Linear;
  Register(slot);
  return slot;
}

// --- Settings and control -----------------------------------------------------

void TweenPool::SetLoops(std::uint32_t slot, int loops, LoopType type) {
  TweenHot& h = Hot(slot);
  if (h.flags & kNested) {
    Debug::LogError("tween: SetLoops on a tween already inside a sequence; set loops before adding it");
    return;
  }
  // Done before the loop settings change, so that the general update, which reads them from the
  // hot record, takes over the tween.
  Evict(slot);
  // Any negative count means endless and is stored as -1; 0 is raised to 1, so a tween plays at
  // least once.
  h.loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  if (type == LoopType::Yoyo)
    h.flags |= kYoyo;
  else
    h.flags &= ~kYoyo;
}

void TweenPool::SetDelay(std::uint32_t slot, float seconds) {
  TweenHot& h = Hot(slot);
  if (h.flags & kNested) {
    Debug::LogError("tween: SetDelay on a tween already inside a sequence; place it with Insert instead");
    return;
  }
  // The delay is consumed before the first value is written, so it cannot be added once the tween
  // has started.
  if (h.flags & kStarted) {
    Debug::LogError("tween: SetDelay on a tween that has already started; set the delay when creating it");
    return;
  }
  seconds = Sanitize(seconds, "a delay");
  TweenCold& c = Cold(slot);
  c.delay = seconds;
  c.delayElapsed = 0;
  // The flag lets UpdateRoot skip the cold record for tweens that have no delay left to wait for.
  if (seconds > 0)
    h.flags |= kHasDelay;
  else
    h.flags &= ~kHasDelay;
}

void TweenPool::Pause(std::uint32_t slot) {
  if (Hot(slot).flags & kNested) return;
  // Comes before the flag is set, because it is UpdateRoot that honours kPaused; the elapsed time
  // is kept for Play.
  Evict(slot);
  Hot(slot).flags |= kPaused;
}

void TweenPool::SetEase(std::uint32_t slot, Ease ease) {
  TweenHot& h = Hot(slot);
  if (ease == Ease::Curve) Evict(slot);  // curves are eased by the general code
  h.ease = ease;
  // The lane record carries its own copy of the ease, so both copies must be changed. Vector lanes
  // start at LaneKind 1, hence the index minus one.
  if (h.flags & kInLane) {
    const LaneKind lane = LaneOf(slot, h);
    const std::size_t i = RecordIndex(lane, slot);
    if (lane == LaneKind::Float)
      _floatLane.records[i].ease = ease;
    else
      _vectorLanes[static_cast<int>(lane) - 1].records[i].ease = ease;
  }
}

void TweenPool::SetTimeMode(std::uint32_t slot, TimeMode mode) {
  TweenHot& h = Hot(slot);
  const bool unscaled = mode == TimeMode::Unscaled;
  if (unscaled)
    h.flags |= kUnscaled;
  else
    h.flags &= ~kUnscaled;
  // As in SetEase, the lane record has its own copy of this setting and has to follow the flag.
  if (h.flags & kInLane) {
    const LaneKind lane = LaneOf(slot, h);
    const std::size_t i = RecordIndex(lane, slot);
    if (lane == LaneKind::Float)
      _floatLane.records[i].unscaled = unscaled;
    else
      _vectorLanes[static_cast<int>(lane) - 1].records[i].unscaled = unscaled;
  }
}

double TweenPool::ElapsedOf(std::uint32_t slot) const {
  const TweenHot& h = Hot(slot);
  // Inside a lane the running time is counted in the lane record, so the hot record's value is not
  // the current one.
  if (!(h.flags & kInLane)) return h.elapsed;
  const LaneKind lane = LaneOf(slot, h);
  const std::size_t i = RecordIndex(lane, slot);
  return lane == LaneKind::Float ? _floatLane.records[i].elapsed
                                 : _vectorLanes[static_cast<int>(lane) - 1].records[i].elapsed;
}

void TweenPool::Evict(std::uint32_t slot) {
  if (!(Hot(slot).flags & kInLane)) return;
  // During a pass, a tween its lane has already stepped goes to _deferred, and one not yet stepped
  // goes to _late, which Update runs at the end. That way leaving a lane neither skips nor doubles
  // a frame.
  const bool stepped = LeaveLane(slot);
  if (!_updating)
    InsertRoot(slot);
  else
    (stepped ? _deferred : _late).push_back(slot);
}

void TweenPool::Play(std::uint32_t slot) { Hot(slot).flags &= ~kPaused; }

void TweenPool::Restart(std::uint32_t slot) {
  TweenHot& h = Hot(slot);
  if (h.flags & kNested) {
    Debug::LogError("tween: Restart on a tween inside a sequence; restart the sequence");
    return;
  }
  if (IsBusy(slot, h)) {
    Debug::LogError("tween: Restart from inside the tween's own callback; restart it after the callback returns");
    return;
  }
  Evict(slot);
  if (h.flags & kStarted) {
    // Restart may be called from another tween's callback, so the root being updated is saved and
    // put back afterwards.
    bool saved = _hasCurrentRoot;
    std::uint32_t savedRoot = _currentRoot;
    _currentRoot = slot;
    _hasCurrentRoot = true;
    h.flags |= kBusy;
    // Writes the start value again without firing callbacks. kStarted stays set, so the start
    // recorded the first time is reused and not read anew.
    Goto(slot, 0, false, true);
    h.flags &= ~kBusy;
    _currentRoot = savedRoot;
    _hasCurrentRoot = saved;
    // A setter called by the rewind may have killed the tween; resetting its state would then be
    // pointless.
    if (h.flags & kKilled) return;
  }
  h.elapsed = 0;
  TweenCold& c = Cold(slot);
  c.delayElapsed = 0;
  if (c.delay > 0) h.flags |= kHasDelay;
  h.flags &= ~(kCompleted | kPaused);
  MarkFresh(h, c);
}

void TweenPool::MarkFresh(TweenHot& h, TweenCold& c) const {
  // Made during a frame: the first update in this same frame plays 0 s (see
  // Update). Between frames the next frame's delta counts in full.
  if (_world.InFrame()) {
    h.flags |= kFresh;
    // The frame is stored because the first update may come only in a later frame, where the delta
    // counts in full.
    c.createdFrame = _world.clock.frameCount;
  } else {
    h.flags &= ~kFresh;
  }
}

void TweenPool::KillSlot(std::uint32_t slot, bool complete) {
  TweenHot& h = Hot(slot);
  if (h.flags & kKilled) return;
  if (h.flags & kNested) {
    Debug::LogError("tween: a tween inside a sequence cannot be killed on its own; kill its sequence");
    return;
  }
  // A tween that has already completed is killed directly, so its onComplete does not run a second
  // time.
  if (complete && !(h.flags & kCompleted))
    Complete(slot, true);
  else
    MarkKilled(slot);
}

void TweenPool::Complete(std::uint32_t slot, bool thenKill) {
  TweenHot& h = Hot(slot);
  if (h.flags & kKilled) return;
  if (h.flags & kNested) {
    Debug::LogError("tween: a tween inside a sequence cannot be completed on its own; complete its sequence");
    return;
  }
  if (h.flags & kCompleted) {
    if (thenKill) MarkKilled(slot);
    return;
  }
  if (IsBusy(slot, h)) {  // asked from one of its own callbacks: done when the update returns
    h.flags |= kPendingComplete;
    if (thenKill) Cold(slot).pendingKill = true;
    // A lane steps its tweens outside Step and Advance, so the request is also noted for the pool
    // as a whole.
    if (slot == _laneBusy) _lanePendingComplete = true;
    return;
  }
  Evict(slot);
  // Endless loops complete at the end of the current loop: for the jump they
  // count as that many loops.
  const int loops = h.loops;
  // With a duration of 2 s and 5 s elapsed, floor(2.5) + 1 gives 3 loops, so the jump ends at 6 s.
  // A zero duration would divide by zero and counts as one loop.
  if (h.loops < 0) h.loops = h.duration > 0 ? static_cast<int>(std::floor(h.elapsed / h.duration + kTimeEpsilon)) + 1 : 1;
  const double end = TotalTime(h);
  // The jump skips a delay that is still running; a leftover flag would make UpdateRoot go on
  // waiting.
  h.flags &= ~kHasDelay;
  h.elapsed = end;
  bool saved = _hasCurrentRoot;
  std::uint32_t savedRoot = _currentRoot;
  _currentRoot = slot;
  _hasCurrentRoot = true;
  h.flags |= kBusy;
  bool alive = Goto(slot, end, true, false);
  // Puts the endless count back, so a later Restart loops endlessly again.
  h.loops = loops;
  h.flags &= ~(kBusy | kPendingComplete);
  Cold(slot).pendingKill = false;
  _currentRoot = savedRoot;
  _hasCurrentRoot = saved;
  if (alive) Finish(slot, thenKill);
}

void TweenPool::Finish(std::uint32_t slot, bool thenKill) {
  TweenHot& h = Hot(slot);
  // Set before the callback, so a completion requested from inside it does not run it again.
  h.flags |= kCompleted;
  if (Cold(slot).onComplete) RunCallback(Cold(slot).onComplete);
  if (h.flags & kKilled) return;
  if (!(h.flags & kCompleted)) return;  // restarted by its own OnComplete
  // Without kAutoKill the completed tween stays alive and can be restarted.
  if ((h.flags & kAutoKill) || thenKill) MarkKilled(slot);
}

// Lists may hold stale entries, so the flags decide. Tweens that moved into a lane are skipped in
// the lists and visited through the lane's records, where kNoSlot marks an empty place.
template <class Visit>
void TweenPool::ForEachAlive(Visit visit) const {
  for (auto* list : {&_roots, &_pending, &_deferred, &_late})
    for (std::uint32_t slot : *list)
      if (!(Hot(slot).flags & (kKilled | kNested | kInLane))) visit(slot);
  for (const FloatRecord& r : _floatLane.records)
    if (r.slot != kNoSlot) visit(r.slot);
  for (const auto& lane : _vectorLanes)
    for (const VectorRecord& r : lane.records)
      if (r.slot != kNoSlot) visit(r.slot);
}

template <class Match>
int TweenPool::KillWhere(Match match, bool complete) {
  // Collected first and killed in creation order; a callback on the way may
  // kill again (the scratch grows past `end` and shrinks back) or create
  // tweens, which the lists gain at their ends.
  const std::size_t base = _killScratch.size();
  ForEachAlive([&](std::uint32_t slot) {
    if (match(Hot(slot))) _killScratch.emplace_back(Cold(slot).order, slot);
  });
  std::sort(_killScratch.begin() + static_cast<std::ptrdiff_t>(base), _killScratch.end());
  const std::size_t end = _killScratch.size();
  const std::size_t rootsSeen = _roots.size(), pendingSeen = _pending.size();
  int n = 0;
  auto kill = [&](std::uint32_t slot) {
    const TweenHot& h = Hot(slot);
    // Checked again right before the kill, because an earlier callback may have killed this tween
    // or put it into a sequence.
    if ((h.flags & (kKilled | kNested)) || !match(h)) return;
    KillSlot(slot, complete);
    ++n;
  };
  for (std::size_t i = base; i < end; ++i) kill(_killScratch[i].second);
  _killScratch.resize(base);
  // Catches matching tweens that callbacks created meanwhile. The size is read on each round, so
  // additions made by these kills are reached too.
  for (std::size_t i = rootsSeen; i < _roots.size(); ++i) kill(_roots[i]);
  for (std::size_t i = pendingSeen; i < _pending.size(); ++i) kill(_pending[i]);
  return n;
}

int TweenPool::Kill(ObjectId target, bool complete) {
  // Targetless tweens store a null id, so without this check a null target would match every one
  // of them.
  if (!target) return 0;
  return KillWhere([target](const TweenHot& h) { return h.target == target; }, complete);
}

int TweenPool::KillAll(bool complete) {
  return KillWhere([](const TweenHot&) { return true; }, complete);
}

bool TweenPool::IsTweening(ObjectId target) const {
  if (!target) return false;
  bool found = false;
  ForEachAlive([&](std::uint32_t slot) {
    const TweenHot& h = Hot(slot);
    // A completed tween kept alive does not count here, although Kill still finds it and
    // ActiveCount includes it.
    if (!(h.flags & kCompleted) && h.target == target) found = true;
  });
  return found;
}

int TweenPool::ActiveCount() const {
  int n = 0;
  ForEachAlive([&n](std::uint32_t) { ++n; });
  return n;
}

// --- The update pass ---------------------------------------------------------------

void TweenPool::Update() {
  // _laneKilled is tested as well: a slot killed in a lane is in no root list and still has to be
  // released.
  if (_roots.empty() && _pending.empty() && _laneKilled.empty() && LanesEmpty()) return;
  _updating = true;
  const World::Clock& clock = _world.clock;
  const int frame = clock.frameCount;
  const double scaled = clock.deltaTime;
  const double unscaled = clock.unscaledDeltaTime;
  const std::uint64_t epoch = Object::LifetimeEpoch();
  // Read once for the pass: tweens that qualify for a lane are only queued in _entering by
  // UpdateRoot.
  const bool lanes = !LanesEmpty();
  ResetLaneCursors();
  const std::size_t n = _roots.size();  // tweens created during the pass wait in _pending
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t slot = _roots[i];
    // Keeps one creation order across both stores. With roots of order 3 and 8 and a lane tween of
    // order 5, the lane tween runs after the first root and before the second.
    if (lanes) RunLanesUpTo(Cold(slot).order, scaled, unscaled);
    UpdateRoot(slot, frame, scaled, unscaled);
  }
  if (lanes) RunLanesUpTo(std::numeric_limits<std::uint64_t>::max(), scaled, unscaled);
  // Indexed with the size read each time, since an update here may evict further tweens into the
  // same list.
  for (std::size_t i = 0; i < _late.size(); ++i) UpdateRoot(_late[i], frame, scaled, unscaled);
  _updating = false;
  AfterPass(epoch);
}

void TweenPool::UpdateRoot(std::uint32_t slot, int frame, double scaled, double unscaled) {
  TweenHot& h = Hot(slot);
  const std::uint16_t f = h.flags;
  if (f & (kKilled | kNested | kInLane)) return;
  Object* target = nullptr;
  if (h.target) {
    // Looked up before the pause check, so a paused tween is dropped too once its target is gone.
    target = Object::Find(h.target);
    if (!target) {
      MarkKilled(slot);  // the target was destroyed: dropped, never touched
      return;
    }
  }
  if (f & (kPaused | kCompleted)) return;
  double dt = (f & kUnscaled) ? unscaled : scaled;
  if (f & (kFresh | kHasDelay)) {
    if (f & kFresh) {
      // Only the frame of creation plays 0 s; a tween first updated in a later frame takes that
      // frame's delta.
      if (Cold(slot).createdFrame == frame) dt = 0;
      h.flags &= ~kFresh;
    }
    if (f & kHasDelay) {
      TweenCold& c = Cold(slot);
      c.delayElapsed += dt;
      if (c.delayElapsed + kTimeEpsilon < c.delay) return;
      // Time past the delay goes to the tween: with a delay of 0.5 s and steps of 0.2 s, the third
      // step reaches 0.6 s and plays 0.1 s. The max guards against a tiny negative rest let
      // through by the epsilon.
      dt = std::max(0.0, c.delayElapsed - c.delay);
      h.flags &= ~kHasDelay;
    }
  }
  h.elapsed += dt;
  // The common case inline: a started one-loop tween that is not done yet.
  if ((f & kStarted) && h.loops == 1 && h.kind > TweenKind::Sequence && h.ease != Ease::Curve &&
      h.elapsed + kTimeEpsilon < h.duration)
    Step(slot, h, target);
  else
    Advance(slot);
  if (Laneable(slot, h)) _entering.push_back(slot);
}

inline void TweenPool::Step(std::uint32_t slot, TweenHot& h, Object* target) {
  // Skips Progress, because the caller has ensured a single loop that is not over yet, so no
  // wrapping or yoyo applies.
  const float e = Evaluate(h.ease, static_cast<float>(h.elapsed * h.invDuration));
  h.flags |= kBusy;  // a setter asking to complete this tween is served after it
  switch (h.kind) {
    case TweenKind::Value:
      if (const TweenSetter& setter = Setter(slot)) setter(h.from + (h.to - h.from) * e);
      break;
    case TweenKind::Position:
    case TweenKind::LocalPosition:
    case TweenKind::LocalScale:
      // With all axes driven the current value need not be read; a partial mask goes through
      // Render, which keeps the other axes.
      if ((h.flags & kAxisAll) == kAxisAll) {
        auto* t = static_cast<Transform*>(target);
        const Vector3 from(h.from);
        const Vector3 v = from + (Vector3(h.to) - from) * e;
        if (h.kind == TweenKind::Position)
          t->SetPosition(v);
        else if (h.kind == TweenKind::LocalPosition)
          t->SetLocalPosition(v);
        else
          t->SetLocalScale(v);
        break;
      }
      Render(slot, h, target, e);
      break;
    default: Render(slot, h, target, e); break;
  }
  h.flags &= ~kBusy;
  // Served only after kBusy is cleared; before that, Complete would merely postpone the request
  // again.
  if ((h.flags & kPendingComplete) && !(h.flags & kKilled)) {
    const bool thenKill = Cold(slot).pendingKill;
    h.flags &= ~kPendingComplete;
    Cold(slot).pendingKill = false;
    Complete(slot, thenKill);
  }
}

void TweenPool::Advance(std::uint32_t slot) {
  TweenHot& h = Hot(slot);
  const double total = TotalTime(h);
  const bool done = h.elapsed + kTimeEpsilon >= total;
  _currentRoot = slot;
  _hasCurrentRoot = true;
  h.flags |= kBusy;
  // On the last step the time is clamped to the total, so a long frame lands on the end value and
  // not past it.
  bool alive = Goto(slot, done ? total : h.elapsed, true, false);
  h.flags &= ~kBusy;
  _hasCurrentRoot = false;
  if (!alive || (h.flags & kKilled)) return;
  // Replaces the normal finish: Complete calls Finish itself, so onComplete runs once even when
  // this was the last step.
  if (h.flags & kPendingComplete) {
    const bool thenKill = Cold(slot).pendingKill;
    h.flags &= ~kPendingComplete;
    Cold(slot).pendingKill = false;
    Complete(slot, thenKill);
    return;
  }
  if (done) {
    h.elapsed = total;
    Finish(slot, false);
  }
}

bool TweenPool::RootKilled() const { return _hasCurrentRoot && (Hot(_currentRoot).flags & kKilled); }

bool TweenPool::RunCallback(SmallFunction<void()>& callback) {
  // Moved out while it runs, so the callback may replace itself safely.
  SmallFunction<void()> fn = std::move(callback);
  callback = nullptr;
  fn();
  // Restored for later runs, for instance after a restart, unless the callback installed a new one
  // in the meantime.
  if (!callback) callback = std::move(fn);
  return !RootKilled();
}

bool TweenPool::Goto(std::uint32_t slot, double time, bool fire, bool backward) {
  // `fire` matters only to sequences and `backward` only to leaves. The result tells whether the
  // root being updated is still alive.
  if (Hot(slot).kind == TweenKind::Sequence) return GotoSequence(slot, time, fire);
  GotoLeaf(slot, time, backward);
  return !RootKilled();
}

float TweenPool::Progress(const TweenHot& h, double time, bool backward) const {
  const double length = h.duration;
  // A zero-length tween has no fraction to compute: it sits at its end going forward and at its
  // start when rewound.
  if (length <= 0) return backward ? 0.0f : 1.0f;
  double t;
  std::int64_t loop;
  // At the exact end, floor would give the start of a loop that does not exist, so the last loop
  // is pinned to its full length.
  if (time >= TotalTime(h)) {
    loop = h.loops - 1;
    t = length;
  } else {
    double k = std::floor(time / length);
    loop = static_cast<std::int64_t>(k);
    t = std::max(0.0, time - k * length);
  }
  // Odd loops run backwards: with a length of 2 s, time 2.5 is 0.5 s into loop 1, which becomes
  // 1.5 s and progress 0.75.
  if ((h.flags & kYoyo) && (loop & 1)) t = length - t;
  return static_cast<float>(t / length);
}

float TweenPool::Eased(std::uint32_t slot, Ease ease, float p) const {
  if (ease != Ease::Curve) return Evaluate(ease, p);
  const auto& custom = Cold(slot).customEase;
  // A curve ease without a curve set behaves as linear.
  return custom ? custom(p) : p;
}

void TweenPool::StartLeaf(std::uint32_t slot, Object* target) {
  TweenHot& h = Hot(slot);
  h.flags |= kStarted;
  auto* t = IsTransformKind(h.kind) ? static_cast<Transform*>(target) : nullptr;
  switch (h.kind) {
    case TweenKind::Value:
      // A tween created without a getter keeps the start value it was given.
      if (Cold(slot).getter) h.from = Cold(slot).getter();
      break;
    case TweenKind::Position: h.from = Vector4(t->position(), 0); break;
    case TweenKind::LocalPosition: h.from = Vector4(t->localPosition(), 0); break;
    case TweenKind::Rotation: h.from = FromQuat(t->rotation()); break;
    case TweenKind::LocalRotation:
    case TweenKind::PunchRotation: h.from = FromQuat(t->localRotation()); break;
    case TweenKind::EulerRotation: h.from = Vector4(t->eulerAngles(), 0); break;
    case TweenKind::LocalEulerRotation: h.from = Vector4(t->localEulerAngles(), 0); break;
    case TweenKind::LocalScale: h.from = Vector4(t->localScale(), 0); break;
    case TweenKind::Callback:
    case TweenKind::Sequence: break;
  }
}

void TweenPool::GotoLeaf(std::uint32_t slot, double time, bool backward) {
  TweenHot& h = Hot(slot);
  Object* target = nullptr;
  if (h.target) {
    target = Object::Find(h.target);
    // A destroyed target makes this a no-op, so a leaf inside a sequence does not touch it either.
    if (!target) return;
  }
  if (!(h.flags & kStarted)) {
    // A leaf that has not started has recorded no start value, so there is nothing to rewind to.
    if (backward) return;
    StartLeaf(slot, target);
  }
  if (h.kind == TweenKind::Callback) return;
  Render(slot, h, target, Eased(slot, h.ease, Progress(h, time, backward)));
}

void TweenPool::Render(std::uint32_t slot, TweenHot& h, Object* target, float e) {
  auto* t = IsTransformKind(h.kind) ? static_cast<Transform*>(target) : nullptr;
  switch (h.kind) {
    case TweenKind::Value: {
      const auto& setter = Setter(slot);
      if (setter) setter(h.from + (h.to - h.from) * e);
      break;
    }
    case TweenKind::Position:
    case TweenKind::LocalPosition: {
      const bool local = h.kind == TweenKind::LocalPosition;
      Vector3 v = Vector3(h.from) + (Vector3(h.to) - Vector3(h.from)) * e;
      // Axes outside the mask are read back at each write, so other tweens or code can move them
      // meanwhile.
      if ((h.flags & kAxisAll) != kAxisAll) {
        Vector3 current = local ? t->localPosition() : t->position();
        if (!(h.flags & kAxisX)) v.x = current.x;
        if (!(h.flags & kAxisY)) v.y = current.y;
        if (!(h.flags & kAxisZ)) v.z = current.z;
      }
      if (local)
        t->SetLocalPosition(v);
      else
        t->SetPosition(v);
      break;
    }
    case TweenKind::Rotation: t->SetRotation(glm::slerp(ToQuat(h.from), ToQuat(h.to), e)); break;
    case TweenKind::LocalRotation: t->SetLocalRotation(glm::slerp(ToQuat(h.from), ToQuat(h.to), e)); break;
    // Interpolates the angles themselves, so a full turn is really swept; slerp would see two
    // equal orientations and not move.
    case TweenKind::EulerRotation:
      t->SetRotation(math::FromEuler(Vector3(h.from) + (Vector3(h.to) - Vector3(h.from)) * e));
      break;
    case TweenKind::LocalEulerRotation:
      t->SetLocalRotation(math::FromEuler(Vector3(h.from) + (Vector3(h.to) - Vector3(h.from)) * e));
      break;
    case TweenKind::LocalScale: t->SetLocalScale(Vector3(h.from) + (Vector3(h.to) - Vector3(h.from)) * e); break;
    case TweenKind::PunchRotation: {
      const TweenCold& c = Cold(slot);
      Vector3 offset = PunchOffset(Vector3(h.to), e, c.vibrato, c.elasticity);
      // The offset is applied within the start rotation's own axes. At e = 1 its amplitude is 0,
      // so the target ends at its start rotation.
      t->SetLocalRotation(ToQuat(h.from) * math::FromEuler(offset));
      break;
    }
    case TweenKind::Callback:
    case TweenKind::Sequence: break;
  }
}

// --- Shorthands -------------------------------------------------------------------------

namespace tween {

int Kill(const Object& target, bool complete) {
  // The manager is looked up through the current world on each call, so nothing is kept from one
  // world to the next.
  return World::Current().GetService<TweenManager>().Kill(target.GetInstanceId(), complete);
}

int KillAll(bool complete) { return World::Current().GetService<TweenManager>().KillAll(complete); }

bool IsTweening(const Object& target) {
  return World::Current().GetService<TweenManager>().IsTweening(target.GetInstanceId());
}

}  // namespace tween

}  // namespace engine
