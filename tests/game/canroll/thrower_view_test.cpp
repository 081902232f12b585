// What the player sees of a throw: the thrower's face follows the level
// (calm, focused while aiming, watching the roll, then happy on the cash or
// dismayed on anything else), and the camera follows the rolling can and
// lets go of it once it rests, with the reaction inset on from the swing.

#include <gtest/gtest.h>

#include <string>

#include "game/canroll/can_roll_camera.h"
#include "game/canroll/thrower_face.h"
#include "platform/anim/humanoid_rig.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "tests/game/canroll/can_roll_fixture.h"

namespace canroll_test {
namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using Expression = ThrowerFace::Expression;

class ThrowerViewTest : public CanRollTest {
 protected:
  // The miniature level with a face on the thrower's head and a following
  // camera with a reaction inset.
  GameObject& Template(Reward::RewardType underTheCan) {
    GameObject& root = LevelTemplate();
    root.transform().Find("Catcher")->GetComponent<CountingReward>()->rewardType = underTheCan;
    Transform& rig = *root.transform().Find("Hand");
    Transform& head = *rig.Find(engine::HumanoidBonePath(engine::HumanoidBone::Head));
    GameObject& shape = GameObject::Create("Visual", &head);
    shape.transform().SetLocalPosition({0, 0.12f, 0});
    shape.transform().SetLocalScale({0.26f, 0.28f, 0.26f});
    shape.AddComponent<engine::MeshFilter>(engine::Mesh::Primitive(engine::PrimitiveType::Sphere));
    ThrowerFace& face = rig.gameObject().AddComponent<ThrowerFace>();
    face.head = engine::Ref<Transform>(head);
    face.headShape = engine::Ref<Transform>(shape.transform());
    face.hand = engine::Ref<HandController>(rig.GetComponent<HandController>());

    GameObject& camera = GameObject::Create("Camera", &root.transform());
    camera.transform().SetLocalPosition({0.5f, 3.5f, -2.5f});
    camera.AddComponent<engine::Camera>();
    CanRollCamera& follow = camera.AddComponent<CanRollCamera>();
    follow.hand = face.hand;
    GameObject& inset = GameObject::Create("ReactionCamera", &root.transform());
    follow.reactionCamera = engine::Ref<engine::Camera>(inset.AddComponent<engine::Camera>());
    return root;
  }
  ThrowerFace& face() const { return *hand().GetComponent<ThrowerFace>(); }
  CanRollCamera& follow() const { return *LevelObject("Camera").GetComponent<CanRollCamera>(); }
  engine::Camera& inset() const { return *LevelObject("ReactionCamera").GetComponent<engine::Camera>(); }
  // The one mouth shown, by name.
  std::string Mouth() const {
    std::string shown;
    Transform* faceParts = hand().transform().Find(
        std::string(engine::HumanoidBonePath(engine::HumanoidBone::Head)) + "/Face");
    for (const char* name : {"Smile", "Pressed", "O", "Grin", "Frown"})
      if (Transform* m = faceParts ? faceParts->Find(name) : nullptr; m && m->gameObject().activeSelf())
        shown += shown.empty() ? name : std::string("+") + name;
    return shown;
  }
};

TEST_F(ThrowerViewTest, TheFaceFollowsTheThrowAndTheRewardUnderTheCan) {
  const struct {
    Reward::RewardType reward;
    Expression end;
    const char* mouth;
    bool insetAtTheEnd;  // the cake's framing point shows the face itself
  } cases[] = {{Reward::RewardType::Cash, Expression::Happy, "Grin", true},
               {Reward::RewardType::Cake, Expression::Dismayed, "Frown", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(RewardTypeName(c.reward));
    ResetWorld();
    CreateGame({&Template(c.reward)});
    EXPECT_EQ(face().expression(), Expression::Calm);
    EXPECT_EQ(Mouth(), "Smile");
    EXPECT_FALSE(inset().enabled());

    manager->StartGameplay();
    world().Step();
    EXPECT_EQ(face().expression(), Expression::Focused);
    EXPECT_EQ(Mouth(), "Pressed");
    EXPECT_TRUE(inset().enabled());  // the face is seen while aiming
    const Vector3 held = LevelObject("Camera").transform().position();
    world().Step(10);
    EXPECT_EQ(LevelObject("Camera").transform().position(), held);  // the camera waits for the throw

    hand().ThrowCan(1.0f);
    ASSERT_TRUE(StepUntil([&] { return hand().IsReleased(); }, 1.0f));
    world().Step();
    EXPECT_EQ(face().expression(), Expression::Watching);
    EXPECT_EQ(Mouth(), "O");
    EXPECT_TRUE(follow().IsFollowing());

    ASSERT_TRUE(StepUntil([&] { return catcher().given > 0; }, 20.0f));
    world().Step();
    EXPECT_EQ(face().expression(), c.end);
    EXPECT_EQ(Mouth(), c.mouth);
    // The camera let go where the can rested: the reward's move is free to take it.
    EXPECT_FALSE(follow().IsFollowing());
    const Vector3 rested = LevelObject("Camera").transform().position();
    EXPECT_LT(glm::distance(rested, can().transform().position() + follow().followOffset), 1.0f);
    world().Step(20);
    EXPECT_EQ(LevelObject("Camera").transform().position(), rested);
    EXPECT_EQ(inset().enabled(), c.insetAtTheEnd);
  }
}

TEST_F(ThrowerViewTest, AForcedExpressionLastsUntilTheLevelMovesOn) {
  CreateGame({&Template(Reward::RewardType::Cash)});
  face().SetExpression(Expression::Happy);
  world().Step(5);
  EXPECT_EQ(face().expression(), Expression::Happy);
  EXPECT_EQ(Mouth(), "Grin");
  manager->StartGameplay();
  world().Step();
  EXPECT_EQ(face().expression(), Expression::Focused);
}

}  // namespace
}  // namespace canroll_test
