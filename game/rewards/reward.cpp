#include "game/rewards/reward.h"

#include <string>

#include "game/rewards/reward_camera.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/reflect/type_builder.h"

void Reward::ReportUnset(std::initializer_list<std::pair<bool, const char*>> fields) const {
  std::string missing;
  for (const auto& [set, field] : fields)
    if (!set) missing += missing.empty() ? field : std::string(", ") + field;
  if (!missing.empty())
    engine::Debug::LogError(type().name + " '" + name() + "': " + missing + " not set; the show skips what they do");
}

void Reward::MoveCameraThen(engine::Transform* camera, engine::Transform* framingPoint, float duration,
                            std::function<void()> arrived) {
  if (!camera || !framingPoint) {
    arrived();
    return;
  }
  engine::Ref<Reward> self(this);
  MoveRewardCamera(*camera, *framingPoint, duration, [self, arrived = std::move(arrived)] {
    if (self) arrived();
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
  QUORVEL_FIELDS(type, rewardType, level);
  type.Method("GiveReward", &Reward::GiveReward);
}
