#pragma once
// TweenManager: the engine service that owns and runs every tween, sequence
// and delayed call of a World. It updates them once per frame in
// FramePhase::Tweens (the timing contract is in tween.h).
//
// Tweens live in a pool of fixed-size chunks (a slot never moves, so
// callbacks may create tweens while the pass runs); freed slots are reused,
// so after warm-up neither creating tweens nor updating them allocates
// (callbacks and accessors capturing more than 48 bytes aside).
// Handles carry a slot generation and the manager's serial number, so a
// handle from a previous world or to a released slot reads as inactive.
//
// When the world ends, remaining tweens are discarded without callbacks.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/world.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tween.h"

namespace engine {

namespace detail {
class TweenPool;  // detail/tween_pool.h
}

class TweenManager : public WorldService {
 public:
  explicit TweenManager(World& world);
  ~TweenManager() override;

  // The manager of the running world, or nullptr when there is none yet.
  static TweenManager* Instance();

  // Kills every tween and sequence whose target is `target` (tweens inside
  // sequences go only with their sequence). With `complete` each first
  // jumps to its end and runs OnComplete. Returns how many were killed.
  int Kill(ObjectId target, bool complete = false);
  int KillAll(bool complete = false);
  // True while a tween or sequence with this target is alive and not complete.
  bool IsTweening(ObjectId target) const;
  // Tweens, sequences and delayed calls alive (children of sequences not counted).
  int ActiveCount() const;
  // Slots ever created: the pool's high-water mark.
  std::size_t PoolSize() const;
  // Grows the pool ahead of time (at load, where an allocation does not
  // matter) so that `tweens` more tweens, sequences and children than are
  // alive now can live at once without the pool growing. The pool's own
  // lists always hold room for every slot it has.
  void Reserve(int tweens);
  // Keeps child lists for `sequences` sequences of up to `children`
  // children each, handed to sequences created later, so that building
  // them allocates nothing.
  void ReserveSequences(int sequences, int children);

  // Runs the tween phase. Called by the world's frame loop.
  void Update();

  // The slots, for the handles and factories of platform/tween.
  detail::TweenPool& pool() { return *_pool; }

 private:
  World& _world;
  int _hook = -1;
  std::unique_ptr<detail::TweenPool> _pool;
};

namespace tween {
// Shorthands of the running world's TweenManager.
int Kill(const Object& target, bool complete = false);
int KillAll(bool complete = false);
bool IsTweening(const Object& target);
}  // namespace tween

}  // namespace engine
