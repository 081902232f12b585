/*
 * Turns reward kinds into text and registers the kind enum, the fields and GiveReward of Reward
 * for reflection.
 */
#include "game/legchallenge/reward.h"

#include "platform/reflect/type_builder.h"

const char* RewardTypeName(Reward::RewardType type) {
  switch (type) {
    case Reward::RewardType::Cake: return "Cake";
    case Reward::RewardType::Soda: return "Soda";
    case Reward::RewardType::Cash: return "Cash";
    case Reward::RewardType::Cips: return "Cips";
  }
  // Reached only by a value outside the enumerators.
  return "Cake";
}

QUORVEL_ENUM(Reward::RewardType, "Reward.RewardType", Cake, Soda, Cash, Cips);
QUORVEL_TYPE(Reward, "Reward") {
  QUORVEL_FIELDS(type, rewardType, level);
  type.Method("GiveReward", &Reward::GiveReward);
}
