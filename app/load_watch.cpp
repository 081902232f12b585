/*
 * Collects load events between calls of TakeLoading, which reports and clears them, so it should
 * be called once per frame. Scene and state changes arrive through subscriptions; a new level is
 * noticed by comparing IDs.
 */
#include "app/load_watch.h"

#include "game/core/gameplay_controller.h"
#include "platform/core/scene.h"

namespace app {

LoadWatch::LoadWatch() {
  _sceneSubscription = engine::SceneManager::sceneLoaded().Subscribe([this](engine::Scene&) { _loading = true; });
}

LoadWatch::~LoadWatch() {
  engine::SceneManager::sceneLoaded().Unsubscribe(_sceneSubscription);
  if (_manager) _manager->OnGameStateChanged.Unsubscribe(_stateSubscription);
}

bool LoadWatch::TakeLoading() {
  if (!_manager) {
    if (GameManager* manager = GameManager::Instance()) {
      _manager = engine::Ref<GameManager>(manager);
      _stateSubscription = manager->OnGameStateChanged.Subscribe([this](GameState, GameState) { _loading = true; });
    }
  }
  bool loading = _loading || _levelStarting;
  _loading = false;
  _levelStarting = false;
  GameplayController* controller = GameManager::Gameplay();
  const engine::Ref<Level> level = controller ? controller->currentLevel : engine::Ref<Level>();
  // A level that went away is not a load. One created in frame 10 marks frames 10 and 11, the
  // second through _levelStarting.
  if (level.Id() != _level.Id() && level) {
    loading = true;
    _levelStarting = true;
  }
  _level = level;
  return loading;
}

}  // namespace app
