#pragma once
// Lanes: dense arrays of the tweens that are in their steady middle, one
// array per kind, each stepped by a loop of its own. Internal to
// platform/tween (TweenPool owns the lanes).
//
// A tween enters its lane after an update of the general pass that left it
// started, playing, in its only loop, with a closed-form ease and not at its
// end: a float value tween (float lane, its setter called through a typed
// invoker) or a full-axis world-position, local-position or local-scale
// tween (a vector lane, its transform written directly). It leaves the lane
// on the frame it reaches its end (finished by the general code in place),
// when it is killed or its target dies, and when an operation needs the
// general code (Pause, Restart, Complete, SetLoops, a curve ease, SetTarget).
//
// Records are in creation order inside a lane. A record keeps its elapsed
// time (the slot's copy is stale while kInLane is set) and copies of what a
// step reads. A vector record holds its Transform pointer: it is used only
// while Object::LifetimeEpoch() reads the value at which the pool last saw
// every lane target alive; otherwise the target id is looked up first.

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/tween/detail/tween_record.h"
#include "platform/tween/ease.h"

namespace engine {

class Transform;

namespace detail {

inline constexpr std::uint32_t kNoSlot = std::numeric_limits<std::uint32_t>::max();

// 48 bytes, so that a lane of many float tweens stays in a core's own cache.
struct FloatRecord {
  double elapsed;
  float from, to;
  float duration, invDuration;
  FloatSink sink;
  std::uint32_t slot;  // kNoSlot once the tween left the lane
  Ease ease;
  bool unscaled;
  bool hasTarget;  // the slot's target is checked when the epoch has moved
};
static_assert(sizeof(FloatRecord) == 48);

struct VectorRecord {
  double elapsed;
  Vector3 from, to;
  float duration, invDuration;
  Transform* transform;
  ObjectId target;     // the transform's id
  std::uint32_t slot;  // kNoSlot once the tween left the lane
  Ease ease;
  bool unscaled;
};

enum class LaneKind : std::uint8_t { Float, Position, LocalPosition, LocalScale, Count, None = Count };

template <class Record>
struct Lane {
  std::vector<Record> records;
  std::vector<std::uint64_t> orders;  // creation order of each record, ascending
  std::size_t cursor = 0;             // during the pass: records before it have been stepped
  bool holes = false;                 // some records left the lane: compact after the pass
};

}  // namespace detail
}  // namespace engine
