#include "game/rewards/reward.h"

#include <string>

#include "game/rewards/reward_camera.h"
#include "platform/core/game_object.h"
#include "platform/reflect/type_builder.h"

void Reward::MoveCameraThen(engine::Transform* camera, engine::Transform* framingPoint, float duration,
                            std::function<void()> arrived) {
  if (!camera || !framingPoint) {
    arrived();
    return;
  }
  // The callback waits here; the tween holds only this reward's id, a plain
  // capture kept without a heap allocation.
  _arrived = std::move(arrived);
  MoveRewardCamera(*camera, *framingPoint, duration, [self = GetInstanceId()] {
    if (auto* reward = static_cast<Reward*>(engine::Object::Find(self))) {
      // A copy: `arrived` may start another move, which replaces the member.
      if (std::function<void()> call = reward->_arrived) call();
    }
  });
}

const char* RewardTypeName(Reward::RewardType type) {
  switch (type) {
    case Reward::RewardType::Cake: return "Cake";
    case Reward::RewardType::Soda: return "Soda";
    case Reward::RewardType::Cash: return "Cash";
    case Reward::RewardType::Cips: return "Cips";
  }
  return "Cake";
}

QUORVEL_ENUM(Reward::RewardType, "Reward.RewardType", Cake, Soda, Cash, Cips);
QUORVEL_TYPE(Reward, "Reward") {
  QUORVEL_FIELDS(type, rewardType);
  QUORVEL_REQUIRED_FIELDS(type, level);
  type.Method("GiveReward", &Reward::GiveReward);
}
