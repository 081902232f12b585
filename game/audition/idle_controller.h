#pragma once
// IdleController: a state behaviour for an actor's idle state. Each time
// the state is entered it picks a random idle variation: the animator's
// float parameter "IdleBlend" gets a uniform value in [0, 2] (both ends
// included) from the engine's seeded random numbers.
//
// Registered as the state behaviour "IdleController": a controller file
// names it in a state's "behaviours" (assets/anim/actor.json); in code,
// state.AddBehaviour<IdleController>().

#include "platform/anim/state_machine_behaviour.h"

class IdleController : public engine::StateMachineBehaviour {
 public:
  // Animator::StringToHash("IdleBlend").
  static const int IdleBlend;

  static constexpr float kMinBlend = 0.0f;
  static constexpr float kMaxBlend = 2.0f;

  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;
};
