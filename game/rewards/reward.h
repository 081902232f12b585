#pragma once
// Reward: a scene object of a level that a player action lands on. The leg's
// foot (LegIKController) and the rolling can find it with the downward
// reward probe (reward_probe.h) and call GiveReward(); the reward plays its
// show and ends the level through `level` (cake: lost, cash: won).
//
// Nothing guards against a second GiveReward(): each call starts a further
// show, so probes call it once per landing.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>

#include "game/core/level.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

class Reward : public engine::Component {
 public:
  // Only Cake and Cash have reward components; the others are kinds for
  // authoring without behaviour of their own.
  enum class RewardType : std::int32_t { Cake = 0, Soda = 1, Cash = 2, Cips = 3 };

  // Physics layer of every reward collider.
  static constexpr const char* kLayer = "Reward";

  RewardType rewardType = RewardType::Cake;  // for authoring; no behaviour reads it
  engine::Ref<Level> level;                  // the level the reward finishes

  // Starts the reward's show; called once by the probe that found it.
  virtual void GiveReward() = 0;

 protected:
  // Moves `camera` to `framingPoint` over `duration` seconds, then calls
  // `arrived`; at once when either transform is missing. `arrived` never
  // runs once this reward is destroyed. A second move begun before the
  // first arrives replaces `arrived`: each arrival calls the latest one.
  void MoveCameraThen(engine::Transform* camera, engine::Transform* framingPoint, float duration,
                      std::function<void()> arrived);

 private:
  std::function<void()> _arrived;  // of the latest MoveCameraThen
};

const char* RewardTypeName(Reward::RewardType type);
