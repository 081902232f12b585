#pragma once
// Level: the root component of every level template. It carries the level's
// type and camera and is the channel through which a mini-game reports the
// end of the level.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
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

  // Points the input handler at the level's camera; at the tweening
  // engine's next update (in the same frame, after every Start) prepares
  // what the level shows later (Component::Prepare).
  void Start() override;

  bool IsActive = false;                  // set when gameplay starts
  engine::Ref<engine::Camera> camera;     // handed to the input handler on the first frame
  LevelType levelType = LevelType::Audience;
  // The mini-game entry points: the question graph of an Audience level,
  // the hand of a CanRoll level; empty otherwise. The game core does not
  // know the mini-games' types: read them through Entry<T>().
  engine::Ref<engine::Component> conversation;
  engine::Ref<engine::Component> handController;

  // The T that `entry` names: the component itself, or the T on the object
  // it sits on (a data file naming an object gives its first component).
  template <class T>
  static T* Entry(const engine::Ref<engine::Component>& entry) {
    engine::Component* c = entry.Get();
    if (!c) return nullptr;
    if (auto* t = dynamic_cast<T*>(c)) return t;
    return c->GetComponent<T>();
  }

 private:
  void PrepareHidden();
};

const char* LevelTypeName(Level::LevelType type);
