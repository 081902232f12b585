#pragma once
// StateMachineBehaviour: code attached to a state of an animator
// controller. Each animator playing the controller gets its own instances,
// made when it binds, so a behaviour may keep per-animator state.
//
// All notifications come from the animator's update in
// FramePhase::Animation (see world.h), never from inside Animator::Play or
// SetTrigger:
//   OnStateEnter   once per entry: when the layer starts in the state, when
//                  a transition into it starts, when Play selects it (also
//                  when it was already playing); never when a looping state
//                  wraps around.
//   OnStateUpdate  each update while the state is current or the target of
//                  the running transition, after its time advanced.
//   OnStateExit    once when it is left: a transition out of it completes,
//                  or Play or a zero-length transition replaces it. Not
//                  called when the animator is disabled, rebound or
//                  destroyed.
// A behaviour may set parameters or call Play on the animator; Play takes
// effect at the animator's next update.
//
// Controller files name behaviours ("behaviours": ["IdleController"]); a
// behaviour is registered under that name once per process, next to its
// definition and before any controller file loads:
//   QUORVEL_STATE_BEHAVIOUR(IdleController, "IdleController");

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Animator;
struct AnimatorStateInfo;

class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) {}
  virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) {}
  virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) {}
};

class StateMachineBehaviours {
 public:
  using Factory = std::unique_ptr<StateMachineBehaviour> (*)();
  // Registering a name again replaces its factory. Not thread-safe.
  static void Register(std::string name, Factory factory);
  // The factory registered under `name`, or nullptr.
  static Factory Find(std::string_view name);
  // Every registered name, sorted.
  static std::vector<std::string> Names();
};

namespace detail {
struct StateBehaviourRegistrar {
  StateBehaviourRegistrar(const char* name, StateMachineBehaviours::Factory factory) {
    StateMachineBehaviours::Register(name, factory);
  }
};
}  // namespace detail

#define QUORVEL_STATE_BEHAVIOUR_CONCAT2(a, b) a##b
#define QUORVEL_STATE_BEHAVIOUR_CONCAT(a, b) QUORVEL_STATE_BEHAVIOUR_CONCAT2(a, b)
#define QUORVEL_STATE_BEHAVIOUR(T, name)                                                              \
  static const ::engine::detail::StateBehaviourRegistrar QUORVEL_STATE_BEHAVIOUR_CONCAT(             \
      quorvel_state_behaviour_, __COUNTER__)(name, []() -> std::unique_ptr<::engine::StateMachineBehaviour> { \
    return std::make_unique<T>();                                                                     \
  })

}  // namespace engine
