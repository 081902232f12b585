/*
 * Stores keys sorted by distinct times and evaluates the cubic between the two keys around a time.
 * The constructors, both AddKey overloads and MoveKey go through Insert, which keeps that order
 * and refuses a taken time; Evaluate's binary search and its division by the key distance depend
 * on both. Times outside the key range are first folded back into it by WrapTime.
 */
#include "platform/anim/animation_curve.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

namespace {

// Folds a time into [start, start + span]. With keys from 1 to 3, time 4 becomes 2 in both
// repeating modes, while 5.5 becomes 1.5 with Loop and 2.5 with PingPong, whose period is twice
// the span.
float Wrap(float time, float start, float span, CurveWrapMode mode) {
  if (mode == CurveWrapMode::Clamp || span <= 0) return std::clamp(time, start, start + span);
  float offset = std::fmod(time - start, mode == CurveWrapMode::Loop ? span : 2 * span);
  // fmod returns a negative offset for times before the start; adding one period moves it into
  // range.
  if (offset < 0) offset += mode == CurveWrapMode::Loop ? span : 2 * span;
  if (mode == CurveWrapMode::PingPong && offset > span) offset = 2 * span - offset;
  return start + offset;
}

}  // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) {
  for (const Keyframe& k : keys) Insert(k);
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
  for (const Keyframe& k : keys) Insert(k);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  // Equal times would divide by zero in the slope, and the second key would be refused anyway, so
  // the curve is a single key.
  if (timeStart == timeEnd) return AnimationCurve{Keyframe(timeStart, valueStart)};
  float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
  return AnimationCurve{Keyframe(timeStart, valueStart, 0, slope), Keyframe(timeEnd, valueEnd, slope, 0)};
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
  // The infinite tangents on the inner sides make Evaluate return the first key's value without
  // running the cubic.
  return AnimationCurve{Keyframe(timeStart, value, 0, kStepTangent), Keyframe(timeEnd, value, kStepTangent, 0)};
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  return AnimationCurve{Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)};
}

// Needs at least one key, since front() and back() are undefined on an empty vector; Evaluate
// returns early in that case.
float AnimationCurve::WrapTime(float time) const {
  float start = _keys.front().time;
  float end = _keys.back().time;
  float span = end - start;
  if (time < start) return Wrap(time, start, span, preWrapMode);
  if (time > end) return Wrap(time, start, span, postWrapMode);
  return time;
}

float AnimationCurve::Evaluate(float time) const {
  if (_keys.empty()) return 0;
  if (_keys.size() == 1 || std::isnan(time)) return _keys.front().value;
  time = WrapTime(time);
  // First key strictly after `time`; the segment is [hi - 1, hi].
  auto it = std::upper_bound(_keys.begin(), _keys.end(), time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  if (it == _keys.begin()) return _keys.front().value;
  // A time equal to the last key has no key after it, so there is no segment to evaluate.
  if (it == _keys.end()) return _keys.back().value;
  const Keyframe& a = *(it - 1);
  const Keyframe& b = *it;
  // This must come before the cubic, where an infinite tangent would yield infinity or NaN.
  if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
  float dt = b.time - a.time;
  float s = (time - a.time) / dt;
  float s2 = s * s;
  float s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  // Tangents are slopes per time unit while s runs from 0 to 1, so they are scaled by dt. Between
  // values 0 and 1 with flat tangents, s = 0.25 gives 0.15625.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

int AnimationCurve::Insert(const Keyframe& key) {
  auto it = std::lower_bound(_keys.begin(), _keys.end(), key.time,
                             [](const Keyframe& k, float t) { return k.time < t; });
  if (it != _keys.end() && it->time == key.time) return -1;
  // The index before inserting: insert may move the keys, and the two
  // sides of a subtraction are evaluated in no fixed order.
  const auto index = it - _keys.begin();
  _keys.insert(it, key);
  return static_cast<int>(index);
}

int AnimationCurve::AddKey(const Keyframe& key) { return Insert(key); }

// Only the new key gets a derived slope; its neighbours keep theirs. Between keys (0, 0) and (2,
// 4) both tangents become 2.
int AnimationCurve::AddKey(float time, float value) {
  int index = Insert(Keyframe(time, value));
  if (index < 0) return -1;
  Keyframe& k = _keys[index];
  if (index > 0 && index + 1 < length()) {
    const Keyframe& prev = _keys[index - 1];
    const Keyframe& next = _keys[index + 1];
    k.inTangent = k.outTangent = (next.value - prev.value) / (next.time - prev.time);
  }
  return index;
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
  assert(index >= 0 && index < length() && "AnimationCurve::MoveKey: index out of range; check length()");
  // The clash is looked for before erasing, so a refused move leaves the curve untouched. Keeping
  // the same time is allowed because the key itself is skipped.
  for (int i = 0; i < length(); ++i)
    if (i != index && _keys[i].time == key.time) return -1;
  _keys.erase(_keys.begin() + index);
  // The index can change: with keys at 0, 1 and 2, moving key 0 to time 1.5 returns 1.
  return Insert(key);
}

void AnimationCurve::RemoveKey(int index) {
  assert(index >= 0 && index < length() && "AnimationCurve::RemoveKey: index out of range; check length()");
  _keys.erase(_keys.begin() + index);
}

const Keyframe& AnimationCurve::operator[](int index) const {
  assert(index >= 0 && index < length() && "AnimationCurve: key index out of range; check length()");
  return _keys[index];
}

}  // namespace engine
