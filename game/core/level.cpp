#include "game/core/level.h"

#include "libs/generic_utilities/input_handler.h"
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
  engine::tween::DelayedCall(*this, 0, [this] { PrepareHidden(); });
}

void Level::PrepareHidden() {
  // What the level shows later (a component still disabled, an object still
  // inactive) builds now, in the level's first frame, instead of in the
  // frame it first shows (Component::Prepare). What already runs builds at
  // its first update, in this same frame.
  for (engine::Component* c : gameObject().GetComponentsInChildren<engine::Component>(true))
    if (!c->isActiveAndEnabled()) c->Prepare();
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
