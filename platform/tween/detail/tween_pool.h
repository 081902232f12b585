#pragma once
// TweenPool: the slots behind a TweenManager and everything that works on
// them: creation, the per-frame pass, sequences, and the operations the
// handles (tween.h, sequence.h) and factories call by slot. Only
// platform/tween uses it.
//
// Tweens live in fixed-size chunks (a slot never moves, so callbacks may
// create tweens while the pass runs); freed slots are reused. Handles carry
// a slot generation and the manager's serial number.
//
// The pass (Update) walks the roots outside the lanes in creation order and,
// before each of them, steps the lane records created before it, so that a
// root and the lane tweens around it are updated in creation order; lane
// tweens of different kinds between two such roots are stepped kind after
// kind. A lane tween that reaches its end is finished at its place in the
// walk, callbacks included.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/world.h"
#include "platform/tween/detail/tween_lanes.h"
#include "platform/tween/detail/tween_record.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tween.h"

namespace engine {

class Transform;

namespace detail {

class TweenPool {
 public:
  TweenPool(World& world, std::uint32_t serial) : _world(world), _serial(serial) {}
  TweenPool(const TweenPool&) = delete;

  // What TweenManager offers (see tween_manager.h).
  int Kill(ObjectId target, bool complete);
  int KillAll(bool complete);
  bool IsTweening(ObjectId target) const;
  int ActiveCount() const;
  std::size_t PoolSize() const { return _count; }
  void Reserve(int tweens);
  void ReserveSequences(int sequences, int children);
  void Update();

  // --- Used by the handles and factories of platform/tween ---------------
  // `floatValue`: a float tween, called through `sink` by the float lane (a
  // sink without an invoker calls `setter`).
  std::uint32_t CreateValue(ObjectId target, SmallFunction<Vector4()> getter, TweenSetter setter, Vector4 from,
                            Vector4 to, float duration, bool floatValue = false, const FloatSink& sink = {});
  std::uint32_t CreateTransform(detail::TweenKind kind, Transform& target, Vector4 to, float duration,
                                std::uint16_t axisFlags = detail::kAxisAll);
  std::uint32_t CreateCallback(float delay, SmallFunction<void()> callback, ObjectId target);
  std::uint32_t CreateSequence();

  Tween TweenHandleOf(std::uint32_t slot) const;
  Sequence SequenceHandleOf(std::uint32_t slot) const;
  // The live slot behind a handle, or nullptr.
  detail::TweenHot* Resolve(std::uint32_t index, std::uint32_t generation, std::uint32_t serial);
  detail::TweenHot& Hot(std::uint32_t slot) const { return _hot[slot >> kChunkBits][slot & kChunkMask]; }
  detail::TweenCold& Cold(std::uint32_t slot) const { return _cold[slot >> kChunkBits][slot & kChunkMask]; }
  detail::TweenSetter& Setter(std::uint32_t slot) const { return _setters[slot >> kChunkBits][slot & kChunkMask]; }

  void Pause(std::uint32_t slot);
  void Play(std::uint32_t slot);
  void Restart(std::uint32_t slot);
  void Complete(std::uint32_t slot, bool thenKill);
  void KillSlot(std::uint32_t slot, bool complete);
  void SetLoops(std::uint32_t slot, int loops, LoopType type);
  void SetDelay(std::uint32_t slot, float seconds);
  // Settings that a lane record copies: kept in step with the record.
  void SetEase(std::uint32_t slot, Ease ease);
  void SetTimeMode(std::uint32_t slot, TimeMode mode);
  // Hands a lane tween back to the general code (see tween_lanes.h).
  void Evict(std::uint32_t slot);
  // Seconds played (the lane's copy while the tween is in a lane).
  double ElapsedOf(std::uint32_t slot) const;

  // Sequence building; false (with an error line) when refused.
  bool AddChild(std::uint32_t sequence, const Tween& child, float start, const char* operation);
  bool AddCallback(std::uint32_t sequence, SmallFunction<void()> callback, float start);
  void AddInterval(std::uint32_t sequence, float seconds, bool prepend);
  // Where Append places the next child: the sequence's current end.
  float SequenceEnd(std::uint32_t sequence) const { return Hot(sequence).duration; }
  float SequenceLastStart(std::uint32_t sequence) const { return Cold(sequence).lastStart; }

  static constexpr std::uint32_t kChunkBits = 8;
  static constexpr std::uint32_t kChunkSize = 1u << kChunkBits;
  static constexpr std::uint32_t kChunkMask = kChunkSize - 1;

 private:
  std::uint32_t Allocate(detail::TweenKind kind, float duration, ObjectId target);
  void AddChunk();
  void Register(std::uint32_t slot);
  void MarkKilled(std::uint32_t slot);
  void Release(std::uint32_t slot);
  void Sweep();
  void Advance(std::uint32_t slot);
  void Finish(std::uint32_t slot, bool thenKill);
  // Renders `slot` (a root) at `time` seconds played; false when the root
  // was killed by a callback on the way.
  bool Goto(std::uint32_t slot, double time, bool fire, bool backward);
  void GotoLeaf(std::uint32_t slot, double time, bool backward);
  // Writes eased progress `e` to the target (`target`: the live target or nullptr).
  void Render(std::uint32_t slot, detail::TweenHot& h, Object* target, float e);
  // The common case of the pass: a started one-loop leaf that is not done
  // yet, written without the general path's bookkeeping.
  void Step(std::uint32_t slot, detail::TweenHot& h, Object* target);
  void MarkFresh(detail::TweenHot& h, detail::TweenCold& c) const;
  bool GotoSequence(std::uint32_t slot, double time, bool fire);
  bool MoveInner(std::uint32_t slot, float to, bool fire);
  bool RenderChild(std::uint32_t child, double time, bool backward, bool fire);
  bool RunCallback(SmallFunction<void()>& callback);
  void StartLeaf(std::uint32_t slot, Object* target);
  void StartSequence(std::uint32_t slot);
  float Progress(const detail::TweenHot& h, double time, bool backward) const;
  float Eased(std::uint32_t slot, Ease ease, float p) const;
  bool RootKilled() const;
  bool IsBusy(std::uint32_t slot, const detail::TweenHot& h) const {
    return (h.flags & kBusy) || slot == _laneBusy;
  }

  // One root of the general pass.
  void UpdateRoot(std::uint32_t slot, int frame, double scaled, double unscaled);
  // Kills the tweens `match` accepts, in creation order (Kill, KillAll).
  template <class Match>
  int KillWhere(Match match, bool complete);
  template <class Visit>
  void ForEachAlive(Visit visit) const;  // roots, lane tweens and those between the two

  // --- Lanes (tween_lanes.cpp) -----------------------------------------
  bool LanesEmpty() const;
  detail::LaneKind LaneOf(std::uint32_t slot, const detail::TweenHot& h) const;
  bool Laneable(std::uint32_t slot, const detail::TweenHot& h) const;
  // The record of a tween in a lane, by its creation order.
  std::size_t RecordIndex(detail::LaneKind lane, std::uint32_t slot) const;
  // Takes a tween out of its lane (elapsed written back, kInLane cleared);
  // true when the pass has already stepped it this frame.
  bool LeaveLane(std::uint32_t slot);
  // Puts a tween that left a lane back among the roots, in creation order.
  void InsertRoot(std::uint32_t slot);
  void ResetLaneCursors();
  // Steps the lane records created before `order`.
  void RunLanesUpTo(std::uint64_t order, double scaled, double unscaled);
  template <detail::LaneKind K, class Record>
  void RunLane(detail::Lane<Record>& lane, std::size_t end, double scaled, double unscaled);
  // A lane tween at its end, or whose setter asked to complete it: finished
  // by the general code at its place in the pass.
  void FinishFromLane(std::uint32_t slot, double elapsed);
  void CompleteFromLane(std::uint32_t slot);
  void AfterPass(std::uint64_t epochAtStart);
  void CompactLanes();
  void EnterLanes();

  World& _world;
  const std::uint32_t _serial;
  std::vector<std::unique_ptr<detail::TweenHot[]>> _hot;
  std::vector<std::unique_ptr<detail::TweenCold[]>> _cold;
  std::vector<std::unique_ptr<detail::TweenSetter[]>> _setters;
  std::uint32_t _count = 0;
  std::vector<std::uint32_t> _free;
  std::vector<std::uint32_t> _roots;    // in creation order
  std::vector<std::uint32_t> _pending;  // created while the pass runs
  std::vector<std::uint32_t> _released; // scratch of Sweep
  std::uint64_t _nextOrder = 0;

  detail::Lane<detail::FloatRecord> _floatLane;
  detail::Lane<detail::VectorRecord> _vectorLanes[3];  // Position, LocalPosition, LocalScale
  std::vector<std::uint32_t> _entering;   // roots that may enter a lane after the pass
  std::vector<std::uint32_t> _deferred;   // left a lane during the pass, already stepped: roots after it
  std::vector<std::uint32_t> _late;       // left a lane during the pass before being stepped: updated at its end
  std::vector<std::uint32_t> _laneKilled; // killed in a lane: released by the next sweep
  std::vector<std::pair<std::uint64_t, std::uint32_t>> _killScratch;  // (order, slot) of KillWhere
  // Every lane target was alive when Object::LifetimeEpoch() read this.
  std::uint64_t _laneEpoch = std::numeric_limits<std::uint64_t>::max();
  std::uint32_t _laneBusy = kNoSlot;  // the lane tween whose write is running
  bool _lanePendingComplete = false;  // a lane tween asked to complete during its own write
  // Child lists of released sequences, handed to the next sequence created,
  // so that building a sequence in a steady frame allocates nothing.
  struct SequenceStorage {
    std::vector<detail::SequenceChild> children;
    std::vector<std::uint32_t> byEnd;
  };
  std::vector<SequenceStorage> _sequenceStorage;
  std::size_t _reservedStorage = 0;  // storages added by ReserveSequences
  bool _updating = false;
  bool _dirty = false;  // roots killed or nested since the last sweep
  std::uint32_t _currentRoot = 0;
  bool _hasCurrentRoot = false;
};

}  // namespace detail
}  // namespace engine
