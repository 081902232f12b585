/*
 * Checks the two-bone limb solver of BipedIK on humanoid rigs built in code, with tolerances in
 * world units. Make builds the rig, adds an animator if asked and then the solver, and a test sets
 * an effector's weight and target, steps the world and measures bone positions and rotations.
 * Within a step the animation writes the pose first, LateUpdate follows, and the solver corrects
 * the limbs last. Characters without an animator stay in the rest pose, so there the solver itself
 * has to put back what it changed. The last test covers the rig builder on its own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/anim/biped_ik.h"
#include "platform/anim/humanoid_rig.h"
#include "platform/render/mesh_renderer.h"
#include "tests/support/test_world.h"

using namespace engine;

namespace {

// World units are metres, so this is 0.001. It bounds how far a solved hand or foot may lie from
// its target.
constexpr float kMillimetre = 1e-3f;

// The pointers do not own anything: root and ik refer to objects in the scene and are valid until
// the root is destroyed. ik is null when Make is called without IK.
struct Character {
  GameObject* root;
  HumanoidRig rig;
  BipedIK* ik;
};

// Limb bones of a rig, for checks.
struct LimbBones {
  HumanoidBone upper, lower, end;
};

// The switch has no default, so a compiler that checks enum switches can point out a limb added
// later. The return after it is for values outside the enum.
LimbBones BonesOf(BipedLimb limb) {
  switch (limb) {
    case BipedLimb::LeftArm: return {HumanoidBone::LeftUpperArm, HumanoidBone::LeftLowerArm, HumanoidBone::LeftHand};
    case BipedLimb::RightArm: return {HumanoidBone::RightUpperArm, HumanoidBone::RightLowerArm, HumanoidBone::RightHand};
    case BipedLimb::LeftLeg: return {HumanoidBone::LeftUpperLeg, HumanoidBone::LeftLowerLeg, HumanoidBone::LeftFoot};
    case BipedLimb::RightLeg: return {HumanoidBone::RightUpperLeg, HumanoidBone::RightLowerLeg, HumanoidBone::RightFoot};
  }
  return {};
}

// A clip that swings the left thigh and bends the left knee, so the
// animated pose is not the rest pose.
std::shared_ptr<AnimatorController> SwingController() {
  auto clip = std::make_shared<AnimationClip>("swing");
  clip->wrapMode = AnimationWrapMode::Loop;
  clip->SetEulerCurves(HumanoidBonePath(HumanoidBone::LeftUpperLeg), AnimationCurve::Linear(0, -30, 1, 30),
                       AnimationCurve::Constant(0, 1, 0), AnimationCurve::Linear(0, 0, 1, 10));
  clip->SetEulerCurves(HumanoidBonePath(HumanoidBone::LeftLowerLeg), AnimationCurve::Linear(0, 10, 1, 40),
                       AnimationCurve::Constant(0, 1, 0), AnimationCurve::Constant(0, 1, 0));
  auto c = std::make_shared<AnimatorController>("Swing");
  c->AddLayer("Base").AddState("Swing", clip);
  return c;
}

class BipedIKTest : public ::testing::Test {
 protected:
  testing_support::TestWorld world{0.125f};

  Character Make(const char* name = "Character", bool withIK = true, bool animated = false) {
    GameObject& root = world.Create(name);
    HumanoidRigOptions options;
    // The checks need the joints alone, so no meshes are built.
    options.visuals = false;
    Character c{&root, BuildHumanoidRig(root, options), nullptr};
    if (animated) root.AddComponent<Animator>().SetController(SwingController());
    if (withIK) {
      c.ik = &root.AddComponent<BipedIK>();
      // The rig has to exist first, because the references point at its bones. The test that finds
      // bones by name leaves this call out.
      c.ik->SetReferences(c.rig.ToBipedReferences());
    }
    return c;
  }

  // Adds the lengths of the two bones from the joints' present positions. Solving only turns the
  // bones, so the sum is the same in any pose and is the furthest the end can get from the upper
  // joint.
  static float Reach(const Character& c, BipedLimb limb) {
    LimbBones b = BonesOf(limb);
    Vector3 a = c.rig.bone(b.upper)->position(), m = c.rig.bone(b.lower)->position(),
            e = c.rig.bone(b.end)->position();
    return glm::length(m - a) + glm::length(e - m);
  }
};

TEST_F(BipedIKTest, ReachesReachableTargetsWithinAMillimetre) {
  struct Case {
    BipedLimb limb;
    Vector3 target;  // in the character's space
  };
  const Case cases[] = {
      {BipedLimb::LeftLeg, {-0.1f, 0.3f, 0.3f}},   {BipedLimb::LeftLeg, {-0.3f, 0.2f, -0.1f}},
      {BipedLimb::RightLeg, {0.15f, 0.25f, -0.2f}}, {BipedLimb::RightLeg, {0.1f, 0.6f, 0.05f}},
      {BipedLimb::LeftArm, {-0.2f, 1.0f, 0.3f}},    {BipedLimb::RightArm, {0.35f, 1.2f, 0.2f}},
      {BipedLimb::RightArm, {0.2f, 1.8f, 0.1f}},
  };
  // Once standing at the origin, once moved and turned.
  for (bool moved : {false, true}) {
    Character c = Make();
    if (moved) {
      // With the root moved and turned, a solver that mixed up local and world space would miss,
      // although the same targets pass at the origin.
      c.root->transform().SetPosition({2, 0.5f, -1});
      c.root->transform().SetRotation(math::FromEuler({0, 120, 0}));
    }
    for (const Case& k : cases) {
      IKEffector& fx = c.ik->effector(k.limb);
      // Effector positions are in world space, so the target is converted from the character's
      // space after the root has been placed.
      fx.position = c.root->transform().TransformPoint(k.target);
      fx.positionWeight = 1;
      world.Step();
      Vector3 end = c.rig.bone(BonesOf(k.limb).end)->position();
      EXPECT_LT(glm::length(end - fx.position), kMillimetre)
          << "limb " << static_cast<int>(k.limb) << " moved " << moved;
      // Hands the limb back, so the next case is solved with its own effector alone.
      fx.positionWeight = 0;
    }
    Destroy(*c.root);
    world.Step();
  }
}

TEST_F(BipedIKTest, StaysStretchedTowardsAnUnreachableTarget) {
  Character c = Make();
  for (BipedLimb limb : {BipedLimb::LeftLeg, BipedLimb::RightArm}) {
    LimbBones b = BonesOf(limb);
    Transform& upper = *c.rig.bone(b.upper);
    const float reach = Reach(c, limb);
    IKEffector& fx = c.ik->effector(limb);
    // Three times the reach from the upper joint, so no pose can touch it and a straight limb is
    // the best answer.
    fx.position = upper.position() + glm::normalize(Vector3(0.3f, -0.4f, 1)) * (reach * 3);
    fx.positionWeight = 1;
    // The target stands still, so three frames show whether the stretched limb jitters or drifts.
    for (int frame = 0; frame < 3; ++frame) {
      world.Step();
      Vector3 toEnd = c.rig.bone(b.end)->position() - upper.position();
      EXPECT_NEAR(glm::length(toEnd), reach, 1e-4f) << "straight, the bones keep their lengths";
      // A dot product above 1 - 1e-6 allows about 0.0014 rad, or 0.08 degrees, between limb and
      // target direction.
      EXPECT_GT(glm::dot(glm::normalize(toEnd), glm::normalize(fx.position - upper.position())), 1 - 1e-6f)
          << "pointing at the target";
    }
  }
}

TEST_F(BipedIKTest, ZeroWeightsLeaveTheAnimatedPose) {
  struct Case {
    const char* name;
    float positionWeight, rotationWeight, mappingWeight, master;
  };
  // Each of the first three cases turns off one factor and leaves the others on, so any one of
  // them at 0 must be enough to stop the solver.
  const Case cases[] = {
      {"effector weights 0", 0, 0, 1, 1},
      {"mapping weight 0", 1, 1, 0, 1},
      {"master weight 0", 1, 1, 1, 0},
      {"weights pushed just below 0", -0.025f, -0.025f, 1, 1},
  };
  for (const Case& k : cases) {
    // Two characters play the same swing and start in the same frame, so the one without IK shows
    // what the other has to look like.
    Character plain = Make("Plain", /*withIK=*/false, /*animated=*/true);
    Character solved = Make("Solved", /*withIK=*/true, /*animated=*/true);
    IKEffector& fx = solved.ik->leftFootEffector;
    fx.position = {0.5f, 0.6f, 0.4f};
    fx.rotation = math::FromEuler({40, 10, 0});
    fx.positionWeight = k.positionWeight;
    fx.rotationWeight = k.rotationWeight;
    solved.ik->leftLegMapping.weight = k.mappingWeight;
    // On in each case, so keeping the end rotation must not alter the pose either when nothing is
    // being solved.
    solved.ik->leftLegMapping.maintainRotationWeight = 1;
    solved.ik->weight = k.master;
    for (int frame = 0; frame < 4; ++frame) {
      world.Step();
      for (int i = 0; i < static_cast<int>(HumanoidBone::Count); ++i) {
        Transform* p = plain.rig.bones[i].Get();
        Transform* s = solved.rig.bones[i].Get();
        // Compared for exact equality. Solving with a tiny or zero effect and writing the result
        // back could already change the last bits.
        EXPECT_EQ(p->localRotation(), s->localRotation()) << k.name << " bone " << HumanoidBoneName(HumanoidBone(i));
        EXPECT_EQ(p->localPosition(), s->localPosition()) << k.name;
      }
    }
    Destroy(*plain.root);
    Destroy(*solved.root);
    world.Step();
  }
}

TEST_F(BipedIKTest, SolvesAfterAnimationAndLateUpdate) {
  // Moves its object in LateUpdate; the solver must see the new place.
  class LateMover : public Component {
   public:
    // Moves 0.05 a frame. A solver that ran before LateUpdate would leave the foot 50 mm behind,
    // fifty times the tolerance.
    void LateUpdate() override { transform().SetPosition(transform().position() + Vector3(0, 0, 0.05f)); }
  };
  Character c = Make("Character", true, /*animated=*/true);
  GameObject& target = world.Create("FootTarget");
  target.transform().SetPosition({-0.1f, 0.2f, 0.1f});
  target.AddComponent<LateMover>();
  // The effector takes its place from the target's transform, so no position is set on it. The
  // swing plays as well, and a clip applied after the solver would pull the foot away.
  c.ik->leftFootEffector.target = Ref<Transform>(target.transform());
  c.ik->leftFootEffector.positionWeight = 1;
  for (int frame = 0; frame < 5; ++frame) {
    world.Step();
    EXPECT_LT(glm::length(c.rig.bone(HumanoidBone::LeftFoot)->position() - target.transform().position()), kMillimetre)
        << "frame " << frame;
  }
}

TEST_F(BipedIKTest, PartialWeightsDoNotPileUpFromFrameToFrame) {
  Character c = Make();
  Transform& foot = *c.rig.bone(HumanoidBone::LeftFoot);
  const Vector3 rest = foot.position();
  IKEffector& fx = c.ik->leftFootEffector;
  fx.position = rest + Vector3(0, 0.3f, 0.3f);
  fx.positionWeight = 0.5f;
  // Weight 0.5 puts the foot midway between its unsolved place and the target, which is rest + (0,
  // 0.15, 0.15). A solver that started from its own last result would be at 3/4 of the way on the
  // second frame.
  const Vector3 halfway = (rest + fx.position) * 0.5f;
  for (int frame = 0; frame < 4; ++frame) {
    world.Step();
    EXPECT_LT(glm::length(foot.position() - halfway), kMillimetre) << "frame " << frame;
  }
  // Handing the limb back restores the rest pose at the next frame.
  fx.positionWeight = 0;
  world.Step();
  EXPECT_LT(glm::length(foot.position() - rest), 1e-5f);
  // So does disabling, at once.
  fx.positionWeight = 1;
  world.Step();
  // No step follows before the check, so the disable itself has to restore the pose.
  c.ik->SetEnabled(false);
  EXPECT_LT(glm::length(foot.position() - rest), 1e-5f);
}

TEST_F(BipedIKTest, EndRotationFollowsEffectorOrKeepsTheAnimatedOne) {
  Character c = Make();
  Transform& foot = *c.rig.bone(HumanoidBone::LeftFoot);
  IKEffector& fx = c.ik->leftFootEffector;
  fx.position = foot.position() + Vector3(0, 0.35f, 0.2f);
  fx.positionWeight = 1;

  world.Step();
  // The character is not turned and not animated, so the foot's rest rotation in the world is the
  // identity and this angle is what the solve added. It is kept as the measure for the half weight
  // below.
  const float followed = math::Angle(foot.rotation(), math::kIdentity);
  EXPECT_GT(followed, 5) << "without maintain, the foot turns with the calf";

  c.ik->leftLegMapping.maintainRotationWeight = 1;
  world.Step();
  EXPECT_LT(math::Angle(foot.rotation(), math::kIdentity), 0.01f) << "kept at its animated world rotation";
  // Half the weight should leave half the turn. The pose has to be solved afresh from the rest
  // rotation for this to hold, not from the kept rotation of the frame before.
  c.ik->leftLegMapping.maintainRotationWeight = 0.5f;
  world.Step();
  EXPECT_NEAR(math::Angle(foot.rotation(), math::kIdentity), followed * 0.5f, 0.05f);

  fx.rotation = math::FromEuler({-20, 30, 5});
  // At full weight the effector's rotation decides, although the maintain weight is still 0.5.
  fx.rotationWeight = 1;
  world.Step();
  EXPECT_LT(math::Angle(foot.rotation(), fx.rotation), 0.01f);
  EXPECT_LT(glm::length(foot.position() - fx.position), kMillimetre) << "turning the foot does not move it";
}

TEST_F(BipedIKTest, BendHintChoosesTheSideOfTheMiddleJoint) {
  Character c = Make();
  Transform& thigh = *c.rig.bone(HumanoidBone::LeftUpperLeg);
  Transform& knee = *c.rig.bone(HumanoidBone::LeftLowerLeg);
  IKEffector& fx = c.ik->leftFootEffector;
  fx.position = thigh.position() + Vector3(0, -0.5f, 0);  // straight below, closer: the knee must bend
  fx.positionWeight = 1;

  // With the target on the line below the hip, the knee could go to any side, so the default bend
  // direction decides.
  world.Step();
  EXPECT_GT(knee.position().z, thigh.position().z + 0.1f) << "knees bend forward by default";

  GameObject& goal = world.Create("KneeGoal");
  // Far out to the side, so full bend weight must move the knee from the front to -x.
  goal.transform().SetPosition(thigh.position() + Vector3(-1, -0.3f, 0));
  c.ik->leftLegBend.bendGoal = Ref<Transform>(goal.transform());
  c.ik->leftLegBend.weight = 1;
  world.Step();
  EXPECT_LT(knee.position().x, thigh.position().x - 0.1f) << "towards the bend goal";
  // The bend goal swings the knee about the line from hip to foot. The foot stays on its target.
  EXPECT_LT(glm::length(c.rig.bone(HumanoidBone::LeftFoot)->position() - fx.position), kMillimetre);

  // Elbows bend backwards by default.
  Transform& shoulder = *c.rig.bone(HumanoidBone::RightUpperArm);
  c.ik->rightHandEffector.position = shoulder.position() + Vector3(0, -0.3f, 0);
  c.ik->rightHandEffector.positionWeight = 1;
  world.Step();
  EXPECT_LT(c.rig.bone(HumanoidBone::RightLowerArm)->position().z, shoulder.position().z - 0.1f);
}

TEST_F(BipedIKTest, ArmReleaseFadesToTheAnimatedPose) {
  // The can-roll arm release: mapping weight and effector weight fall
  // together by 1.5 per second until the mapping is no longer above 0.
  Character c = Make();
  Transform& hand = *c.rig.bone(HumanoidBone::RightHand);
  const Vector3 rest = hand.position();
  c.ik->rightHandEffector.position = rest + Vector3(0, 0.3f, 0.3f);
  c.ik->rightHandEffector.positionWeight = 1;
  world.Step();
  float lastDistance = glm::length(hand.position() - rest);
  // The target is sqrt(0.3 * 0.3 + 0.3 * 0.3), about 0.42, away from rest, so this confirms that
  // the arm has moved before the fade begins.
  EXPECT_GT(lastDistance, 0.3f);
  int frames = 0;
  // A frame takes off 1.5 * 0.125 = 0.1875. After five frames 0.0625 is left, and the sixth gives
  // -0.125 and ends the loop, hence the count of 6 below.
  while (c.ik->rightArmMapping.weight > 0) {
    c.ik->rightArmMapping.weight -= 1.5f * 0.125f;
    c.ik->rightHandEffector.positionWeight -= 1.5f * 0.125f;
    world.Step();
    float d = glm::length(hand.position() - rest);
    // Must shrink in each frame, so a fade that stalls or snaps back outward fails.
    EXPECT_LT(d, lastDistance) << "frame " << frames;
    lastDistance = d;
    ++frames;
  }
  EXPECT_EQ(frames, 6);
  EXPECT_LT(lastDistance, 1e-5f);
}

TEST_F(BipedIKTest, FindsBonesByNameAndReportsMissingOnes) {
  GameObject& root = world.Create("Auto");
  HumanoidRigOptions options;
  options.visuals = false;
  HumanoidRig rig = BuildHumanoidRig(root, options);
  BipedIK& ik = root.AddComponent<BipedIK>();  // no references: found by name at the first solve
  ik.leftFootEffector.position = rig.bone(HumanoidBone::LeftFoot)->position() + Vector3(0, 0.2f, 0.2f);
  ik.leftFootEffector.positionWeight = 1;
  // Cleared before the first solve, which is where the search by name would report a problem.
  world.ClearLogs();
  world.Step();
  EXPECT_EQ(world.CountLogs(LogType::Warning), 0);
  EXPECT_LT(glm::length(rig.bone(HumanoidBone::LeftFoot)->position() - ik.leftFootEffector.position), kMillimetre);

  GameObject& bare = world.Create("Bare");
  BipedIK& broken = bare.AddComponent<BipedIK>();
  broken.leftFootEffector.positionWeight = 1;
  // Two frames but one report expected. The weight on the left foot gives the solver a reason to
  // run, and the message still names the four limbs.
  world.Step(2);
  EXPECT_EQ(world.CountLogs("BipedIK on 'Bare': bones missing or not chained for left leg, right leg, left arm, right arm"),
            1);

  // Swapped bones are not a chain either.
  BipedReferences refs = rig.ToBipedReferences();
  // The bones are present, but the foot now stands where the thigh belongs, so the hierarchy does
  // not run from upper to lower to end. Only the right leg may be named.
  std::swap(refs.rightThigh, refs.rightFoot);
  EXPECT_EQ(refs.LimbProblems(), "right leg");
}

TEST_F(BipedIKTest, HumanoidRigStandsOnItsRootWithVisualsUnderTheBones) {
  GameObject& root = world.Create("Figure");
  // Default options, so this figure does get its visuals, unlike the others in these tests.
  HumanoidRig rig = BuildHumanoidRig(root);
  for (int i = 0; i < static_cast<int>(HumanoidBone::Count); ++i) {
    auto bone = HumanoidBone(i);
    Transform* t = rig.bone(bone);
    ASSERT_NE(t, nullptr);
    // Looking up the path from the root must give the very bone stored in the rig, because clips
    // address bones by these paths.
    EXPECT_EQ(root.transform().Find(HumanoidBonePath(bone)), t) << HumanoidBoneName(bone);
    EXPECT_EQ(t->localScale(), Vector3(1)) << "bones stay unscaled";
    // The mesh sits on a child, so its size can be set there without scaling the bones further
    // down the limb.
    Transform* visual = t->Find("Visual");
    ASSERT_NE(visual, nullptr) << HumanoidBoneName(bone);
    EXPECT_NE(visual->gameObject().GetComponent<MeshRenderer>(), nullptr);
  }
  EXPECT_EQ(HumanoidBonePath(HumanoidBone::LeftFoot), "Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot");
  EXPECT_NEAR(rig.bone(HumanoidBone::LeftFoot)->position().y, 0.08f, 1e-5f);
  EXPECT_LT(rig.bone(HumanoidBone::LeftFoot)->position().x, 0) << "left is -x";

  // A half-size figure scales its joints.
  GameObject& small = world.Create("Small");
  HumanoidRigOptions half;
  half.height = 0.9f;
  half.visuals = false;
  HumanoidRig smallRig = BuildHumanoidRig(small, half);
  // 0.475 at this size corresponds to hips at 0.95 on a figure twice as tall.
  EXPECT_NEAR(smallRig.bone(HumanoidBone::Hips)->position().y, 0.475f, 1e-5f);
}

}  // namespace
