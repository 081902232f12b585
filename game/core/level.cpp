#include "game/core/level.h"

#include "libs/generic_utilities/input_handler.h"
#include "platform/render/camera.h"

engine::Event<bool>& Level::OnLevelFinished() {
  static engine::Event<bool> event;
  return event;
}

void Level::FinishLevel(bool success) { OnLevelFinished().Invoke(success); }

void Level::Start() { Quorvel::Utility::GenericUtilities::InputHandler::SetGameCamera(camera.Get()); }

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
