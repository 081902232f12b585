/*
 * Edits a clip's curve list, applies a clip once to a hierarchy, and turns playback positions
 * counted in loops into clip seconds. The setters and ClearCurves finish in Changed, which updates
 * the cached length and the version together, so both match the list after an edit.
 * SampleAnimation builds a temporary AnimationPose for a single blend, while ClipTimeAtNormalized
 * needs just the clip's length and wrap mode.
 */
#include "platform/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animation_pose.h"
#include "platform/core/game_object.h"

namespace engine {

// Rebuilds the length from 0 so that it can also shrink when a long curve is replaced: curves
// ending at 1.2 and 0.5 give 1.2, and 0.5 once the first is cleared of keys.
void AnimationClip::Changed() {
  ++_version;
  _length = 0;
  for (const ClipCurve& c : _curves)
    if (c.curve.length() > 0) _length = std::max(_length, c.curve.endTime());
}

// Float is kept out of the match because path and property alone cannot tell two float curves on
// one object apart; SetFloatCurve compares the name as well.
void AnimationClip::SetCurve(std::string path, ClipProperty property, AnimationCurve curve) {
  for (ClipCurve& c : _curves)
    if (c.path == path && c.property == property && property != ClipProperty::Float) {
      c.curve = std::move(curve);
      Changed();
      return;
    }
  _curves.push_back({std::move(path), property, {}, std::move(curve)});
  Changed();
}

void AnimationClip::SetFloatCurve(std::string path, std::string propertyName, AnimationCurve curve) {
  for (ClipCurve& c : _curves)
    if (c.path == path && c.property == ClipProperty::Float && c.propertyName == propertyName) {
      c.curve = std::move(curve);
      Changed();
      return;
    }
  _curves.push_back({std::move(path), ClipProperty::Float, std::move(propertyName), std::move(curve)});
  Changed();
}

void AnimationClip::SetPositionCurves(const std::string& path, AnimationCurve x, AnimationCurve y,
                                      AnimationCurve z) {
  SetCurve(path, ClipProperty::PositionX, std::move(x));
  SetCurve(path, ClipProperty::PositionY, std::move(y));
  SetCurve(path, ClipProperty::PositionZ, std::move(z));
}

void AnimationClip::SetEulerCurves(const std::string& path, AnimationCurve x, AnimationCurve y, AnimationCurve z) {
  SetCurve(path, ClipProperty::EulerX, std::move(x));
  SetCurve(path, ClipProperty::EulerY, std::move(y));
  SetCurve(path, ClipProperty::EulerZ, std::move(z));
}

void AnimationClip::SetScaleCurves(const std::string& path, AnimationCurve x, AnimationCurve y, AnimationCurve z) {
  SetCurve(path, ClipProperty::ScaleX, std::move(x));
  SetCurve(path, ClipProperty::ScaleY, std::move(y));
  SetCurve(path, ClipProperty::ScaleZ, std::move(z));
}

void AnimationClip::ClearCurves() {
  _curves.clear();
  Changed();
}

void AnimationClip::SampleAnimation(GameObject& root, float time) const {
  AnimationPose pose;
  int index = pose.AddClip(*this, root, {"AnimationClip::SampleAnimation"});
  pose.Begin();
  // The time goes in as given, without regard to wrapMode; outside the keys each curve follows its
  // own wrap modes. Weight 1 leaves no share for the values the object had before.
  pose.Accumulate(index, time, 1);
  pose.Apply(1);
}

// For a clip of 2 seconds, position 1.25 gives 0.5 with Loop, 1.5 with PingPong and 2 with the
// other modes.
float ClipTimeAtNormalized(const AnimationClip& clip, float normalizedTime) {
  float length = clip.length();
  if (length <= 0) return 0;
  if (clip.wrapMode == AnimationWrapMode::Loop) {
    float f = normalizedTime - std::floor(normalizedTime);
    // The end of each loop shows the last key, not the first.
    if (f == 0 && normalizedTime > 0) f = 1;
    return f * length;
  }
  if (clip.wrapMode == AnimationWrapMode::PingPong) {
    float f = std::fmod(normalizedTime, 2.0f);
    // fmod keeps the sign of its input, so -0.25 is lifted to 1.75, which reads as 0.25 on the way
    // back.
    if (f < 0) f += 2;
    return (f > 1 ? 2 - f : f) * length;
  }
  return std::clamp(normalizedTime, 0.0f, 1.0f) * length;
}

}  // namespace engine
