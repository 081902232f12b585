/*
 * Hashes the blend parameter's name once, during static initialisation, so each state entry writes
 * its new random value by integer id, not by string.
 */
#include "game/audition/idle_controller.h"

#include "platform/anim/animator.h"
#include "platform/core/random.h"

QUORVEL_STATE_BEHAVIOUR(IdleController, "IdleController");

const int IdleController::IdleBlend = engine::Animator::StringToHash("IdleBlend");

void IdleController::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                                  int layerIndex) {
  animator.SetFloat(IdleBlend, engine::Random::Range(kMinBlend, kMaxBlend));
}
