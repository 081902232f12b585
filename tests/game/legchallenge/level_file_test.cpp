// The leg levels of assets/levels played as a player would: a tap while
// the foot is over the cash wins and pays 50 coins, a tap over a cake
// loses; either way the level finishes once and the time scale ends at 1.
// The climber's face follows along: calm in the menu, worried while the
// foot swings, happy on the cash, dismayed and then caked on a cake.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/legchallenge/leg_face.h"
#include "game/rewards/cake_reward.h"
#include "game/rewards/cash_reward.h"
#include "platform/anim/biped_ik.h"
#include "platform/services/resources.h"
#include "platform/tween/tween_manager.h"
#include "tests/game/legchallenge/leg_test_support.h"

namespace leg_test {
namespace {

struct LevelCase {
  const char* data;          // LevelData asset
  Reward::RewardType aimAt;  // tap when the foot is over this reward
  bool won;
};

class LegLevelFileTest : public LegTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LegLevelFileTest, TapOverARewardPaysItAndFinishesOnce) {
  const LevelCase& c = GetParam();
  auto* data = engine::Resources::Load<LevelData>(c.data);
  ASSERT_NE(data, nullptr) << c.data;
  ASSERT_TRUE(data->level);
  int coins = 0, payments = 0;
  CashReward::createCoin.Subscribe(*results, [&](int count) {
    coins += count;
    ++payments;
  });

  CreateGame(*data->level);
  EXPECT_EQ(world.CountLogs(engine::LogType::Error), 0) << world.logs().back().text;
  EXPECT_EQ(level().levelType, Level::LevelType::LegChallenge);
  world.StepSeconds(0.2f);
  const LegFace* face = legs().GetComponent<LegFace>();
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->expression(), LegFace::Expression::Calm);
  controller->StartGameplay();
  world.StepSeconds(0.2f);
  EXPECT_EQ(face->expression(), LegFace::Expression::Worried);

  // The foot swings over the floor, both rewards and back within a few swings.
  bool overFloor = false, overCake = false, overCash = false;
  ASSERT_TRUE(StepUntil(
      [&] {
        Reward* below = legs().RewardBelowLeg();
        overFloor |= !legs().IsLegOverStairs();
        overCake |= below && below->rewardType == Reward::RewardType::Cake;
        overCash |= below && below->rewardType == Reward::RewardType::Cash;
        return overFloor && overCake && overCash && below && below->rewardType == c.aimAt &&
               legs().IsLegOverStairs();
      },
      8.0f))
      << "the foot never came over every part of the staircase";
  Tap();
  ASSERT_TRUE(legs().IsStepping());
  using E = LegFace::Expression;
  std::set<E> shown;
  ASSERT_TRUE(StepUntil(
      [&] {
        shown.insert(face->expression());
        return !finished.empty();
      },
      12.0f))
      << "the level never finished";
  const std::set<E> expected = c.won ? std::set<E>{E::Tense, E::Happy} : std::set<E>{E::Tense, E::Dismayed, E::Caked};
  EXPECT_EQ(shown, expected) << "expressions from the tap to the end of the show";
  world.StepSeconds(2.0f);
  EXPECT_EQ(finished, std::vector<bool>{c.won});
  EXPECT_EQ(coins, c.won ? CashReward::kCoins : 0);
  EXPECT_EQ(payments, c.won ? 1 : 0);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  if (c.won) {
    const engine::BipedIK* ik = legs().GetComponent<engine::BipedIK>();
    EXPECT_EQ(ik->leftFootEffector.positionWeight, 0.0f) << "the cash show releases the legs";
  }
  EXPECT_EQ(world.CountLogs(engine::LogType::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, LegLevelFileTest,
                         ::testing::Values(LevelCase{"levels/level_20", Reward::RewardType::Cash, true},
                                           LevelCase{"levels/level_20", Reward::RewardType::Cake, false},
                                           LevelCase{"levels/level_21", Reward::RewardType::Cash, true},
                                           LevelCase{"levels/level_21", Reward::RewardType::Cake, false},
                                           LevelCase{"levels/level_22", Reward::RewardType::Cash, true},
                                           LevelCase{"levels/level_22", Reward::RewardType::Cake, false},
                                           LevelCase{"levels/level_23", Reward::RewardType::Cash, true},
                                           LevelCase{"levels/level_23", Reward::RewardType::Cake, false}),
                         [](const ::testing::TestParamInfo<LevelCase>& info) {
                           return std::string(info.param.data).substr(7) + (info.param.won ? "_won" : "_lost");
                         });

}  // namespace
}  // namespace leg_test
