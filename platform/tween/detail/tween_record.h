#pragma once
// Storage of one tween, sequence or delayed call inside the TweenManager's
// pool. Internal to platform/tween: use the Tween and Sequence handles.
//
// Every slot is split in three: the hot part, read by the update loop for
// tweens outside the lanes (64 bytes, one cache line), the setter of a value
// tween (kept in its own dense array next to the hot parts), and the cold
// part (callbacks, getter, sequence children), touched only by the kinds
// that need it. Tweens in their steady middle are stepped from the lanes of
// detail/tween_lanes.h instead, which copy what the step needs.

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/tween/detail/small_function.h"
#include "platform/tween/ease.h"

namespace engine::detail {

enum class TweenKind : std::uint8_t {
  Callback,       // delayed call, or a callback inside a sequence: no value
  Sequence,
  Value,          // values through a setter (start from a getter or given)
  Position,       // world position; axis flags select the components
  LocalPosition,
  Rotation,       // world rotation, slerp between quaternions (shortest way)
  LocalRotation,
  EulerRotation,  // world rotation, Euler angles interpolated as numbers (full turns)
  LocalEulerRotation,
  LocalScale,
  PunchRotation,  // local rotation: an oscillation about the start rotation
};

enum TweenFlag : std::uint16_t {
  kStarted = 1 << 0,    // start values captured
  kPaused = 1 << 1,
  kKilled = 1 << 2,     // left the engine; the slot is freed after the update pass
  kNested = 1 << 3,     // a child of a sequence, driven by its parent
  kCompleted = 1 << 4,  // reached its end; still alive when auto-kill is off
  kAutoKill = 1 << 5,
  kHasDelay = 1 << 6,
  kYoyo = 1 << 7,
  kUnscaled = 1 << 8,
  kAxisX = 1 << 9,
  kAxisY = 1 << 10,
  kAxisZ = 1 << 11,
  kPendingComplete = 1 << 12,  // asked to complete from inside its own update
  kBusy = 1 << 13,             // its update or callback is running
  kInLane = 1 << 14,           // stepped by a lane (tween_lanes.h); its elapsed time lives there
  kFresh = 1 << 15,            // created during a frame, not updated yet (see createdFrame)
  kAxisAll = kAxisX | kAxisY | kAxisZ,
};

struct alignas(64) TweenHot {
  double elapsed = 0;  // seconds played since the start (delay excluded)
  ObjectId target;     // null: no target to check
  Vector4 from{0};     // start value (quaternions as x, y, z, w)
  Vector4 to{0};       // end value (punch: the punch vector)
  float duration = 0;     // seconds, one loop
  float invDuration = 0;  // 1 / duration, 0 for a zero-length tween
  int loops = 1;          // -1: endless
  TweenKind kind = TweenKind::Callback;
  Ease ease = kDefaultEase;
  std::uint16_t flags = 0;
};
static_assert(sizeof(TweenHot) == 64, "the hot part of a tween is one cache line");

// Seconds of all loops; infinite for endless loops.
inline double TotalTime(const TweenHot& h) {
  return h.loops < 0 ? std::numeric_limits<double>::infinity() : static_cast<double>(h.duration) * h.loops;
}

inline void SetDuration(TweenHot& h, float seconds) {
  h.duration = seconds;
  h.invDuration = seconds > 0 ? 1.0f / seconds : 0.0f;
}

struct SequenceChild {
  std::uint32_t slot;
  float start;  // seconds from the start of the parent's loop
  float span;   // seconds the child plays (its duration x loops)
};

// The setter of a value tween (empty for other kinds).
using TweenSetter = SmallFunction<void(const Vector4&)>;

// The setter of a float value tween as the float lane calls it: a typed
// invoker and either a bitwise copy of a small trivially copyable setter or
// a pointer to the slot's own TweenSetter (whose address never changes).
struct FloatSink {
  void (*call)(const void* data, float value) = nullptr;
  alignas(8) unsigned char data[8] = {};
};

struct alignas(64) TweenCold {
  std::uint32_t generation = 1;
  std::uint32_t parent = 0;  // slot + 1 of the sequence holding it, 0 when a root
  int createdFrame = 0;      // frame of creation, read while kFresh is set
  float delay = 0;
  double delayElapsed = 0;
  float vibrato = 10;  // punch: oscillations over the duration
  float elasticity = 1;
  bool pendingKill = false;  // with kPendingComplete: kill once the completion is done
  bool floatValue = false;   // a float value tween: floatSink is set
  std::uint64_t order = 0;   // creation order, unique per pool
  FloatSink floatSink;
  SmallFunction<Vector4()> getter;
  SmallFunction<void()> onComplete;
  SmallFunction<void()> onKill;
  SmallFunction<float(float)> customEase;  // Ease::Curve

  // Sequences.
  std::vector<SequenceChild> children;  // sorted by start once the sequence starts
  std::vector<std::uint32_t> byEnd;     // child indices, latest end first
  double position = 0;                  // total time last rendered
  float inner = 0;                      // playhead inside the current loop, eased
  float lastStart = 0;                  // start of the child added last (Join)
  int loop = 0;                         // current loop
  bool atLoopStart = false;             // the next forward move includes time 0
};

}  // namespace engine::detail
