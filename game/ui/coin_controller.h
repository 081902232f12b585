#pragma once
// CoinController: the coin counter of the game's UI. It shows the persisted
// coin total and, when a reward pays, flies coin images from its pool into
// the counter.
//
// A payment of n coins (CreateCoin, or CashReward's createCoin event)
// launches one coin at once and then one at the end of each frame, each
// taken from coinPool at a random anchored position (two integers in
// [-100, 100), x first). The routine waits for the end of the current
// frame: a payment made during a frame's updates launches its first two
// coins in that frame, one at the call and one at the frame's end.
// Each coin pulls back (away from targetPoint) by 0.2 of its way in
// moveTime x 0.2 s, then flies to targetPoint in moveTime s (in-circ) while
// shrinking to 0.25 in scaleTime s; when it lands: a light haptic, the coin
// back to the pool, defaultCoin added to the total, the total stored under
// "Coin" at once, the text updated, and the "Scale" bump restarted unless
// the running one is still within its first 20 %. The total is an exact
// int, as stored: every coin counts, and a sum past the int limit stops
// there (saturating_add.h).
//
// An animator without a controller (as a data file leaves it) gets a built-in
// one at creation: "Idle", and "Scale" (the counter swells to 1.25 and back
// in 0.3 s, played once), so a scene needs no animation asset for the bump.
//
// Coins in flight are independent of levels and game states; payments in
// flight at the same time all pay in full. Coin positions and targetPoint
// are compared as local positions: the pool's parent must be the space of
// targetPoint's parent. The counter never unsubscribes and must live for
// the whole run. Main thread, scaled time.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/routine/routine.h"

namespace engine {
class Animator;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine
class ObjectPool;

class CoinController : public engine::Component {
 public:
  static constexpr const char* Scale = "Scale";  // the bump state, layer 0 of coinAnimator
  static constexpr float kBumpRestartTime = 0.2f;  // normalized time after which an arrival restarts the bump
  static constexpr float kBumpScale = 1.25f;        // peak scale of the built-in bump
  static constexpr float kBumpLength = 0.3f;        // seconds of the built-in bump

  // References.
  engine::Ref<ObjectPool> coinPool;                  // pool of coin images; required
  engine::Ref<engine::GameObject> coinPanel;         // the counter's panel
  engine::Ref<engine::RectTransform> targetPoint;    // where coins fly to; required
  engine::Ref<engine::Text> coinText;                // shows the total
  engine::Ref<engine::Animator> coinAnimator;        // the counter's animator, with the state "Scale" on layer 0
  // Settings.
  std::int32_t defaultCoin = 1;  // coins added per arriving coin image, default 1
  float moveTime = 0.6f;         // seconds, default 0.6: flight to the target
  float scaleTime = 0.5f;        // seconds, default 0.5: shrink during the flight

  // Launches `count` coins, one per frame (see above). Several payments may
  // run at once.
  void CreateCoin(int count);

  // The total as shown.
  int ShownCoin() const { return _coin; }
  // Coins launched and not landed yet, over every payment.
  int CoinsInFlight() const { return _inFlight; }

  void Awake() override;
  void Start() override;

 private:
  engine::Routine CoinRoutine(int count);
  void MoveCoin(engine::RectTransform& coin);  // one coin, paying 1 x defaultCoin on landing
  void IncreaseCoin(int count);
  void UpdateCoinText();
  void ShowCoin();

  engine::Ref<engine::RectTransform> _coinPanelRect;
  int _coin = 0;  // the total as shown and stored; saturates at the int limit
  int _inFlight = 0;
};
