// The reward shows: the cake's timeline with its slow motion, the cash
// payment, shows with missing references.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/rewards/cake_prop.h"
#include "game/rewards/cake_reward.h"
#include "game/rewards/cash_pile.h"
#include "game/rewards/cash_reward.h"
#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "tests/game/rewards/reward_fixture.h"

namespace rewards_test {
namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

// Borrowed pointers to components that live under the root given to BuildCake. They dangle once
// that root has been destroyed, so a test that destroys it must not touch them afterwards.
struct CakeScene {
  CakeReward* cake;
  engine::Animator* placed;
  engine::Animator* flying;
  engine::Animation* face;
};

// LevelRoot has to run before the other helpers: it sets `camera` and `frame`, which BuildCake and
// ExpectCameraFramed dereference without a check.
class RewardTest : public RewardFixture {
 protected:
  // A level root in the scene with its camera and a framing point.
  GameObject& LevelRoot() {
    GameObject& root = world.Create("Level");
    root.AddComponent<Level>().levelType = Level::LevelType::LegChallenge;
    camera = &Child(root, "Camera", {0, 1, -3}).transform();
    frame = &Child(root, "Frame", {1, 2, 3}).transform();
    // Turned as well as moved away from the camera, so the framing check can tell a show that only
    // moves the camera from one that also rotates it.
    frame->SetEulerAngles({20, 200, 0});
    return root;
  }
  GameObject& Child(GameObject& parent, const char* name, Vector3 position = Vector3(0)) {
    GameObject& child = GameObject::Create(name, &parent.transform());
    child.transform().SetLocalPosition(position);
    return child;
  }

  // The real time at which `done` first holds, stepping from now.
  template <class F>
  float TimeWhen(F done, float limit) {
    // A timeout records a failure but does not end the test; the time returned is then the one at
    // the limit. The resolution is one frame, which is why the callers allow 2 * kFrame (0.04 s)
    // of difference.
    EXPECT_TRUE(StepUntil(done, limit));
    return engine::Time::unscaledTime();
  }

  // A cake reward with CakeProp, a face to fly to and its animators.
  CakeScene BuildCake(GameObject& root) {
    GameObject& faceObject = Child(root, "Face", {0, 1.6f, 0.1f});
    engine::Animation& face = faceObject.AddComponent<engine::Animation>();
    // Starts disabled and with automatic play off, so a face found playing later must have been
    // started by the show.
    face.SetEnabled(false);
    auto clip = std::make_shared<engine::AnimationClip>("CakeFace");
    clip->SetCurve("", engine::ClipProperty::ScaleY, engine::AnimationCurve::Linear(0, 1, 2, 0.5f));
    face.playAutomatically = false;
    face.SetClip(clip);

    GameObject& cakeObject = Child(root, "Cake", {0, 0.2f, 0.5f});
    GameObject& visual = Child(cakeObject, "Visual");
    engine::Animator& placed = visual.AddComponent<engine::Animator>();
    // Off until the show starts: the test reads enabled() right after GiveReward to see that the
    // call switched it on.
    placed.SetEnabled(false);
    GameObject& flyingObject = Child(cakeObject, "Flying");
    flyingObject.SetTag("Cake");
    engine::Animator& flying = flyingObject.AddComponent<engine::Animator>();
    // Hidden at first; it must stay so through the camera move and appear only on arrival.
    flyingObject.SetActive(false);

    CakeReward& cake = cakeObject.AddComponent<CakeReward>();
    cake.level = engine::Ref<Level>(root.GetComponent<Level>());
    cake.camera = engine::Ref<Transform>(camera);
    cake.targetCameraTransform = engine::Ref<Transform>(frame);
    cake.cameraMoveTime = 0.8f;
    cake.cakeAnimator = engine::Ref<engine::Animator>(flying);
    cake.cakeStaticAnimator = engine::Ref<engine::Animator>(placed);
    cake.cakefaceAnim = engine::Ref<engine::Animation>(face);
    // Neither animator is given a controller in this helper, so a test that looks at animator
    // states depends on this component and on the step that follows it.
    cakeObject.AddComponent<CakeProp>().faceTarget = engine::Ref<Transform>(faceObject.transform());
    world.Step();  // CakeProp builds the animations on its first frame
    return {&cake, &placed, &flying, &face};
  }

  // Compares world poses, with small tolerances for the float arithmetic of the move. It is
  // meaningful only once the camera has arrived.
  void ExpectCameraFramed() const {
    EXPECT_LT(glm::distance(camera->position(), frame->position()), 1e-3f);
    EXPECT_LT(engine::math::Angle(camera->rotation(), frame->rotation()), 0.1f);
  }

  // Both are null until LevelRoot runs, and they point into the scene it builds.
  Transform* camera = nullptr;
  Transform* frame = nullptr;
};

// Every moment is measured on the unscaled clock, because the show itself changes the time scale.
// With a camera move of 0.8 s, arrival comes at 1.8 s after GiveReward, normal speed returns about
// 2 s later, and the level finishes kFinishDelay after the arrival, not after the slow motion.
TEST_F(RewardTest, CakeShowFollowsItsTimelineAndRestoresTheTimeScale) {
  GameObject& root = LevelRoot();
  CakeScene scene = BuildCake(root);
  const float given = engine::Time::unscaledTime();
  scene.cake->GiveReward();
  EXPECT_TRUE(scene.placed->enabled());
  EXPECT_FALSE(scene.flying->gameObject().activeSelf());

  // 1 s of real time, then the camera move of 0.8 s.
  const float arrival = TimeWhen([] { return engine::Time::timeScale() != 1.0f; }, 4.0f);
  EXPECT_NEAR(arrival - given, CakeReward::kCameraDelay + 0.8f, 2 * kFrame);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), CakeReward::kSlowMotionScale);
  ExpectCameraFramed();
  EXPECT_TRUE(scene.flying->gameObject().activeSelf());
  EXPECT_TRUE(scene.face->enabled());
  EXPECT_TRUE(scene.face->isPlaying());
  // These frames give the animator time to act on the trigger. They come after `arrival` was read,
  // so they count towards the 2 s checked next.
  world.Step(3);
  EXPECT_TRUE(scene.flying->GetCurrentAnimatorStateInfo(0).IsName("Fly")) << "the trigger \"Cake\" starts the flight";

  // Slow motion lasts 1 s of game time: 2 s of real time at half speed.
  const float reverted = TimeWhen([] { return engine::Time::timeScale() == 1.0f; }, 4.0f);
  EXPECT_NEAR(reverted - arrival, 2.0f, 2 * kFrame);
  EXPECT_TRUE(finished.empty());
  const float finishedAt = TimeWhen([&] { return !finished.empty(); }, 3.0f);
  EXPECT_NEAR(finishedAt - arrival, CakeReward::kFinishDelay, 2 * kFrame);
  // One more second shows that the report is not repeated and that nothing changes the time scale
  // again. The cake reports false where the cash reward reports true.
  world.StepSeconds(1.0f);
  EXPECT_EQ(finished, std::vector<bool>{false});
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(world.CountLogs(engine::LogType::Error), 0);
}

// The time scale is global and outlives the level, so a show destroyed halfway has to put it back
// itself; otherwise whatever runs next would stay at half speed.
TEST_F(RewardTest, CakeShowCutShortInSlowMotionStillRestoresTheTimeScale) {
  GameObject& root = LevelRoot();
  CakeScene scene = BuildCake(root);
  scene.cake->GiveReward();
  ASSERT_TRUE(StepUntil([] { return engine::Time::timeScale() != 1.0f; }, 4.0f));
  engine::Destroy(root);
  world.Step();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  // Long enough to pass the end of the slow motion had the show lived on, so a leftover delayed
  // call would show up as a changed scale or a level report.
  world.StepSeconds(4.0f);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_TRUE(finished.empty());
}

TEST_F(RewardTest, CashPaysFiftyOncePerShowWithoutAPlayerController) {
  GameObject& root = LevelRoot();
  GameObject& money = Child(root, "HandMoney");
  // Inactive, so that finding it active on arrival proves the show turned it on.
  money.SetActive(false);
  GameObject& player = Child(root, "Player");
  engine::Animator& playerAnimator = player.AddComponent<engine::Animator>();
  auto controller = std::make_shared<engine::AnimatorController>("Player");
  controller->AddTrigger("Money");
  engine::AnimatorControllerLayer& layer = controller->AddLayer("Base");
  // The only way out of Idle is the trigger "Money", so reaching Cheer proves that the reward set
  // it.
  layer.AddState("Idle").AddTransition("Cheer").AddCondition(engine::AnimatorConditionMode::If, "Money");
  layer.AddState("Cheer");
  playerAnimator.SetController(controller);

  GameObject& cashObject = Child(root, "Cash", {0, 0.2f, 0.5f});
  engine::Animator& pile = Child(cashObject, "Visual").AddComponent<engine::Animator>();
  pile.SetEnabled(false);
  CashReward& cash = cashObject.AddComponent<CashReward>();
  cash.level = engine::Ref<Level>(root.GetComponent<Level>());
  cash.camera = engine::Ref<Transform>(camera);
  cash.targetCameraTransform = engine::Ref<Transform>(frame);
  cash.handMoney = engine::Ref<GameObject>(money);
  cash.cashAnimator = engine::Ref<engine::Animator>(pile);
  cash.playerAnimator = engine::Ref<engine::Animator>(playerAnimator);
  cashObject.AddComponent<CashPile>();
  std::vector<int> payments;
  // createCoin is static, not part of this scene. The handler is subscribed with `results` and
  // writes to the local `payments`.
  CashReward::createCoin.Subscribe(*results, [&](int count) { payments.push_back(count); });
  world.Step();

  const float given = engine::Time::unscaledTime();
  cash.GiveReward();
  EXPECT_TRUE(pile.enabled());
  const float arrival = TimeWhen([&] { return !payments.empty(); }, 4.0f);
  // This test sets no move time, unlike BuildCake, so the 0.8 s has to be the reward's own
  // default.
  EXPECT_NEAR(arrival - given, CashReward::kCameraDelay + 0.8f, 2 * kFrame);
  EXPECT_EQ(payments, std::vector<int>{50});
  ExpectCameraFramed();
  EXPECT_TRUE(money.activeSelf());
  world.Step(2);
  // After two frames the animator may still be blending out of Idle; either state means that the
  // trigger was taken.
  EXPECT_TRUE(playerAnimator.GetCurrentAnimatorStateInfo(0).IsName("Cheer") || playerAnimator.IsInTransition(0));
  const float finishedAt = TimeWhen([&] { return !finished.empty(); }, 3.0f);
  EXPECT_NEAR(finishedAt - arrival, CashReward::kFinishDelay, 2 * kFrame);
  // The extra second would reveal a second payment or a second level report.
  world.StepSeconds(1.0f);
  EXPECT_EQ(finished, std::vector<bool>{true});
  EXPECT_EQ(payments, std::vector<int>{50});
  EXPECT_EQ(world.CountLogs(engine::LogType::Error), 0) << "playerController is optional";
}

// The parameter is true for cash and false for cake. WithParamInterface is used because RewardTest
// already derives from ::testing::Test, and TestWithParam would bring in that base a second time.
class MissingReferencesTest : public RewardTest, public ::testing::WithParamInterface<bool> {};

// A reward made in code with only `level` set (data files must set the
// rest: they are required fields): the show goes on without a camera move
// and still finishes the level.
TEST_P(MissingReferencesTest, ShowStillFinishesTheLevel) {
  const bool isCash = GetParam();
  GameObject& root = LevelRoot();
  // The casts give both branches of the conditional the common type Reward*, which the compiler
  // would not find between two sibling classes.
  Reward* reward = isCash ? static_cast<Reward*>(&root.AddComponent<CashReward>())
                          : static_cast<Reward*>(&root.AddComponent<CakeReward>());
  reward->level = engine::Ref<Level>(root.GetComponent<Level>());
  int coins = 0;
  CashReward::createCoin.Subscribe(*results, [&](int count) { coins += count; });
  const float given = engine::Time::unscaledTime();
  reward->GiveReward();
  const float finishedAt = TimeWhen([&] { return !finished.empty(); }, 6.0f);
  // Only the opening 1 s and the finish delay remain: without a camera to move, the 0.8 s of the
  // full show drops out.
  EXPECT_NEAR(finishedAt - given, 1.0f + (isCash ? CashReward::kFinishDelay : CakeReward::kFinishDelay), 2 * kFrame);
  EXPECT_EQ(finished, std::vector<bool>{isCash});
  EXPECT_EQ(coins, isCash ? 50 : 0);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(world.CountLogs(engine::LogType::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Rewards, MissingReferencesTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // Names the cases Cake and Cash in test output instead of by index.
                           return std::string(info.param ? "Cash" : "Cake");
                         });

}  // namespace
}  // namespace rewards_test
