#pragma once
// Animator: plays an AnimatorController on the rig below its object.
//
// Each frame, in FramePhase::Animation (after tweens, before LateUpdate;
// see world.h), an enabled animator on an active object advances every
// layer by its delta (Time::deltaTime(), or the unscaled delta with
// AnimatorUpdateMode::UnscaledTime, times `speed`), in this order per layer:
//   1. a pending Play is carried out (or, on the first update after being
//      enabled, the layer enters its default state at normalized time 0);
//      the entered state's time starts to advance at the next update;
//   2. the current state's time (and that of a running transition's
//      destination) advances; a transition whose duration has passed
//      completes;
//   3. when no transition runs, any-state transitions and then the current
//      state's transitions are tried in order; the first that passes fires
//      and consumes the triggers its conditions test;
//   4. state behaviours are notified (state_machine_behaviour.h);
//   5. the layer's pose is blended onto the rig (animation_pose.h), layer by
//      layer, each overriding the ones below by its weight.
// Normalized time counts loops of the state: 0 at its start, 1 at the end
// of its first loop, and it keeps growing past 1 for looping and
// non-looping states alike (a non-looping state then holds its last pose).
// A state without a clip counts as one second long.
//
// Binding: the controller is compiled (parameters, states, behaviour
// instances) the first time it is needed; the clips are bound to the rig at
// the first update. Objects added to the rig later, or structural changes
// to the controller, need Rebind(). A controller that fails
// AnimatorController::Validate() is refused with one error line per
// problem and plays nothing until replaced.
//
// Disabling the animator (or its object) resets it, unless
// keepAnimatorStateOnDisable: the next enable starts the default states
// from 0 with parameters at their defaults. The pose is left as it was.
// Main thread only.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_pose.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {

class AnimatorControllerAsset;

enum class AnimatorUpdateMode {
  Normal,        // game time: follows Time::timeScale()
  UnscaledTime,  // real frame time
};

struct AnimatorStateInfo {
  int fullPathHash = 0;   // StringToHash("Layer.State")
  int shortNameHash = 0;  // StringToHash("State")
  float normalizedTime = 0;
  float length = 0;  // seconds of one loop at speed 1
  float speed = 1;   // the state's speed times its speed parameter
  bool loop = false;
  // True for the state's own name or its "Layer.State" path.
  bool IsName(std::string_view name) const;
};

class Animator : public Component {
 public:
  // Stable 32-bit hash of a parameter or state name, the same on every run
  // and machine.
  static int StringToHash(std::string_view name);

  Animator() = default;
  // Copies the settings and the controller; a copy starts unbound.
  Animator(const Animator& other);
  ~Animator() override;

  const std::shared_ptr<AnimatorController>& controller() const { return _controller; }
  // Takes effect at once (or right after the update when called from a
  // state behaviour): the animator rebinds and starts over.
  void SetController(std::shared_ptr<AnimatorController> controller);
  // Plays the controller of a loaded controller file (nullptr: none) and
  // remembers the asset; data files write it as the field "controller":
  // {"type": "Animator", "fields": {"controller": "asset:anim/clapperboard"}}.
  void SetController(AnimatorControllerAsset* asset);
  // The controller file last given, or nullptr (also after a controller
  // was set from code).
  AnimatorControllerAsset* controllerAsset() const;

  float speed = 1;  // multiplier of every layer's time, default 1
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;  // default: game time
  bool keepAnimatorStateOnDisable = false;  // default false: disabling resets state and parameters

  // Parameters. Unknown names or hashes and wrong types are refused with
  // one warning line per animator and parameter; getters then read 0/false.
  void SetFloat(int id, float value);
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
  float GetFloat(int id) const;
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  void SetInteger(int id, int value);
  void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
  int GetInteger(int id) const;
  int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
  void SetBool(int id, bool value);
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  bool GetBool(int id) const;
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  // A trigger stays set until a transition that tests it fires, or until
  // ResetTrigger.
  void SetTrigger(int id);
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void ResetTrigger(int id);
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
  bool HasParameter(int id) const;

  // Jumps to a state at the next update, cancelling any running transition:
  // the layer's current state exits and `stateName` ("State" or
  // "Layer.State") enters, even when it is already playing.
  // `layer` -1 searches every layer and plays the first match. With the
  // default `normalizedTime` the state keeps its time when it is the
  // current one and starts at 0 otherwise. An unknown state or layer is
  // refused with a warning line.
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
  void Play(int stateNameHash, int layer = -1, float normalizedTime = kKeepTime);

  // The layer's current state (the source while a transition runs); before
  // the first update, the default state at time 0. A Play shows here once
  // the update has carried it out. A bad layer is refused with an error
  // line and reads an empty info.
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  // The destination of the running transition, or an empty info.
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  int layerCount() const;
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);

  // The first behaviour of type T on any state, or nullptr.
  template <class T>
  T* GetBehaviour() const {
    for (const auto& b : _behaviours)
      if (auto* t = dynamic_cast<T*>(b.get())) return t;
    return nullptr;
  }

  // Recompiles the controller and rebinds the clips to the rig, then starts
  // over as after an enable.
  void Rebind();

  // Advances by `deltaTime` seconds of game time (before `speed`). Called
  // by the AnimationSystem each frame; tools may call it to step by hand.
  void Advance(float deltaTime);

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct CompiledCondition {
    int parameter;
    AnimatorConditionMode mode;
    float threshold;
  };
  struct CompiledTransition {
    const AnimatorStateTransition* def;
    int destination;
    std::vector<CompiledCondition> conditions;
  };
  struct CompiledState {
    const AnimatorState* def;
    int shortNameHash, fullPathHash;
    std::vector<CompiledTransition> transitions;
    int clip = -1;                 // pose clip index, or -1
    std::vector<int> childClips;   // blend children's pose clip indices
    int blendParameter = -1, speedParameter = -1;
    int behaviourBegin = 0, behaviourEnd = 0;
    bool loop = false;
  };
  struct CompiledLayer {
    const AnimatorControllerLayer* def;
    int defaultState = 0;
    std::vector<CompiledState> states;
    std::vector<CompiledTransition> anyState;
  };
  struct ParameterValue {
    AnimatorParameterType type;
    int nameHash;
    float value;  // floats as is, ints and bools as numbers
  };
  struct LayerRun {
    bool started = false;
    int current = 0;
    float time = 0, prevTime = 0;
    bool inTransition = false;
    int next = -1;
    float nextTime = 0, nextPrevTime = 0;
    float elapsed = 0, duration = 0;  // seconds
    bool pending = false;
    int pendingState = 0;
    float pendingTime = 0;
    float weight = 1;
  };

  bool EnsureCompiled() const;
  bool Compile();
  void BindPose();
  bool PoseIsStale() const;
  void ResetRuntime();
  ParameterValue* FindParam(int id, AnimatorParameterType type, const char* op) const;
  void Warn(int id, const std::string& text) const;
  bool LayerOk(int layer, const char* op) const;
  void PlayHash(int hash, int layer, float normalizedTime, std::string_view nameForLog);

  float StateLength(const CompiledState& s) const;
  float StateRate(const CompiledState& s) const;
  AnimatorStateInfo Info(int layer, int state, float time) const;
  bool Passes(const CompiledTransition& t, const LayerRun& run, const CompiledState& source) const;
  void Fire(int layer, const CompiledTransition& t);
  void AccumulateState(const CompiledState& s, float normalizedTime, float weight);
  void BlendWeights(const CompiledState& s, float* weights) const;
  // Notifications; return false when the animator was reset, rebound or
  // disabled by the callee, so the update must stop.
  bool NotifyEnter(int layer, int state, float time);
  bool NotifyExit(int layer, int state, float time);
  bool NotifyUpdate(int layer, int state, float time);
  bool StillRunning(std::uint32_t generation) const;

  std::shared_ptr<AnimatorController> _controller;
  Ref<AnimatorControllerAsset> _controllerAsset;
  std::shared_ptr<AnimatorController> _pendingController;
  bool _hasPendingController = false;

  // Compiled from the controller.
  bool _compiled = false;
  bool _refused = false;
  std::vector<CompiledLayer> _layers;
  std::vector<ParameterValue> _params;
  std::vector<std::unique_ptr<StateMachineBehaviour>> _behaviours;
  std::vector<std::shared_ptr<const AnimationClip>> _clips;  // unique clips, pose clip order

  // Bound to the rig.
  bool _poseBound = false;
  AnimationPose _pose;
  std::vector<std::uint32_t> _clipVersions;

  std::vector<LayerRun> _runs;
  std::uint32_t _generation = 0;
  bool _advancing = false;
  bool _registered = false;  // in the AnimationSystem's list
  mutable std::vector<int> _warned;  // parameter hashes already reported
};

}  // namespace engine
