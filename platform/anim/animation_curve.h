#pragma once
// AnimationCurve: a value over time given by keys joined by cubic Hermite
// segments. Each key carries the slope arriving at it (inTangent) and the
// slope leaving it (outTangent), in value units per time unit. An infinite
// tangent (std::numeric_limits<float>::infinity()) on either side of a
// segment makes that segment a step: it holds the earlier key's value.
//
// Before the first key and after the last one the curve follows its wrap
// modes (clamp by default). Evaluate allocates nothing.

#include <initializer_list>
#include <limits>
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;

  Keyframe() = default;
  Keyframe(float time, float value) : time(time), value(value) {}
  Keyframe(float time, float value, float inTangent, float outTangent)
      : time(time), value(value), inTangent(inTangent), outTangent(outTangent) {}
  friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

enum class CurveWrapMode {
  Clamp,     // hold the end key's value
  Loop,      // repeat the key range
  PingPong,  // repeat the key range forwards, then backwards
};

class AnimationCurve {
 public:
  static constexpr float kStepTangent = std::numeric_limits<float>::infinity();

  AnimationCurve() = default;
  // Keys in any order; they are sorted by time. Keys at a time already
  // taken are dropped (the first one given stays).
  AnimationCurve(std::initializer_list<Keyframe> keys);
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // Straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // `value` from timeStart to timeEnd.
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);
  // Smooth S-shape with zero slope at both ends.
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

  // Value at `time`. An empty curve reads 0, a curve of one key its value.
  float Evaluate(float time) const;

  // Inserts `key` in time order; returns its index, or -1 (nothing added)
  // when a key already sits at that time.
  int AddKey(const Keyframe& key);
  // Inserts a key whose tangents follow its neighbours (the slope between
  // them; flat at the ends of the curve).
  int AddKey(float time, float value);
  // Replaces key `index` and keeps time order; returns its new index, or
  // -1 (nothing changed) when another key sits at the new time. Asserts on
  // a bad index.
  int MoveKey(int index, const Keyframe& key);
  void RemoveKey(int index);
  const std::vector<Keyframe>& keys() const { return _keys; }
  int length() const { return static_cast<int>(_keys.size()); }
  const Keyframe& operator[](int index) const;

  // Time of the first and the last key (0 for an empty curve).
  float startTime() const { return _keys.empty() ? 0.0f : _keys.front().time; }
  float endTime() const { return _keys.empty() ? 0.0f : _keys.back().time; }

  CurveWrapMode preWrapMode = CurveWrapMode::Clamp;
  CurveWrapMode postWrapMode = CurveWrapMode::Clamp;

 private:
  float WrapTime(float time) const;
  int Insert(const Keyframe& key);

  std::vector<Keyframe> _keys;  // sorted by time, times distinct
};

}  // namespace engine
