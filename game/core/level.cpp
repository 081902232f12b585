#include "game/core/level.h"

#include "libs/generic_utilities/input_handler.h"
#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/render/camera.h"
#include "platform/tween/delayed_call.h"

engine::Event<bool>& Level::OnLevelFinished() {
  static engine::Event<bool> event;
  return event;
}

void Level::FinishLevel(bool success) { OnLevelFinished().Invoke(success); }

void Level::Start() {
  Quorvel::Utility::GenericUtilities::InputHandler::SetGameCamera(camera.Get());
  // After every Start of the level's first frame, which may set controllers.
  engine::tween::DelayedCall(*this, 0, [this] { PrepareAnimations(); });
}

void Level::PrepareAnimations() {
  // Animators and animations that the level shows later (a component still
  // disabled, an object still inactive) compile and bind now, in the level's
  // first frame, instead of in the frame they first play. Those already
  // running do so at their first update, in this same frame.
  for (engine::Animator* a : gameObject().GetComponentsInChildren<engine::Animator>(true))
    if (!a->isActiveAndEnabled()) a->Prepare();
  for (engine::Animation* a : gameObject().GetComponentsInChildren<engine::Animation>(true))
    if (!a->isActiveAndEnabled()) a->Prepare();
}

const char* LevelTypeName(Level::LevelType type) {
  switch (type) {
    case Level::LevelType::Audience: return "Audience";
    case Level::LevelType::LegChallenge: return "LegChallenge";
    case Level::LevelType::CanRoll: return "CanRoll";
  }
  return "Audience";
}

#include "platform/reflect/type_builder.h"

QUORVEL_ENUM(Level::LevelType, "Level.LevelType", Audience, LegChallenge, CanRoll);
QUORVEL_TYPE(Level, "Level") {
  QUORVEL_FIELDS(type, IsActive, camera, levelType, conversation, handController);
  type.Method("FinishLevel", &Level::FinishLevel);
}
