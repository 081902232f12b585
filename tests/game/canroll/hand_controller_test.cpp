// The hand: the swing from gameplay start, the flick and release, the
// score's only effect (the can's extra speed, hence its final drag) and the
// arm handed back to the animation.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "game/core/game_audio.h"
#include "platform/tween/tween_manager.h"
#include "tests/game/canroll/can_roll_fixture.h"

namespace canroll_test {
namespace {

using engine::Vector3;

class HandControllerTest : public CanRollTest {
 protected:
  void StartLevel() {
    CreateGame({&LevelTemplate()});
    ASSERT_NE(level(), nullptr);
    manager->StartGameplay();
  }
};

TEST_F(HandControllerTest, SwingsOnlyOnceGameplayStartsAndThenForEver) {
  CreateGame({&LevelTemplate()});
  engine::Transform& target = *hand().rightHandIKTransform;
  const Vector3 start = target.position();
  const Vector3 end = hand().rightHandIKTargetTransform->position();
  world().Step(30);
  EXPECT_EQ(target.position(), start);  // idle before the start

  manager->StartGameplay();
  world().Step(25);  // one 0.5 s leg
  EXPECT_NEAR(glm::distance(target.position(), end), 0.0f, 1e-4f);
  world().Step(25);  // and back
  EXPECT_NEAR(glm::distance(target.position(), start), 0.0f, 1e-4f);
  world().Step(10);  // linear: 10 of 25 frames is 40 % of the way
  EXPECT_NEAR(glm::distance(target.position(), start + (end - start) * 0.4f), 0.0f, 1e-4f);
  EXPECT_TRUE(engine::tween::IsTweening(target));
}

struct ThrowCase {
  float score;
  float extraSpeed;
  float finalDrag;
};

TEST_F(HandControllerTest, OnlyAPerfectScoreRollsFurther) {
  const ThrowCase cases[] = {{1.0f, 1.6f, 1.35f}, {0.999f, 0.2f, 1.8f}, {0.5f, 0.2f, 1.8f}, {0.0f, 0.2f, 1.8f}};
  std::vector<Vector3> velocityAfterOneStep, spinAfterOneStep;
  for (const ThrowCase& c : cases) {
    SCOPED_TRACE(c.score);
    ResetWorld();
    StartLevel();
    world().Step(10);
    hand().ThrowCan(c.score);
    ASSERT_TRUE(StepUntil([&] { return hand().IsReleased(); }, 1.0f));
    // Released: taken off the rig, falling, given the release values.
    EXPECT_EQ(can().transform().parent(), hand().transform().parent());
    EXPECT_TRUE(canBody().useGravity);
    EXPECT_EQ(canBody().velocity(), hand().releaseVelocity);
    EXPECT_TRUE(canController().checkSpeed);
    EXPECT_FLOAT_EQ(canController().extraSpeed, c.extraSpeed);
    world().Step();
    velocityAfterOneStep.push_back(canBody().velocity());
    spinAfterOneStep.push_back(canBody().angularVelocity());

    ASSERT_TRUE(StepUntil([&] { return catcher().given > 0; }, 15.0f));
    EXPECT_FLOAT_EQ(canBody().drag, c.finalDrag);
    EXPECT_FALSE(canController().checkSpeed);
    world().Step(50);
    EXPECT_EQ(catcher().given, 1);
    EXPECT_FLOAT_EQ(canBody().drag, c.finalDrag);
  }
  for (std::size_t i = 1; i < velocityAfterOneStep.size(); ++i) {
    EXPECT_EQ(velocityAfterOneStep[i], velocityAfterOneStep[0]);
    EXPECT_EQ(spinAfterOneStep[i], spinAfterOneStep[0]);
  }
}

TEST_F(HandControllerTest, TheFlickLetsGoAfterItsFirstMoveAndTheArmFadesOutOfTheIK) {
  StartLevel();
  world().Step(10);
  engine::BipedIK& ik = *LevelObject("Hand").GetComponent<engine::BipedIK>();
  std::vector<std::string> played;
  GameAudio::Instance()->OnSoundPlayed.Subscribe([&](const std::string& clip) { played.push_back(clip); });
  hand().ThrowCan(1.0f);
  world().Step(7);  // 0.14 s: still in the hand
  EXPECT_FALSE(hand().IsReleased());
  EXPECT_TRUE(played.empty());
  world().Step(2);
  EXPECT_TRUE(hand().IsReleased());
  EXPECT_EQ(played, std::vector<std::string>{GameAudio::Throw}) << "the whoosh as the can leaves the hand";
  EXPECT_FLOAT_EQ(ik.rightArmMapping.weight, 1.0f);
  world().Step(8);  // the second move has ended; the routine lowers the weights each frame end
  const float weight = ik.rightArmMapping.weight;
  EXPECT_LT(weight, 1.0f);
  EXPECT_FLOAT_EQ(ik.rightHandEffector.positionWeight, weight);
  world().Step(10);
  EXPECT_NEAR(ik.rightArmMapping.weight, weight - 10 * 1.5f * kFrame, 1e-4f);
  ASSERT_TRUE(StepUntil([&] { return ik.rightArmMapping.weight <= 0; }, 1.0f));
  EXPECT_GT(ik.rightArmMapping.weight, -1.5f * kFrame);
  EXPECT_LE(ik.rightHandEffector.positionWeight, 0.0f);
}

TEST_F(HandControllerTest, ADestroyedLevelStopsItsSwingAndIgnoresLaterStarts) {
  StartLevel();
  world().Step(5);
  const engine::Ref<HandController> oldRef(&hand());
  engine::TweenManager& tweens = *engine::TweenManager::Instance();
  const int swinging = tweens.ActiveCount();
  EXPECT_GE(swinging, 2);  // position and rotation
  controller->PrepareNewLevel();  // destroys this level, makes the next
  world().Step(3);
  EXPECT_FALSE(oldRef);
  EXPECT_EQ(tweens.ActiveCount(), swinging - 2);
  controller->OnGameplayStarted.Invoke();  // only the new level's hand swings
  world().Step(3);
  EXPECT_EQ(tweens.ActiveCount(), swinging);
  EXPECT_FALSE(hand().GetInstanceId() == oldRef.Id());
  EXPECT_EQ(world().CountLogs(engine::LogType::Error), 0);
}

}  // namespace
}  // namespace canroll_test
