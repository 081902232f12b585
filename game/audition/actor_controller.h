#pragma once
// ActorController: one actor of an audition queue. It walks to a place on
// the stage at one world unit per second and turns to face as the place
// does. Bound to designer events and driven by ActorSelection.

#include "platform/core/component.h"

namespace engine {
class Transform;
}

class ActorController : public engine::Component {
 public:
  // Walks to `target`'s world position (duration = the distance, so one
  // world unit per second) and turns to its world rotation the shortest way
  // over 0.5 s; both start at once with the default ease. The target's pose
  // is read now. A new Move replaces a walk still in progress.
  void Move(engine::Transform* target);

  static constexpr float kTurnDuration = 0.5f;  // seconds
};
