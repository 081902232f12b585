#pragma once
// Level: the root component of every level template. It carries the level's
// type and camera and is the channel through which a mini-game reports the
// end of the level.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace engine {
class Camera;
}

class Level : public engine::Component {
 public:
  enum class LevelType : std::int32_t { Audience = 0, LegChallenge = 1, CanRoll = 2 };

  // The end-of-level channel shared by all levels (success flag).
  static engine::Event<bool>& OnLevelFinished();

  // Raises OnLevelFinished(success). A level must be finished exactly once:
  // every report advances the level number again.
  void FinishLevel(bool success);

  void Start() override;

  bool IsActive = false;                  // set when gameplay starts
  engine::Ref<engine::Camera> camera;     // handed to the input handler on the first frame
  LevelType levelType = LevelType::Audience;
  // The mini-game entry points: the question graph of an Audience level,
  // the hand of a CanRoll level; empty otherwise.
  engine::Ref<engine::Component> conversation;
  engine::Ref<engine::Component> handController;
};

const char* LevelTypeName(Level::LevelType type);
