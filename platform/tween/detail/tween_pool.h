#pragma once
// TweenPool: the slots behind a TweenManager and everything that works on
// them: creation, the per-frame pass, sequences, and the operations the
// handles (tween.h, sequence.h) and factories call by slot. Only
// platform/tween uses it.
//
// Tweens live in fixed-size chunks (a slot never moves, so callbacks may
// create tweens while the pass runs); freed slots are reused. Handles carry
// a slot generation and the manager's serial number.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/world.h"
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
  void Update();

  // --- Used by the handles and factories of platform/tween ---------------
  std::uint32_t CreateValue(ObjectId target, std::function<Vector4()> getter,
                            std::function<void(const Vector4&)> setter, Vector4 from, Vector4 to,
                            float duration);
  std::uint32_t CreateTransform(detail::TweenKind kind, Transform& target, Vector4 to, float duration,
                                std::uint16_t axisFlags = detail::kAxisAll);
  std::uint32_t CreateCallback(float delay, std::function<void()> callback, ObjectId target);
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

  // Sequence building; false (with an error line) when refused.
  bool AddChild(std::uint32_t sequence, const Tween& child, float start, const char* operation);
  bool AddCallback(std::uint32_t sequence, std::function<void()> callback, float start);
  void AddInterval(std::uint32_t sequence, float seconds, bool prepend);
  // Where Append places the next child: the sequence's current end.
  float SequenceEnd(std::uint32_t sequence) const { return Hot(sequence).duration; }
  float SequenceLastStart(std::uint32_t sequence) const { return Cold(sequence).lastStart; }

  static constexpr std::uint32_t kChunkBits = 8;
  static constexpr std::uint32_t kChunkSize = 1u << kChunkBits;
  static constexpr std::uint32_t kChunkMask = kChunkSize - 1;

 private:
  std::uint32_t Allocate(detail::TweenKind kind, float duration, ObjectId target);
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
  bool RunCallback(std::function<void()>& callback);
  void StartLeaf(std::uint32_t slot, Object* target);
  void StartSequence(std::uint32_t slot);
  float Progress(const detail::TweenHot& h, double time, bool backward) const;
  float Eased(std::uint32_t slot, Ease ease, float p) const;
  bool RootKilled() const;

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
  bool _updating = false;
  bool _dirty = false;  // roots killed or nested since the last sweep
  std::uint32_t _currentRoot = 0;
  bool _hasCurrentRoot = false;
};

}  // namespace detail
}  // namespace engine
