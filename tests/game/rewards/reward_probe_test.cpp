// The reward probe: what lies below a point on the layer "Reward", from
// 1 m above it, and the error for a reward collider without a Reward.

#include <gtest/gtest.h>

#include "game/rewards/reward.h"
#include "game/rewards/reward_probe.h"
#include "platform/physics/box_collider.h"
#include "tests/game/rewards/reward_fixture.h"

namespace rewards_test {
namespace {

using engine::GameObject;
using engine::Vector3;

class PlainReward : public Reward {
 public:
  void GiveReward() override {}
};

using RewardProbeTest = RewardFixture;

TEST_F(RewardProbeTest, FindsTheRewardBelowOnTheRewardLayerOnly) {
  struct Case {
    const char* name;
    float top;         // height of the collider's top face; the point is at 0
    bool rewardLayer;  // the collider lies on "Reward" (else on Default)
    bool hasReward;    // the collider's object carries a Reward
    bool found;
  };
  const Case cases[] = {
      {"reward below", -2.0f, true, true, true},
      {"reward far below", -500.0f, true, true, true},
      {"reward just above the point, within the probe's lift", 0.5f, true, true, true},
      {"reward above the probe's start", 1.5f, true, true, false},
      {"reward on another layer", -2.0f, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& object = world.Create("Prize");
    object.SetLayer(c.rewardLayer ? engine::PhysicsLayers::Find(Reward::kLayer) : 0);
    object.transform().SetPosition({0, c.top - 0.05f, 0});
    object.AddComponent<engine::BoxCollider>().size = {1.0f, 0.1f, 1.0f};
    Reward* reward = c.hasReward ? &object.AddComponent<PlainReward>() : nullptr;
    world.Step();  // the collider enters the physics world
    EXPECT_EQ(FindRewardBelow(Vector3(0), &results->transform()), c.found ? reward : nullptr);
    EXPECT_EQ(FindRewardBelow(Vector3(3, 0, 0), &results->transform()), nullptr) << "beside the collider";
    EXPECT_EQ(world.CountLogs(engine::LogType::Error), 0);
    engine::Destroy(object);
    world.Step();
  }
}

TEST_F(RewardProbeTest, ARewardColliderWithoutARewardPaysNothingAndIsReportedByTheLanding) {
  GameObject& object = world.Create("BarePrize");
  object.SetLayer(engine::PhysicsLayers::Find(Reward::kLayer));
  object.transform().SetPosition({0, -1, 0});
  object.AddComponent<engine::BoxCollider>().size = {1.0f, 0.1f, 1.0f};
  world.Step();
  EXPECT_EQ(FindRewardBelow(Vector3(0)), nullptr);
  EXPECT_EQ(world.CountLogs(engine::LogType::Error), 0) << "a query without a reporter stays quiet";
  EXPECT_EQ(FindRewardBelow(Vector3(0), &results->transform()), nullptr);
  EXPECT_EQ(world.CountLogs(engine::LogType::Error), 1);
  EXPECT_EQ(world.CountLogs("'Results': 'BarePrize' lies on the layer Reward but carries no Reward"), 1);
}

}  // namespace
}  // namespace rewards_test
