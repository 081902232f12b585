#pragma once
// AnimatorControllerAsset: an animator controller written as a data file
// in assets/ ({"kind": "asset", "type": "AnimatorController", ...}; format
// and example in assets/README.md), loaded by name through the resource
// cache. Its fields mirror AnimatorController (animator_controller.h):
// parameters, then layers of states, each state playing a clip asset
// ("motion": "asset:anim/wave") or a 1D blend of clip assets, with its
// transitions; a layer's any-state transitions; and state behaviours by
// their registered names (state_machine_behaviour.h).
//
// The loader refuses a controller that could not play, naming the field:
// no layer, a layer without states, a state name used twice, an unknown
// default or destination state, a parameter name empty or used twice, a
// condition on an unknown parameter or one whose mode does not suit its
// type, a blend or speed parameter that is not a float, a blend child
// without a clip or out of threshold order, a state with both a motion and
// blend children, a transition with neither exit time nor condition, and
// an unknown behaviour.
//
// controller() is built once at load: every animator given it shares it
// (and its clips), as it would a controller built in code.

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animation_clip_asset.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/ref.h"
#include "platform/reflect/asset.h"

namespace engine {

struct BlendChildData {
  float threshold = 0;             // value of the blend parameter at which this clip plays alone
  Ref<AnimationClipAsset> clip;    // required
};

struct AnimatorStateData {
  std::string name;
  Ref<AnimationClipAsset> motion;   // the clip; none: a still state one second long
  std::string blendParameter;       // float parameter of the blend, with blendChildren
  std::vector<BlendChildData> blendChildren;  // ascending thresholds; instead of motion
  float speed = 1;                  // multiplier of the clip's rate, default 1
  std::string speedParameter;       // float parameter multiplying speed; "" for none
  std::vector<AnimatorStateTransition> transitions;  // tried in order
  std::vector<std::string> behaviours;  // registered state behaviour names
};

struct AnimatorLayerData {
  std::string name;
  float defaultWeight = 1;   // 0..1, default 1; layer 0 always plays at full weight
  std::string defaultState;  // "" : the first state
  std::vector<AnimatorStateData> states;
  std::vector<AnimatorStateTransition> anyStateTransitions;  // tried before the current state's own
};

class AnimatorControllerAsset : public Asset {
 public:
  std::string name;  // the controller's name in log lines; default: the asset name
  std::vector<AnimatorControllerParameter> parameters;
  std::vector<AnimatorLayerData> layers;

  // The controller built from the fields; nullptr before a successful load.
  std::shared_ptr<AnimatorController> controller() const;

  void OnLoaded(std::vector<LoadProblem>& problems) override;

 private:
  std::shared_ptr<AnimatorController> _controller;
};

}  // namespace engine
