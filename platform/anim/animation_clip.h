#pragma once
// AnimationClip: keyframe curves on the objects of a rig. Each curve drives
// one value of the object found at `path` below the object that plays the
// clip ("" is that object itself, "Hips/Spine" a descendant): a component
// of its local position, rotation (as a quaternion or as Euler angles in
// degrees) or scale, or a registered float property of one of its
// components (animated_property.h). Curve time is in seconds from 0.
//
// Clips are shared assets: animators and legacy animations hold them by
// shared_ptr and bind them to their own rig. Changing a clip's curves bumps
// its version; players rebind at their next update.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animation_curve.h"
#include "platform/core/math.h"

namespace engine {

class GameObject;

enum class ClipProperty : std::uint8_t {
  PositionX, PositionY, PositionZ,
  RotationX, RotationY, RotationZ, RotationW,  // local rotation quaternion
  EulerX, EulerY, EulerZ,                      // local Euler angles, degrees
  ScaleX, ScaleY, ScaleZ,
  Float,  // a registered float property, named by ClipCurve::propertyName
};

enum class AnimationWrapMode {
  Default,       // for a legacy animation state: use the clip's mode
  Once,          // play to the end, then stop
  Loop,          // start over at the end
  PingPong,      // play forwards, then backwards, and so on
  ClampForever,  // hold the last pose and keep playing
};

struct ClipCurve {
  std::string path;
  ClipProperty property = ClipProperty::PositionX;
  std::string propertyName;  // Float curves only
  AnimationCurve curve;
};

class AnimationClip {
 public:
  explicit AnimationClip(std::string name = "Clip") : name(std::move(name)) {}

  std::string name;
  // How the clip repeats, default Once: Loop and PingPong make animator
  // states loop; legacy animation states use it unless they set their own.
  AnimationWrapMode wrapMode = AnimationWrapMode::Once;
  bool isLooping() const { return wrapMode == AnimationWrapMode::Loop || wrapMode == AnimationWrapMode::PingPong; }

  // Sets the curve of one value, replacing the one already there.
  void SetCurve(std::string path, ClipProperty property, AnimationCurve curve);
  void SetFloatCurve(std::string path, std::string propertyName, AnimationCurve curve);
  // Curves for all three components at once.
  void SetPositionCurves(const std::string& path, AnimationCurve x, AnimationCurve y, AnimationCurve z);
  void SetEulerCurves(const std::string& path, AnimationCurve x, AnimationCurve y, AnimationCurve z);
  void SetScaleCurves(const std::string& path, AnimationCurve x, AnimationCurve y, AnimationCurve z);
  void ClearCurves();

  const std::vector<ClipCurve>& curves() const { return _curves; }
  // Seconds: the time of the last key of any curve; 0 for a clip without keys.
  float length() const { return _length; }
  std::uint32_t version() const { return _version; }

  // Applies the clip at `time` seconds straight onto `root`'s hierarchy,
  // outside any animator (tools, tests, previews). Curves whose path or
  // property is missing are skipped.
  void SampleAnimation(GameObject& root, float time) const;

 private:
  void Changed();

  std::vector<ClipCurve> _curves;
  float _length = 0;
  std::uint32_t _version = 0;
};

// Clip time in seconds for a playback position given in loops of the clip
// (normalized time): looping clips repeat (PingPong ones go back and forth),
// others hold their ends.
float ClipTimeAtNormalized(const AnimationClip& clip, float normalizedTime);

}  // namespace engine
