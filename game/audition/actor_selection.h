#pragma once
// ActorSelection: the queue of actors waiting on an audition stage. Each
// Select sends the front actor to the select or the reject point and moves
// every other actor up one place. Select is meant to be bound to the
// conversation's designer events; the keys A (accept) and S (reject) call
// it too, a shortcut for trying a stage on the desktop.

#include <vector>

#include "game/audition/actor_controller.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Transform;
}

class ActorSelection : public engine::Component {
 public:
  std::vector<engine::Ref<ActorController>> actors;  // the queue, front first
  engine::Ref<engine::Transform> selectPoint;        // where an accepted actor goes
  engine::Ref<engine::Transform> rejectPoint;        // where a rejected actor goes

  // Removes the front actor and sends it to selectPoint (`accept`) or
  // rejectPoint; each remaining actor heads for the place its predecessor
  // stood in at the time of the call, so the queue advances by one. The
  // queue must hold an actor for every selection: an empty queue is a
  // scene error (one error line, nothing moves).
  void Select(bool accept);

  void Update() override;
};
