#pragma once
// Tween: a handle on a running animation of the tweening engine (a tween, a
// sequence or a delayed call). Tweens live in the TweenManager's pool; a
// handle is a generational id that reads as inactive once the tween has been
// killed or has completed and been released, even when its slot is reused.
// Every operation on an inactive (or empty) handle does nothing.
//
// Create tweens with the factories of transform_tweens.h, value_tweens.h,
// delayed_call.h and sequence.h (or include tweens.h for all of them).
//
// Timing contract (all tweens advance in FramePhase::Tweens, after Update
// and the routines, before LateUpdate; see platform/core/world.h):
//
// * First advance. A tween's played time at the tween phase of a frame is
//   the clock's advance (game time, or real time for TimeMode::Unscaled)
//   since the moment it was created. A tween created before the tween phase
//   of frame N (in Awake, Start, Update, a routine) gets its first update in
//   frame N's tween phase with 0 s played; one created later in frame N (in
//   a tween callback, LateUpdate, rendering, the end of the frame) or
//   between frames first updates in frame N + 1, with that frame's delta.
//   A tween created while the tween phase runs is never updated in the same
//   pass.
// * Start values are captured at that first update (after the delay, when
//   one is set), not when the tween is created: whatever moves the target
//   between the call and the tween phase is the tween's starting point. A
//   tween inside a sequence captures its start values when the sequence's
//   playhead first reaches it.
// * Delayed calls (delayed_call.h) follow the same rule: a call with delay
//   d runs at the first tween phase at which d seconds have been played. A
//   delay of 0 s therefore runs at the next tween phase after the call that
//   scheduled it returned, never inside it: in the same frame when scheduled
//   before the tween phase, in the next frame otherwise. A delay of one
//   frame's delta, scheduled during Update, runs one frame later.
// * Time that lands within 10 us (kTimeEpsilon) of a boundary counts as
//   having reached it, so 50 frames of 0.02 s complete a 1 s tween on the
//   50th frame despite float rounding.
// * Loops carry the overshoot: a frame that passes the end of a loop by x
//   seconds lands x seconds into the next loop, and one long frame may pass
//   several loops. A restart loop begins again from the start values
//   captured the first time; a yo-yo loop plays the same path backwards.
//   After its last loop a tween rests exactly on its final value (the end
//   value, or the start value after an even number of yo-yo loops) and then
//   calls OnComplete. Endless loops (-1) never complete by themselves.
// * Time scale: TimeMode::Scaled tweens follow Time::deltaTime (and stand
//   still at time scale 0), TimeMode::Unscaled ones follow the real frame
//   time. Inside a sequence only the outermost sequence's mode counts.
// * Targets. A tween with a target (every transform tween, and value tweens
//   given one) checks it before each update: once the target is destroyed
//   the tween is dropped without touching it and without OnComplete (OnKill
//   still runs; it must not use the target). A sequence child whose target
//   died is skipped while the rest of the sequence plays on. Tweens keep
//   running on deactivated objects.
// * Order. Each tween phase updates the tweens in creation order, so of two
//   tweens writing the same property the later one wins, and a callback
//   that kills a later tween stops it before its write in that frame. One
//   refinement: float value tweens and full-axis world-position,
//   local-position and local-scale tweens in their steady middle (started,
//   playing, in their only loop, eased in closed form, not at their end)
//   are stepped by one loop per kind; those of different kinds that sit
//   between the same two other tweens are written kind by kind, in that
//   order.
// * Release: a tween is killed when it completes (auto-kill, the default);
//   its handle goes inactive and its slot returns to the pool after the
//   update pass. SetAutoKill(false) keeps it alive at its end for Restart.
//
// Defaults: ease kDefaultEase (Ease::OutQuad) for tweens, Ease::Linear for a
// sequence's own ease; 1 loop; no delay; TimeMode::Scaled; auto-kill on.
// Main thread only.

#include <concepts>
#include <cstdint>
#include <functional>

#include "platform/core/object.h"
#include "platform/tween/detail/small_function.h"
#include "platform/tween/ease.h"

namespace engine {

enum class LoopType : std::uint8_t {
  Restart,  // each loop starts again from the start values
  Yoyo,     // every other loop plays backwards
};

enum class TimeMode : std::uint8_t {
  Scaled,    // game time: Time::deltaTime, stops at time scale 0
  Unscaled,  // real time: Time::unscaledDeltaTime
};

enum class RotateMode : std::uint8_t {
  Shortest,  // to the target orientation the shortest way (quaternion slerp)
  Full,      // Euler angles interpolated as numbers: 0 -> 720 turns twice
};

inline constexpr double kTimeEpsilon = 1e-5;  // seconds

// A callback kept by a tween (OnComplete, OnKill, delayed calls, sequence
// callbacks). Takes any callable, like std::function; one capturing up to
// 48 bytes (six pointers) is stored inline, so creating it allocates nothing.
using TweenCallback = detail::SmallFunction<void()>;

class Tween;
class Sequence;

namespace detail {

class TweenPool;  // detail/tween_pool.h

// The operations shared by Tween and Sequence handles. Setters return the
// handle for chaining; they are meant for the moment of creation (a tween
// inside a sequence takes its loops, ease and delay from before it is added).
template <class Self>
class TweenHandle {
 public:
  Self& SetEase(Ease ease);
  // Eases by a function of linear progress 0..1 (it should map 0 to 0 and 1
  // to 1; values outside [0, 1] overshoot).
  Self& SetEase(std::function<float(float)> ease);
  // Eases by a curve sampled over progress 0..1, such as the animation
  // system's AnimationCurve (the curve is copied into the tween).
  template <class Curve>
    requires requires(const Curve& c, float p) {
      { c.Evaluate(p) } -> std::convertible_to<float>;
    }
  Self& SetEase(const Curve& curve) {
    return SetEase(std::function<float(float)>([curve](float p) { return curve.Evaluate(p); }));
  }
  // `loops` < 0: endless; 0 reads as 1.
  Self& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Seconds before the tween starts (start values are captured after it).
  Self& SetDelay(float seconds);
  Self& SetTimeMode(TimeMode mode);
  // Binds the tween to `target`: dropped when the target is destroyed, and
  // killed by tween::Kill(target). Transform tweens have their transform.
  Self& SetTarget(const Object& target);
  // Off: the tween stays alive at its end (IsComplete) until killed.
  Self& SetAutoKill(bool autoKill);
  // Runs once when the tween reaches its end (after the last loop), or on
  // Complete(). Never runs for a tween killed without completing or dropped.
  Self& OnComplete(TweenCallback callback);
  // Runs once when the tween leaves the engine, however that happens.
  Self& OnKill(TweenCallback callback);

  // Stops advancing / advances again. A paused tween keeps its values.
  void Pause();
  void Play();
  // Back to the start values and played time 0, playing.
  void Restart();
  // Jumps to the end (for endless loops: the end of the current loop),
  // runs OnComplete and, with auto-kill, releases the tween.
  void Complete();
  // Removes the tween. With `complete` it first jumps to the end and runs
  // OnComplete. A tween inside a sequence can only go with its sequence.
  void Kill(bool complete = false);

  // Still in the engine (not killed, not released).
  bool IsActive() const;
  bool IsPlaying() const;
  bool IsComplete() const;
  // Seconds played, delay excluded, loops included.
  float Elapsed() const;
  // Seconds of one loop.
  float Duration() const;

  std::uint32_t index() const { return _index; }
  std::uint32_t generation() const { return _generation; }
  std::uint32_t serial() const { return _serial; }
  friend bool operator==(const TweenHandle& a, const TweenHandle& b) {
    return a._index == b._index && a._generation == b._generation && a._serial == b._serial;
  }

 protected:
  TweenHandle() = default;
  TweenHandle(std::uint32_t index, std::uint32_t generation, std::uint32_t serial)
      : _index(index), _generation(generation), _serial(serial) {}
  TweenPool* Manager() const;  // the live pool holding this tween, or nullptr
  Self& self() { return static_cast<Self&>(*this); }

  std::uint32_t _index = 0;
  std::uint32_t _generation = 0;  // 0: empty handle
  std::uint32_t _serial = 0;      // which manager made it

  friend class TweenPool;
};

}  // namespace detail

class Tween : public detail::TweenHandle<Tween> {
 public:
  Tween() = default;
  // A sequence is a tween too (to nest it in another sequence, or store it).
  Tween(const Sequence& sequence);

 private:
  friend class detail::TweenPool;
  using TweenHandle::TweenHandle;
};

}  // namespace engine
