/*
 * Switches the hint object each frame to match the armed flag of the current level's leg
 * controller, which CurrentLegs caches by level id.
 */
#include "game/legchallenge/leg_step_hint.h"

#include "game/core/game_manager.h"
#include "game/core/gameplay_controller.h"
#include "game/core/level.h"
#include "game/legchallenge/leg_ik_controller.h"
#include "platform/core/game_object.h"
#include "platform/reflect/type_builder.h"

using namespace engine;

LegIKController* LegStepHint::CurrentLegs() {
  GameplayController* gameplay = GameManager::Gameplay();
  Level* level = gameplay ? gameplay->currentLevel.Get() : nullptr;
  if (!level) {
    _levelId = {};
    _legs = {};
    return nullptr;
  }
  // A level without a controller is remembered too, with _legs empty, so its tree is not searched
  // again every frame.
  if (level->GetInstanceId() != _levelId) {
    _levelId = level->GetInstanceId();
    _legs = Ref<LegIKController>(level->gameObject().GetComponentInChildren<LegIKController>());
  }
  return _legs.Get();
}

void LegStepHint::LateUpdate() {
  GameObject* text = hint.Get();
  if (!text) return;  // a required field
  const LegIKController* legs = CurrentLegs();
  const bool show = legs && legs->isActive;
  // Touches the object only when its state has to change.
  if (text->activeSelf() != show) text->SetActive(show);
}

QUORVEL_TYPE(LegStepHint, "LegStepHint") { QUORVEL_REQUIRED_FIELDS(type, hint); }
