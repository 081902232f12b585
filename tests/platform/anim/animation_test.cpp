#include <gtest/gtest.h>

#include <memory>

#include "platform/anim/animation.h"
#include "tests/platform/anim/anim_test_util.h"
#include "tests/support/test_world.h"

using namespace engine;
using anim_test::Bone;
using anim_test::MakeRig;
using anim_test::MoveX;

namespace {

class LegacyAnimationTest : public ::testing::Test {
 protected:
  testing_support::TestWorld world{0.125f};
};

TEST_F(LegacyAnimationTest, PlayStopAndEnabled) {
  GameObject& rig = MakeRig();
  Animation& anim = rig.AddComponent<Animation>();
  anim.AddClip(MoveX("face", 0, 1, 1));
  anim.AddClip(MoveX("blink", 5, 6, 1));
  EXPECT_FALSE(anim.isPlaying()) << "no default clip: nothing plays by itself";

  ASSERT_TRUE(anim.Play("face"));
  world.Step(2);
  EXPECT_TRUE(anim.IsPlaying("face"));
  EXPECT_FLOAT_EQ(Bone(rig).localPosition().x, 0.25f);

  // Playing another clip stops the first; playing the same one goes on.
  anim.Play("blink");
  EXPECT_FALSE(anim.IsPlaying("face"));
  world.Step();
  EXPECT_FLOAT_EQ(Bone(rig).localPosition().x, 5.125f);
  anim.Play("blink");
  world.Step();
  EXPECT_FLOAT_EQ(anim.GetState("blink")->time, 0.25f);

  // A disabled component keeps its state but does not advance.
  anim.SetEnabled(false);
  world.Step(3);
  EXPECT_FLOAT_EQ(anim.GetState("blink")->time, 0.25f);
  anim.SetEnabled(true);

  // Stop, then Play: from the start.
  anim.Stop();
  EXPECT_FALSE(anim.isPlaying());
  EXPECT_FLOAT_EQ(anim.GetState("blink")->time, 0);
  EXPECT_FLOAT_EQ(Bone(rig).localPosition().x, 5.25f) << "Stop leaves the pose";
  anim.Play("blink");
  world.Step();
  EXPECT_FLOAT_EQ(Bone(rig).localPosition().x, 5.125f);

  world.ClearLogs();
  EXPECT_FALSE(anim.Play("missing"));
  EXPECT_EQ(world.CountLogs("no clip 'missing'"), 1);
  EXPECT_TRUE(anim.IsPlaying("blink")) << "a refused Play changes nothing";
}

TEST_F(LegacyAnimationTest, WrapModesAtTheEnd) {
  struct Case {
    AnimationWrapMode mode;
    bool playingAfter;
    float xAfter;  // 1.25 s into a 1 s clip 0 -> 1
  };
  const Case cases[] = {
      {AnimationWrapMode::Once, false, 1},
      {AnimationWrapMode::Loop, true, 0.25f},
      {AnimationWrapMode::PingPong, true, 0.75f},
      {AnimationWrapMode::ClampForever, true, 1},
  };
  for (const Case& k : cases) {
    GameObject& rig = MakeRig();
    Animation& anim = rig.AddComponent<Animation>();
    auto clip = MoveX("clip", 0, 1, 1);
    clip->wrapMode = k.mode;
    anim.SetClip(clip);  // plays automatically when enabled
    anim.SetEnabled(false);
    anim.SetEnabled(true);
    world.Step(10);
    EXPECT_EQ(anim.isPlaying(), k.playingAfter) << static_cast<int>(k.mode);
    EXPECT_FLOAT_EQ(Bone(rig).localPosition().x, k.xAfter) << static_cast<int>(k.mode);
    Destroy(rig);
    world.Step();
  }
}

TEST_F(LegacyAnimationTest, OnceStopsOnTheFrameItEndsAndRewinds) {
  GameObject& rig = MakeRig();
  Animation& anim = rig.AddComponent<Animation>();
  anim.AddClip(MoveX("once", 0, 1, 0.5f));
  anim.Play("once");
  world.Step(3);
  EXPECT_TRUE(anim.isPlaying());
  world.Step();
  EXPECT_FALSE(anim.isPlaying());
  EXPECT_FLOAT_EQ(Bone(rig).localPosition().x, 1) << "the last pose is shown";
  EXPECT_FLOAT_EQ(anim.GetState("once")->time, 0);
}

TEST_F(LegacyAnimationTest, CrossFadeBlendsThenStopsTheOld) {
  GameObject& rig = MakeRig();
  Animation& anim = rig.AddComponent<Animation>();
  auto a = anim_test::HoldX("a", 0, 1, true);
  auto b = anim_test::HoldX("b", 4, 1, true);
  anim.AddClip(a);
  anim.AddClip(b);
  anim.Play("a");
  world.Step();
  ASSERT_TRUE(anim.CrossFade("b", 0.5f));
  world.Step(2);
  EXPECT_FLOAT_EQ(Bone(rig).localPosition().x, 2);
  EXPECT_TRUE(anim.IsPlaying("a"));
  world.Step(2);
  EXPECT_FLOAT_EQ(Bone(rig).localPosition().x, 4);
  EXPECT_FALSE(anim.IsPlaying("a"));
  EXPECT_TRUE(anim.IsPlaying("b"));
}

// A clip of the bone and of a part "Late" that a rig may lack when the
// clips are first bound.
std::shared_ptr<AnimationClip> BoneAndLate() {
  auto clip = MoveX("wave", 0, 1, 1);
  clip->SetCurve("Late", ClipProperty::PositionY, AnimationCurve::Linear(0, 0, 1, 2));
  return clip;
}

Transform* Late(GameObject& rig) { return rig.transform().Find("Late"); }

// Bound early (by Prepare or by the first update) while a part is missing:
// the first play binds again and drives the part added since; a part that
// never came is reported once, at that play, not when binding early.
TEST_F(LegacyAnimationTest, AnEarlyBindingMissingAPartIsMadeAgainAtTheFirstPlay) {
  for (const bool prepare : {true, false}) {
    SCOPED_TRACE(prepare ? "Prepare" : "first update");
    world.ClearLogs();
    GameObject& rig = MakeRig();
    Animation& anim = rig.AddComponent<Animation>();
    anim.playAutomatically = false;
    anim.SetClip(BoneAndLate());
    if (prepare) anim.Prepare();
    world.Step(2);  // not playing: nothing moves
    EXPECT_EQ(world.CountLogs("not found"), 0) << "an early binding is silent";

    GameObject::Create("Late", &rig.transform());
    ASSERT_TRUE(anim.Play("wave"));
    world.Step(2);
    EXPECT_FLOAT_EQ(Bone(rig).localPosition().x, 0.25f);
    EXPECT_FLOAT_EQ(Late(rig)->localPosition().y, 0.5f) << "the part added after the early binding";
    EXPECT_EQ(world.CountLogs("not found"), 0);

    // Without the part, the first play reports it once and animates the rest.
    GameObject& bare = MakeRig("Bare");
    Animation& bareAnim = bare.AddComponent<Animation>();
    bareAnim.playAutomatically = false;
    bareAnim.SetClip(BoneAndLate());
    if (prepare) bareAnim.Prepare();
    world.Step();
    EXPECT_EQ(world.CountLogs("not found"), 0);
    bareAnim.Play("wave");
    world.Step(4);
    EXPECT_EQ(world.CountLogs("Animation on 'Bare': clip 'wave' animates 'Late', not found below 'Bare'; skipped"), 1);
    EXPECT_FLOAT_EQ(Bone(bare).localPosition().x, 0.5f);
    Destroy(rig);
    Destroy(bare);
    world.Step();
  }
}

// A part bound early and replaced before the first play, and a part
// replaced after a play and rebound: the new objects are driven.
TEST_F(LegacyAnimationTest, ReplacedPartsAreBoundAgain) {
  GameObject& rig = MakeRig();
  GameObject::Create("Late", &rig.transform());
  Animation& anim = rig.AddComponent<Animation>();
  anim.playAutomatically = false;
  anim.SetClip(BoneAndLate());
  anim.Prepare();
  DestroyImmediate(Late(rig)->gameObject());
  Transform& second = GameObject::Create("Late", &rig.transform()).transform();
  anim.Play("wave");
  world.Step(2);
  EXPECT_FLOAT_EQ(second.localPosition().y, 0.5f);

  DestroyImmediate(second.gameObject());
  Transform& third = GameObject::Create("Late", &rig.transform()).transform();
  anim.Rebind();
  world.Step(2);
  EXPECT_FLOAT_EQ(third.localPosition().y, 1.0f);
  EXPECT_FLOAT_EQ(Bone(rig).localPosition().x, 0.5f);
  EXPECT_EQ(world.CountLogs("not found"), 0);
}

}  // namespace
