#pragma once
// AnimationClipAsset: an animation clip written as a data file in assets/
// ({"kind": "asset", "type": "AnimationClip", ...}; format and example in
// assets/README.md) and loaded by name through the resource cache:
//
//   {"kind": "asset", "type": "AnimationClip", "fields": {
//     "wrapMode": "Loop",
//     "curves": [
//       {"path": "Figure/Body/Head", "property": "EulerY", "keys": [[0, 0], [0.6, 25], [1.2, 0]]},
//       {"path": "", "property": "Float", "propertyName": "CanvasGroup.alpha", "keys": [[0, 1, 0, -2], [0.5, 0]]}
//     ]}}
//
// Each curve drives one value of the object at `path` below the player
// (animation_clip.h); a key is [time, value] (flat tangents) or [time,
// value, inTangent, outTangent], time in seconds from 0, tangents in value
// units per second. The loader refuses, naming the field: a curve without
// keys, a key of another size, a negative or repeated time, a Float curve
// without its propertyName, and two curves for the same value.
//
// clip() is built once at load and shared by every player; it lives as
// long as anyone holds it, also after the resource cache lets the asset go.

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/reflect/asset.h"

namespace engine {

// One curve of a clip file.
struct ClipCurveData {
  std::string path;                               // object below the player; "" for the player itself
  ClipProperty property = ClipProperty::PositionX;  // default PositionX
  std::string propertyName;                       // Float curves only: "CanvasGroup.alpha"
  std::vector<std::vector<float>> keys;           // [time, value] or [time, value, inTangent, outTangent]
};

class AnimationClipAsset : public Asset {
 public:
  std::string name;  // the clip's name (legacy Animation plays clips by it); default: the asset name's last part
  AnimationWrapMode wrapMode = AnimationWrapMode::Once;  // default Once
  std::vector<ClipCurveData> curves;

  // The clip built from the fields; nullptr before a successful load.
  std::shared_ptr<const AnimationClip> clip() const;

  void OnLoaded(std::vector<LoadProblem>& problems) override;

 private:
  std::shared_ptr<AnimationClip> _clip;
};

}  // namespace engine
