#include "game/audition/actor_selection.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/reflect/type_builder.h"

QUORVEL_TYPE(ActorSelection, "ActorSelection") {
  QUORVEL_FIELDS(type, actors, selectPoint, rejectPoint);
  type.Method("Select", &ActorSelection::Select);
}

void ActorSelection::Select(bool accept) {
  if (actors.empty()) {
    engine::Debug::LogError("ActorSelection '" + gameObject().name() + "': Select with an empty actor queue");
    return;
  }
  engine::Ref<ActorController> front = actors.front();
  actors.erase(actors.begin());
  if (ActorController* actor = front.Get()) actor->Move(accept ? selectPoint.Get() : rejectPoint.Get());
  // Each actor takes the place of the one before it in the old queue. Move
  // reads the place at once and nobody has moved yet (tweens start at the
  // tween phase), so these are the places of the old queue.
  engine::Ref<ActorController> predecessor = front;
  for (const engine::Ref<ActorController>& actor : actors) {
    ActorController* place = predecessor.Get();
    if (actor && place) actor->Move(&place->transform());
    predecessor = actor;
  }
}

void ActorSelection::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::A)) Select(true);
  if (engine::Input::GetKeyDown(engine::KeyCode::S)) Select(false);
}
