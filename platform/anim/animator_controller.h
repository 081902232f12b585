#pragma once
// AnimatorController: the state machine an Animator plays, a shared asset.
// It holds the parameters (floats, ints, bools and triggers, addressed by
// name or by Animator::StringToHash(name)) and one or more layers; each
// layer has states (a clip, or a 1D blend of clips over a float parameter,
// played at a speed), a default state, transitions from states and from
// any state.
//
// A transition fires when its exit time has been crossed (if it has one)
// and all its conditions hold; the triggers it tests are then consumed. Its
// duration blends from the source to the destination state.
//
// Adding or removing parameters, layers, states, transitions or behaviours
// reaches animators that already play the controller at Animator::Rebind();
// plain values (speeds, times, thresholds, weights) are read live.
// References returned by the Add* calls stay valid as more are added.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/anim/state_machine_behaviour.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
  int nameHash = 0;
};

enum class AnimatorConditionMode {
  If,        // bool or trigger is set
  IfNot,     // bool is not set
  Greater,   // float or int > threshold
  Less,      // float or int < threshold
  Equals,    // int == threshold
  NotEqual,  // int != threshold
};

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0;
};

struct AnimatorStateTransition {
  std::string destinationState;  // a state of the same layer
  // With an exit time the transition can only fire once the source state's
  // normalized time has reached exitTime (and in any later update while
  // its conditions hold); on a looping state an exitTime below 1 instead
  // fires only in the update in which a loop crosses that fraction.
  bool hasExitTime = false;
  float exitTime = 1;  // normalized time of the source state, default 1 (its end)
  bool hasFixedDuration = true;
  float duration = 0.25f;  // seconds (normalized source time when !hasFixedDuration), default 0.25
  float offset = 0;        // normalized time at which the destination starts, default 0
  bool canTransitionToSelf = true;  // any-state transitions only: may restart the current state
  std::vector<AnimatorCondition> conditions;

  AnimatorStateTransition& AddCondition(AnimatorConditionMode mode, std::string parameter, float threshold = 0) {
    conditions.push_back({mode, std::move(parameter), threshold});
    return *this;
  }
};

struct BlendTreeChild {
  float threshold = 0;
  std::shared_ptr<const AnimationClip> clip;
};

struct AnimatorState {
  std::string name;
  // What the state plays: `motion`, or, when `blendChildren` is not empty,
  // a blend of those clips by the float parameter `blendParameter` (the two
  // children whose thresholds surround the value share the weight
  // linearly; values outside the thresholds take the end child). Blended
  // children play in step, at the same normalized time.
  std::shared_ptr<const AnimationClip> motion;
  std::string blendParameter;
  std::vector<BlendTreeChild> blendChildren;  // ascending thresholds
  float speed = 1;  // multiplier of the clip's rate, default 1
  std::string speedParameter;  // float parameter multiplying `speed`; empty for none
  std::deque<AnimatorStateTransition> transitions;  // tried in order

  AnimatorStateTransition& AddTransition(std::string destination);
  // Each animator that binds the controller gets one instance of T made
  // from copies of `args`.
  template <class T, class... A>
  void AddBehaviour(A... args) {
    behaviourFactories.push_back([=]() -> std::unique_ptr<StateMachineBehaviour> { return std::make_unique<T>(args...); });
  }
  std::vector<std::function<std::unique_ptr<StateMachineBehaviour>()>> behaviourFactories;
};

struct AnimatorControllerLayer {
  std::string name;
  float defaultWeight = 1;  // 0..1; layer 0 always plays at full weight
  std::string defaultState;  // empty: the first state
  std::deque<AnimatorState> states;
  // Tried before the current state's own transitions, while no transition runs.
  std::deque<AnimatorStateTransition> anyStateTransitions;

  AnimatorState& AddState(std::string name, std::shared_ptr<const AnimationClip> motion = nullptr);
  AnimatorStateTransition& AddAnyStateTransition(std::string destination);
  // Index of the state called `name`, or -1.
  int FindState(std::string_view name) const;
};

class AnimatorController {
 public:
  explicit AnimatorController(std::string name = "Controller") : name(std::move(name)) {}

  std::string name;

  // Adds a parameter; asserts when the name is taken.
  AnimatorControllerParameter& AddParameter(std::string name, AnimatorParameterType type);
  AnimatorControllerParameter& AddFloat(std::string name, float defaultValue = 0);
  AnimatorControllerParameter& AddInt(std::string name, int defaultValue = 0);
  AnimatorControllerParameter& AddBool(std::string name, bool defaultValue = false);
  AnimatorControllerParameter& AddTrigger(std::string name);
  AnimatorControllerLayer& AddLayer(std::string name);

  const std::deque<AnimatorControllerParameter>& parameters() const { return _parameters; }
  std::deque<AnimatorControllerLayer>& layers() { return _layers; }
  const std::deque<AnimatorControllerLayer>& layers() const { return _layers; }
  AnimatorControllerLayer& layer(int index);
  // Index of the parameter with that hash, or -1.
  int FindParameter(int nameHash) const;

  // Every problem that keeps the controller from playing, one line each
  // naming the controller, the layer, the state and the field: no layer, a
  // layer without states, unknown default or destination states, unknown
  // parameters or ones of the wrong type in conditions, blend and speed
  // parameters that are not floats, transitions with neither exit time nor
  // condition. Empty when the controller is sound.
  std::vector<std::string> Validate() const;

 private:
  std::deque<AnimatorControllerParameter> _parameters;
  std::deque<AnimatorControllerLayer> _layers;
};

}  // namespace engine
