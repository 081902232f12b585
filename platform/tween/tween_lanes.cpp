// TweenPool, continued: the lanes of steady tweens (see detail/tween_lanes.h).

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/core/transform.h"
#include "platform/tween/detail/tween_pool.h"

namespace engine {

using namespace detail;

namespace {

constexpr std::uint16_t kKeepsOutOfLanes =
    kPaused | kKilled | kNested | kCompleted | kHasDelay | kPendingComplete | kBusy | kInLane | kFresh;

template <class Record>
void Compact(Lane<Record>& lane) {
  if (!lane.holes) return;
  lane.holes = false;
  std::size_t out = 0;
  for (std::size_t i = 0; i < lane.records.size(); ++i) {
    if (lane.records[i].slot == kNoSlot) continue;
    if (out != i) {
      lane.records[out] = lane.records[i];
      lane.orders[out] = lane.orders[i];
    }
    ++out;
  }
  lane.records.resize(out);
  lane.orders.resize(out);
}

// Appends a record and moves it back to its place in creation order (a
// tween that started late, after a delay, lands among older ones).
template <class Record>
void Insert(Lane<Record>& lane, const Record& record, std::uint64_t order) {
  lane.records.push_back(record);
  lane.orders.push_back(order);
  for (std::size_t i = lane.records.size() - 1; i > 0 && lane.orders[i - 1] > order; --i) {
    std::swap(lane.records[i - 1], lane.records[i]);
    std::swap(lane.orders[i - 1], lane.orders[i]);
  }
}

}  // namespace

bool TweenPool::LanesEmpty() const {
  if (!_floatLane.records.empty()) return false;
  for (const auto& lane : _vectorLanes)
    if (!lane.records.empty()) return false;
  return true;
}

LaneKind TweenPool::LaneOf(std::uint32_t slot, const TweenHot& h) const {
  switch (h.kind) {
    case TweenKind::Value: return Cold(slot).floatValue ? LaneKind::Float : LaneKind::None;
    case TweenKind::Position:
      return (h.flags & kAxisAll) == kAxisAll ? LaneKind::Position : LaneKind::None;
    case TweenKind::LocalPosition:
      return (h.flags & kAxisAll) == kAxisAll ? LaneKind::LocalPosition : LaneKind::None;
    case TweenKind::LocalScale: return LaneKind::LocalScale;
    default: return LaneKind::None;
  }
}

bool TweenPool::Laneable(std::uint32_t slot, const TweenHot& h) const {
  if (!(h.flags & kStarted) || (h.flags & kKeepsOutOfLanes)) return false;
  if (h.loops != 1 || h.ease == Ease::Curve) return false;
  if (!(h.elapsed + kTimeEpsilon < h.duration)) return false;
  return LaneOf(slot, h) != LaneKind::None;
}

std::size_t TweenPool::RecordIndex(LaneKind lane, std::uint32_t slot) const {
  const std::vector<std::uint64_t>& orders =
      lane == LaneKind::Float ? _floatLane.orders : _vectorLanes[static_cast<int>(lane) - 1].orders;
  return static_cast<std::size_t>(std::lower_bound(orders.begin(), orders.end(), Cold(slot).order) - orders.begin());
}

bool TweenPool::LeaveLane(std::uint32_t slot) {
  TweenHot& h = Hot(slot);
  const LaneKind kind = LaneOf(slot, h);
  const std::size_t i = RecordIndex(kind, slot);
  auto leave = [&](auto& lane) {
    auto& r = lane.records[i];
    h.elapsed = r.elapsed;
    r.slot = kNoSlot;
    lane.holes = true;
    return i < lane.cursor;
  };
  h.flags &= ~kInLane;
  return kind == LaneKind::Float ? leave(_floatLane) : leave(_vectorLanes[static_cast<int>(kind) - 1]);
}

void TweenPool::InsertRoot(std::uint32_t slot) {
  if (Hot(slot).flags & kKilled) {
    _laneKilled.push_back(slot);
    _dirty = true;
    return;
  }
  const std::uint64_t order = Cold(slot).order;
  auto at = std::upper_bound(_roots.begin(), _roots.end(), order,
                             [this](std::uint64_t o, std::uint32_t s) { return o < Cold(s).order; });
  _roots.insert(at, slot);
}

void TweenPool::ResetLaneCursors() {
  _floatLane.cursor = 0;
  for (auto& lane : _vectorLanes) lane.cursor = 0;
}

void TweenPool::RunLanesUpTo(std::uint64_t order, double scaled, double unscaled) {
  auto run = [&]<LaneKind K>(auto& lane) {
    const std::size_t size = lane.records.size();
    if (lane.cursor >= size) return;
    std::size_t end = size;
    if (order != std::numeric_limits<std::uint64_t>::max())
      end = static_cast<std::size_t>(
          std::lower_bound(lane.orders.begin() + static_cast<std::ptrdiff_t>(lane.cursor), lane.orders.end(), order) -
          lane.orders.begin());
    if (end > lane.cursor) RunLane<K>(lane, end, scaled, unscaled);
  };
  run.template operator()<LaneKind::Float>(_floatLane);
  run.template operator()<LaneKind::Position>(_vectorLanes[0]);
  run.template operator()<LaneKind::LocalPosition>(_vectorLanes[1]);
  run.template operator()<LaneKind::LocalScale>(_vectorLanes[2]);
}

template <LaneKind K, class Record>
void TweenPool::RunLane(Lane<Record>& lane, std::size_t end, double scaled, double unscaled) {
  // The records do not move during the pass: entries and compaction wait
  // for AfterPass, and leaving a lane only clears the record's slot.
  // _laneBusy names the record whose write ran last: it is cleared before
  // any other code that could act on that tween (a drop, a finish, the end).
  Record* records = lane.records.data();
  const double delta[2] = {scaled, unscaled};
  for (std::size_t i = lane.cursor; i < end; ++i) {
    lane.cursor = i + 1;
    Record& r = records[i];
    const std::uint32_t slot = r.slot;
    if (slot == kNoSlot) continue;
    bool dead;
    if constexpr (K == LaneKind::Float)
      dead = r.hasTarget && Object::LifetimeEpoch() != _laneEpoch && !Object::Find(Hot(slot).target);
    else
      dead = r.target && Object::LifetimeEpoch() != _laneEpoch && !Object::Find(r.target);
    if (dead) {
      _laneBusy = kNoSlot;
      MarkKilled(slot);  // the target was destroyed: dropped, never touched
      continue;
    }
    const double elapsed = r.elapsed + delta[r.unscaled];
    if (!(elapsed + kTimeEpsilon < r.duration)) {
      _laneBusy = kNoSlot;
      FinishFromLane(slot, elapsed);
      continue;
    }
    r.elapsed = elapsed;
    const float e = Evaluate(r.ease, static_cast<float>(elapsed * r.invDuration));
    _laneBusy = slot;  // a setter asking to complete this tween is served after it
    if constexpr (K == LaneKind::Float) {
      r.sink.call(r.sink.data, r.from + (r.to - r.from) * e);
    } else {
      const Vector3 v = r.from + (r.to - r.from) * e;
      if constexpr (K == LaneKind::Position)
        r.transform->SetPosition(v);
      else if constexpr (K == LaneKind::LocalPosition)
        r.transform->SetLocalPosition(v);
      else
        r.transform->SetLocalScale(v);
    }
    if (_lanePendingComplete) {
      _laneBusy = kNoSlot;
      _lanePendingComplete = false;
      CompleteFromLane(slot);
    }
  }
  _laneBusy = kNoSlot;
}

void TweenPool::FinishFromLane(std::uint32_t slot, double elapsed) {
  LeaveLane(slot);
  Hot(slot).elapsed = elapsed;
  _deferred.push_back(slot);
  Advance(slot);
}

void TweenPool::CompleteFromLane(std::uint32_t slot) {
  TweenHot& h = Hot(slot);
  if (!(h.flags & kPendingComplete) || (h.flags & kKilled)) return;
  if (h.flags & kInLane) {
    LeaveLane(slot);
    _deferred.push_back(slot);
  }
  const bool thenKill = Cold(slot).pendingKill;
  h.flags &= ~kPendingComplete;
  Cold(slot).pendingKill = false;
  Complete(slot, thenKill);
}

void TweenPool::CompactLanes() {
  Compact(_floatLane);
  for (auto& lane : _vectorLanes) Compact(lane);
}

void TweenPool::EnterLanes() {
  for (std::uint32_t slot : _entering) {
    TweenHot& h = Hot(slot);
    if (!Laneable(slot, h)) continue;  // changed by a later callback of the pass
    const LaneKind kind = LaneOf(slot, h);
    const TweenCold& c = Cold(slot);
    const bool unscaled = h.flags & kUnscaled;
    if (kind == LaneKind::Float) {
      Insert(_floatLane,
             FloatRecord{h.elapsed, h.from.x, h.to.x, h.duration, h.invDuration, c.floatSink, slot, h.ease, unscaled,
                         static_cast<bool>(h.target)},
             c.order);
    } else {
      auto* transform = static_cast<Transform*>(Object::Find(h.target));
      if (!transform) continue;  // died late in the pass: the general code drops it
      Insert(_vectorLanes[static_cast<int>(kind) - 1],
             VectorRecord{h.elapsed, Vector3(h.from), Vector3(h.to), h.duration, h.invDuration, transform, h.target,
                          slot, h.ease, unscaled},
             c.order);
    }
    h.flags |= kInLane;
    _dirty = true;  // leaves the root list at the sweep
  }
  _entering.clear();
}

void TweenPool::AfterPass(std::uint64_t epochAtStart) {
  for (std::uint32_t slot : _pending)
    if (!(Hot(slot).flags & kNested)) _roots.push_back(slot);
  _pending.clear();
  for (std::uint32_t slot : _deferred) InsertRoot(slot);
  _deferred.clear();
  for (std::uint32_t slot : _late) InsertRoot(slot);
  _late.clear();
  CompactLanes();
  EnterLanes();
  // Every lane record was stepped (its target looked up when the epoch had
  // moved) or entered alive during the pass: if nothing died or left the
  // hierarchy since the pass began, the targets are known alive at that epoch.
  if (Object::LifetimeEpoch() == epochAtStart) _laneEpoch = epochAtStart;
  Sweep();
}

}  // namespace engine
