// The leg challenge's tap hint: shown from the start of gameplay until the
// tap that starts the step, hidden through the step and what follows, and
// back when the next level's gameplay starts.

#include <gtest/gtest.h>

#include "game/legchallenge/leg_step_hint.h"
#include "tests/game/legchallenge/leg_test_support.h"

namespace leg_test {
namespace {

TEST_F(LegTest, StepHintShowsOnlyWhileATapCanStartTheStep) {
  LegLayout layout;
  layout.stairTop = -3.0f;  // a long step: the foot travels for seconds
  layout.reward = false;
  engine::GameObject& hint = world.Create("Hint");
  world.Create("LegChallengePanel").AddComponent<LegStepHint>().hint = engine::Ref<engine::GameObject>(hint);
  CreateGame(LegLevelTemplate(layout));
  EXPECT_FALSE(hint.activeSelf()) << "before gameplay starts";

  controller->StartGameplay();
  world.Step();
  EXPECT_TRUE(hint.activeSelf()) << "armed: the tap is awaited";
  ASSERT_TRUE(legs().IsLegOverStairs());
  Tap();
  ASSERT_TRUE(legs().IsStepping());
  bool shownDuringStep = false;
  for (int i = 0; i < 100; ++i) {
    world.Step();
    shownDuringStep |= hint.activeSelf();
  }
  EXPECT_FALSE(shownDuringStep) << "the hint came back during the step";

  const engine::ObjectId first = level().GetInstanceId();
  controller->PrepareNewLevel();
  ASSERT_TRUE(StepUntil([&] { return controller->currentLevel && level().GetInstanceId() != first; }, 1.0f));
  world.Step(3);
  EXPECT_FALSE(hint.activeSelf()) << "the next level, before its gameplay starts";
  controller->StartGameplay();
  world.Step();
  EXPECT_TRUE(hint.activeSelf()) << "the next level's gameplay started";
}

}  // namespace
}  // namespace leg_test
