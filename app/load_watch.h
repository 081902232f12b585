#pragma once
// LoadWatch: says whether the frame just run set up a level, a screen or a
// scene, the frames that FrameStats keeps out of the steady ones: the game
// state changed, a scene was loaded, or a level was created in this frame
// or the one before (its components start in the frame after it was
// created). Create it once the game is loaded; it follows the game manager
// from the first frame on.

#include "game/core/game_manager.h"
#include "game/core/level.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace app {

class LoadWatch {
 public:
  LoadWatch();
  ~LoadWatch();
  LoadWatch(const LoadWatch&) = delete;
  LoadWatch& operator=(const LoadWatch&) = delete;

  // True when something was loaded since the previous call.
  bool TakeLoading();

 private:
  engine::Ref<GameManager> _manager;
  engine::SubscriptionId _stateSubscription = 0;
  engine::SubscriptionId _sceneSubscription = 0;
  engine::Ref<Level> _level;  // the level seen at the previous call
  bool _loading = true;        // the frame before the first call loaded the game
  bool _levelStarting = false; // a level was created in the previous frame
};

}  // namespace app
