/*
 * Subscribes to the gameplay start event and, when it fires, drops the subscription and enables
 * the Animator on its own object. Without a gameplay controller at Start there is no subscription,
 * so Play never runs.
 */
#include "game/audition/clapper.h"

#include "game/core/game_manager.h"
#include "game/core/gameplay_controller.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/reflect/type_builder.h"

QUORVEL_TYPE(Clapper, "Clapper") {}

void Clapper::Start() {
  GameplayController* controller = GameManager::Gameplay();
  if (!controller) {
    engine::Debug::LogError("Clapper '" + gameObject().name() + "': no GameManager with a gameplay controller");
    return;
  }
  _subscription = controller->OnGameplayStarted.Subscribe(*this, [this] { Play(); });
  _subscribed = true;
}

void Clapper::Play() {
  // The flag is set only after subscribing and cleared here, so the id is given back once.
  if (_subscribed) {
    if (GameplayController* controller = GameManager::Gameplay())
      controller->OnGameplayStarted.Unsubscribe(_subscription);
    _subscribed = false;
  }
  if (auto* animator = GetComponent<engine::Animator>())
    animator->SetEnabled(true);
  else
    engine::Debug::LogError("Clapper '" + gameObject().name() + "': no Animator on its object to play");
}
