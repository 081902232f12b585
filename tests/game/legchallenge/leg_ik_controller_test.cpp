// The stepping leg: when a tap counts, how a step travels per physics step,
// when the reward is paid, and that a destroyed level leaves nothing behind.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/core/game_audio.h"
#include "game/legchallenge/foot_controller.h"
#include "platform/anim/biped_ik.h"
#include "platform/routine/routine_scheduler.h"
#include "platform/tween/tween_manager.h"
#include "tests/game/legchallenge/leg_test_support.h"

namespace leg_test {
namespace {

// A stair far below the foot: the step travels for dozens of physics steps.
LegLayout DeepStair(float moveSpeed = 0.01f) {
  LegLayout layout;
  // From a swing height of about 0.45 the foot has some 3.4 m to go at no more than 0.05 m a
  // physics step once at the cap, so a step lasts over 60 of them.
  layout.stairTop = -3.0f;
  layout.reward = false;
  layout.moveSpeed = moveSpeed;
  return layout;
}

TEST_F(LegTest, TapCountsOnlyWhenArmedAndNotDuringAStep) {
  CreateGame(LegLevelTemplate(DeepStair()));
  ASSERT_TRUE(legs().IsLegOverStairs());

  Tap();  // before the player started the level
  world.Step(5);
  EXPECT_FALSE(legs().IsStepping());
  EXPECT_TRUE(legs().IsSwinging());

  controller->StartGameplay();
  EXPECT_TRUE(legs().isActive);
  Tap();
  ASSERT_TRUE(legs().IsStepping());
  EXPECT_FALSE(legs().isActive) << "a step disarms the tap";
  EXPECT_FALSE(legs().IsSwinging());

  // Starting at 0.01 and growing by a fifth, the speed passes 0.05 after nine growths, so twelve
  // steps are enough to reach the cap.
  world.Step(12);  // the step is at full speed now
  float before = footTarget().position().y;
  Tap();  // a second tap in the middle of the step
  EXPECT_TRUE(legs().IsStepping());
  // Tap runs exactly one frame, so this difference is the travel of a single physics step.
  const float afterSecondTap = before - footTarget().position().y;
  EXPECT_NEAR(afterSecondTap, LegIKController::kMaxStepSpeed, 1e-5f)
      << "a second tap would have restarted the step at moveSpeed";
}

TEST_F(LegTest, TapWithTheFootOverTheFloorIsIgnored) {
  LegLayout layout;
  layout.footTarget = {-0.1f, 0.45f, -0.2f};
  layout.swingEnd = {-0.1f, 0.45f, 0.05f};  // the stair begins at z 0.15
  CreateGame(LegLevelTemplate(layout));
  controller->StartGameplay();
  // Each round takes four frames, one in Tap and three here, so the five taps fall at different
  // points of the swing.
  for (int i = 0; i < 5; ++i) {
    ASSERT_FALSE(legs().IsLegOverStairs());
    Tap();
    world.Step(3);
  }
  EXPECT_FALSE(legs().IsStepping());
  EXPECT_TRUE(legs().isActive);
  EXPECT_TRUE(legs().IsSwinging());
}

// The leg body rides on the IK target until a step; then it moves on its own,
// 5 m/s x 0.02 s = 0.1 m a physics step straight at the target, and a reset
// puts it back on the target.
TEST_F(LegTest, DuringAStepTheLegBodyStridesAtTheFollowSpeed) {
  CreateGame(LegLevelTemplate(DeepStair()));
  engine::Transform& body = legs().legTransform.Get()->transform();
  ASSERT_TRUE(body.IsChildOf(footTarget()));
  controller->StartGameplay();
  Tap();
  ASSERT_TRUE(legs().IsStepping());
  EXPECT_FALSE(body.IsChildOf(footTarget()));

  const float stride = LegIKController::kLegFollowSpeed * kFrame;
  int strides = 0;
  for (int i = 0; i < 20; ++i) {
    const engine::Vector3 before = body.position();
    world.Step();
    const float moved = glm::length(body.position() - before);
    // The body may stand still in a physics step, but when it moves it must cover a whole stride.
    // The check after this one keeps it within one stride of the target.
    if (moved > 1e-6f) {
      EXPECT_NEAR(moved, stride, 1e-5f) << "physics step " << i + 1;
      ++strides;
    }
    EXPECT_LE(glm::length(body.position() - footTarget().position()), stride + 1e-5f);
  }
  EXPECT_GE(strides, 10) << "the body follows the foot rather than riding on it";

  input->QueueMouseButton(engine::MouseButton::Secondary, true, {20, 20});  // the developer reset
  world.Step();
  EXPECT_TRUE(body.IsChildOf(footTarget()));
  EXPECT_NEAR(glm::length(body.position() - footTarget().position()), 0.0f, 1e-5f);
}

class StepSpeedTest : public LegTest, public ::testing::WithParamInterface<float> {};

// The IK target starts at moveSpeed per physics step, grows 20 % a step and
// is held at 0.05 either way; a negative speed moves away from the stair.
TEST_P(StepSpeedTest, GrowsByAFifthAndIsHeldAtTheCap) {
  const float moveSpeed = GetParam();
  CreateGame(LegLevelTemplate(DeepStair(moveSpeed)));
  controller->StartGameplay();
  Tap();
  ASSERT_TRUE(legs().IsStepping());

  std::vector<float> towardStair;  // per physics step, metres towards the destination below
  // Read after the tap's own frame; the first travel, of exactly moveSpeed, is expected in the
  // next one.
  float y = footTarget().position().y;
  // Even at 0.2 the target covers about 0.2 + 39 x 0.05 = 2.15 m in 40 steps, less than the way
  // down, so arrival doesn't cut the series short.
  for (int i = 0; i < 40; ++i) {
    world.Step();
    const float now = footTarget().position().y;
    towardStair.push_back(y - now);
    y = now;
  }
  EXPECT_NEAR(towardStair[0], moveSpeed, 1e-5f);
  for (std::size_t i = 1; i < towardStair.size(); ++i) {
    // The cap applies from the second value on. 0.2 is travelled once in full and then drops to
    // 0.05, while 0.01 goes 0.012, 0.0144 and so on, reaching 0.05 at the tenth value.
    const float expected = std::clamp(towardStair[i - 1] * 1.2f, -0.05f, 0.05f);
    ASSERT_NEAR(towardStair[i], expected, 2e-5f) << "physics step " << i + 1;
  }
  EXPECT_NEAR(std::abs(towardStair.back()), 0.05f, 2e-5f);
  // The cap must keep the direction: a negative speed ends at -0.05, not at 0.05.
  EXPECT_EQ(towardStair.back() > 0, moveSpeed > 0);
}

INSTANTIATE_TEST_SUITE_P(MoveSpeeds, StepSpeedTest, ::testing::Values(0.01f, -0.01f, 0.2f, -0.2f),
                         [](const ::testing::TestParamInfo<float>& info) {
                           // Rounded because 0.01f times 100 need not be exactly 1. The sign
                           // becomes a word since test names allow no minus: -0.2 gives minus_20.
                           const int hundredths = static_cast<int>(std::lround(info.param * 100));
                           return (hundredths < 0 ? "minus_" : "plus_") + std::to_string(std::abs(hundredths));
                         });

TEST_F(LegTest, MaintainRotationWeightRisesByTheStepTimeUntilNinetyPercent) {
  CreateGame(LegLevelTemplate(DeepStair()));
  const engine::IKMappingLimb& leg = legs().GetComponent<engine::BipedIK>()->leftLegMapping;
  EXPECT_EQ(leg.maintainRotationWeight, 0.0f);
  controller->StartGameplay();
  Tap();
  world.Step();
  EXPECT_NEAR(leg.maintainRotationWeight, 0.02f, 1e-6f);
  // Together with the step above this makes 60 x 0.02 = 1.2, well past the limit. The weight may
  // end up to one increment above 0.9, because it is the sum before the last addition that
  // decides.
  world.Step(59);
  const float held = leg.maintainRotationWeight;
  EXPECT_GE(held, LegIKController::kMaxMaintainRotation);
  EXPECT_LT(held, LegIKController::kMaxMaintainRotation + 0.02f);
  world.Step(10);
  EXPECT_EQ(leg.maintainRotationWeight, held);
  // By now the target has covered about 0.21 m while speeding up and 61 x 0.05 m at the cap, 3.26
  // m in all, just short of the tread.
  ASSERT_TRUE(legs().IsStepping()) << "the step must still travel for this to show anything";
}

TEST_F(LegTest, SettledStepPaysTheRewardBelowOnceAndResetsThePlayer) {
  const LegLayout layout;
  CreateGame(LegLevelTemplate(layout));
  engine::Transform& root = legs().transform();
  const engine::Vector3 rootStart = root.position();
  const engine::Vector3 targetStart = layout.footTarget;  // where the swing began
  std::vector<std::string> played;
  GameAudio::Instance()->OnSoundPlayed.Subscribe([&](const std::string& clip) { played.push_back(clip); });
  controller->StartGameplay();
  Tap();
  // Stops in the frame of the payment, so the pose checks below see the leg before the reset has
  // moved it back.
  ASSERT_TRUE(StepUntil([&] { return !prize()->givenAt.empty(); }, 4.0f));
  EXPECT_EQ(played, std::vector<std::string>{GameAudio::Step}) << "one thud when the foot touches the stair";
  // The foot stands 0.09 above the tread, the root has leaned and crept forward.
  EXPECT_NEAR(footTarget().position().y, 0.12f + LegIKController::kFootPlantHeight, 1e-3f);
  EXPECT_GT(root.position().z, rootStart.z);
  EXPECT_GT(engine::math::Angle(root.rotation(), engine::math::kIdentity), 1.0f);

  world.StepSeconds(LegIKController::kResetTime + 0.1f);
  EXPECT_NEAR(glm::distance(root.position(), rootStart), 0.0f, 1e-4f);
  EXPECT_NEAR(engine::math::Angle(root.rotation(), engine::math::kIdentity), 0.0f, 0.05f);
  EXPECT_NEAR(glm::distance(footTarget().position(), targetStart), 0.0f, 1e-4f);
  // Long enough for a second payment or a restarted swing to show up.
  world.StepSeconds(3.0f);
  EXPECT_EQ(prize()->givenAt.size(), 1u);
  EXPECT_FALSE(legs().isActive) << "after the reward the leg stays unarmed";
  EXPECT_FALSE(legs().IsSwinging());
}

TEST_F(LegTest, SettledStepWithoutARewardPaysNothingAndStaysUnarmed) {
  LegLayout layout;
  layout.reward = false;
  CreateGame(LegLevelTemplate(layout));
  controller->StartGameplay();
  Tap();
  ASSERT_TRUE(StepUntil([&] { return !legs().IsStepping(); }, 4.0f));
  // The wait gives a late payment time to appear. A stair without a reward must neither finish the
  // level nor log an error.
  world.StepSeconds(3.0f);
  EXPECT_TRUE(finished.empty());
  EXPECT_FALSE(legs().isActive);
  EXPECT_EQ(world.CountLogs(engine::LogType::Error), 0);
}

class RewardDelayTest : public LegTest, public ::testing::WithParamInterface<float> {};

// From the foot's touch: 0.05 s and 0.5 s of game time settling, then 1 s
// of real time, whatever the time scale.
TEST_P(RewardDelayTest, RewardIsPaidOneRealSecondAfterTheLookup) {
  const float scale = GetParam();
  CreateGame(LegLevelTemplate());
  float touchedAt = -1;
  legs().footController->onStairsHit.Subscribe(*results, [&] {
    // Only the first touch counts, as the event may fire again; -1 marks that none has come yet.
    if (touchedAt < 0) touchedAt = engine::Time::unscaledTime();
  });
  engine::Time::SetTimeScale(scale);
  controller->StartGameplay();
  Tap();
  ASSERT_TRUE(StepUntil([&] { return !prize()->givenAt.empty(); }, 8.0f));
  ASSERT_GE(touchedAt, 0.0f);
  const float delay = prize()->givenAt[0] - touchedAt;
  // Only the settling waits stretch with the time scale. At 1 this gives 0.55 + 1 = 1.55 s, at
  // 0.25 it gives 0.55 / 0.25 + 1 = 3.2 s.
  const float expected =
      (LegIKController::kSettleWait + LegIKController::kRewardWait) / scale + LegIKController::kRewardDelay;
  EXPECT_GE(delay, expected - 1e-3f);
  // One physics step to notice the touch, and a frame of lateness per wait.
  EXPECT_LE(delay, expected + kFrame / scale + 3 * kFrame + 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, RewardDelayTest, ::testing::Values(1.0f, 0.5f, 0.25f),
                         [](const ::testing::TestParamInfo<float>& info) {
                           return "percent_" + std::to_string(static_cast<int>(info.param * 100));
                         });

TEST_F(LegTest, SecondaryButtonResetsTheStepAndRestartsTheSwing) {
  const LegLayout layout = DeepStair();
  CreateGame(LegLevelTemplate(layout));
  const engine::Vector3 targetStart = layout.footTarget;
  controller->StartGameplay();
  Tap();
  world.Step(10);
  ASSERT_TRUE(legs().IsStepping());
  input->QueueMouseButton(engine::MouseButton::Secondary, true, {20, 20});
  world.Step();
  input->QueueMouseButton(engine::MouseButton::Secondary, false, {20, 20});
  EXPECT_FALSE(legs().IsStepping());
  EXPECT_TRUE(legs().isActive);
  world.StepSeconds(LegIKController::kResetTime + 0.05f);
  EXPECT_TRUE(legs().IsSwinging());
  // Not an exact match, because the swing has already started again and moved the target a little.
  EXPECT_LT(glm::distance(footTarget().position(), targetStart), 0.05f);
}

enum class DestroyWhen { LevelMidSwing, ControllerMidSwing, LevelMidStep, LevelWhileRewarding };

class LegDestroyTest : public LegTest, public ::testing::WithParamInterface<DestroyWhen> {};

TEST_P(LegDestroyTest, LeavesNoTweenRoutineOrSubscriptionBehind) {
  CreateGame(LegLevelTemplate());
  engine::TweenManager& tweens = *engine::TweenManager::Instance();
  ASSERT_TRUE(engine::tween::IsTweening(footTarget()));
  // Taken while the swing runs, so the count after the destruction must be exactly this: one more
  // is a leaked swing, one fewer is a tween of somebody else's.
  const int others = tweens.ActiveCount() - 1;  // all but the swing
  ASSERT_EQ(controller->OnGameplayStarted.Count(), 1u);
  controller->StartGameplay();
  // Refs rather than pointers, since both objects may be gone by the time they are checked below.
  engine::Ref<engine::Transform> target(footTarget());
  engine::Ref<RecordingReward> reward(prize());

  switch (GetParam()) {
    case DestroyWhen::LevelMidSwing: engine::Destroy(level().gameObject()); break;
    // Only the component goes here. The level, the target and the reward stay, so the checks on
    // the two Refs really run in this case.
    case DestroyWhen::ControllerMidSwing: engine::Destroy(legs()); break;
    case DestroyWhen::LevelMidStep:
      Tap();
      world.Step(2);
      ASSERT_TRUE(legs().IsStepping());
      engine::Destroy(level().gameObject());
      break;
    case DestroyWhen::LevelWhileRewarding:
      Tap();
      // The step is over but the reward is still waiting to be paid, so a routine is pending when
      // the level goes.
      ASSERT_TRUE(StepUntil([&] { return !legs().IsStepping(); }, 3.0f));
      engine::Destroy(level().gameObject());
      break;
  }
  world.Step(2);
  EXPECT_EQ(tweens.ActiveCount(), others);
  if (target) EXPECT_FALSE(engine::tween::IsTweening(*target));
  // The scheduler may not exist in this world, and then there is nothing running to count.
  if (auto* routines = world.world().FindService<engine::RoutineScheduler>())
    EXPECT_EQ(routines->RunningCount(), 0);
  EXPECT_EQ(controller->OnGameplayStarted.Count(), 0u);
  // Longer than the one second reward delay, so a payment that survived the destruction would be
  // recorded.
  world.StepSeconds(2.0f);
  if (reward) EXPECT_TRUE(reward->givenAt.empty());
  EXPECT_TRUE(finished.empty());
}

std::string MomentName(const ::testing::TestParamInfo<DestroyWhen>& info) {
  switch (info.param) {
    case DestroyWhen::LevelMidSwing: return "LevelMidSwing";
    case DestroyWhen::ControllerMidSwing: return "ControllerMidSwing";
    case DestroyWhen::LevelMidStep: return "LevelMidStep";
    case DestroyWhen::LevelWhileRewarding: return "LevelWhileRewarding";
  }
  return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Moments, LegDestroyTest,
                         ::testing::Values(DestroyWhen::LevelMidSwing, DestroyWhen::ControllerMidSwing,
                                           DestroyWhen::LevelMidStep, DestroyWhen::LevelWhileRewarding),
                         MomentName);

TEST_F(LegTest, FootReportsOnlyCollidersTaggedStairs) {
  using namespace engine;
  struct Case {
    const char* tag;
    int hits;
  };
  for (const Case c : {Case{"Stairs", 1}, Case{"Cake", 0}, Case{"Untagged", 0}}) {
    GameObject& foot = world.Create("Foot");
    foot.transform().SetPosition({5, 5, 5});
    Rigidbody& body = foot.AddComponent<Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    foot.AddComponent<SphereCollider>().isTrigger = true;
    FootController& reporter = foot.AddComponent<FootController>();
    int hits = 0;
    reporter.onStairsHit.Subscribe(*results, [&] { ++hits; });
    GameObject& block = world.Create("Block");
    block.SetTag(c.tag);
    block.transform().SetPosition({5, 4, 5});
    block.AddComponent<BoxCollider>();
    // The foot first rests above the block, so the contact begins with the move below.
    world.Step(2);
    foot.transform().SetPosition({5, 4.2f, 5});
    // The foot stays in the block for three steps, yet one hit is expected: the entry is reported,
    // not each step of contact.
    world.Step(3);
    EXPECT_EQ(hits, c.hits) << c.tag;
    Destroy(foot);
    // Both go before the next case, which builds its foot and block in the same places.
    Destroy(block);
    world.Step();
  }
}

}  // namespace
}  // namespace leg_test
