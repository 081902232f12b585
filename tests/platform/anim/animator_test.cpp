/*
 * Drives an Animator through small controllers built in code and checks the state, time, pose and
 * log lines it leaves after whole frames of 1/8 s. A typical test builds a controller, puts it on
 * a rig, steps the world and reads back the current state and the x position of one bone. The
 * first step after an animator is added enters the default state at time 0, so n steps show n - 1
 * frames of progress. HoldX clips give each state its own x, which lets the bone tell which state
 * made the pose, while MoveX clips tie x to time. Parameters and Play calls take effect at the
 * next step, so the order of setter, step and check matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "tests/platform/anim/anim_test_util.h"
#include "tests/support/test_world.h"

using namespace engine;
using anim_test::Bone;
using anim_test::HoldX;
using anim_test::MakeRig;
using anim_test::MoveX;

namespace {

// Shared by the Recorder instances of all animators in a test, so the entries show the order of
// events across states and across rigs.
std::vector<std::string> g_events;

// Records entries and exits as "Enter:State" / "Exit:State".
class Recorder : public StateMachineBehaviour {
 public:
  explicit Recorder(std::string state) : _state(std::move(state)) {}
  void OnStateEnter(Animator&, const AnimatorStateInfo& info, int) override {
    ++enters;
    // The info handed over on entry must already describe the entered state, not the one being
    // left.
    EXPECT_TRUE(info.IsName(_state));
    g_events.push_back("Enter:" + _state);
  }
  void OnStateExit(Animator&, const AnimatorStateInfo&, int) override { g_events.push_back("Exit:" + _state); }
  int enters = 0;

 private:
  std::string _state;
};

class AnimatorTest : public ::testing::Test {
 protected:
  // The list is a global and outlives a test, so events of an earlier test would show up in the
  // next one without this.
  void SetUp() override { g_events.clear(); }

  // 1/8 s frames keep normalized times exact.
  testing_support::TestWorld world{0.125f};

  // Takes the shared pointer by value so that one controller can serve several rigs. The returned
  // reference is to a component of the rig and ends with it.
  Animator& AddAnimator(GameObject& rig, std::shared_ptr<AnimatorController> c) {
    Animator& a = rig.AddComponent<Animator>();
    a.SetController(std::move(c));
    return a;
  }
  // Reads the current state, which during a blend is still the source and not the destination.
  static float Time0(const Animator& a, int layer = 0) { return a.GetCurrentAnimatorStateInfo(layer).normalizedTime; }
};

TEST_F(AnimatorTest, NormalizedTimeCountsLoopsAndPosesFollow) {
  auto c = std::make_shared<AnimatorController>("Loops");
  c->AddLayer("Base").AddState("Walk", MoveX("walk", 0, 1, 1, /*loop=*/true));
  GameObject& rig = MakeRig();
  Animator& a = AddAnimator(rig, c);

  world.Step();  // enters Walk at 0
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Walk"));
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Base.Walk"));
  EXPECT_FLOAT_EQ(Time0(a), 0);
  world.Step(4);
  EXPECT_FLOAT_EQ(Time0(a), 0.5f);
  EXPECT_FLOAT_EQ(Bone(rig).localPosition().x, 0.5f);
  // 4 + 8 frames make 12 * 0.125 = 1.5 s on a 1 s clip. The time reads 1.5, while the pose uses
  // the fraction 0.5.
  world.Step(8);
  EXPECT_FLOAT_EQ(Time0(a), 1.5f) << "normalized time keeps counting loops";
  EXPECT_FLOAT_EQ(Bone(rig).localPosition().x, 0.5f) << "the pose wraps";
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).loop);
  EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).length, 1);
}

TEST_F(AnimatorTest, SpeedsScaleTimeAndOnceStatesHoldTheirEnd) {
  struct Case {
    float stateSpeed, animatorSpeed;
    float clipSeconds;
    // Equals 0.5 s * stateSpeed * animatorSpeed / clipSeconds. The last case gives 0.5 * 3 * 1 /
    // 0.5 = 3, far past the end of a clip that does not loop.
    float expectedTime;  // after 4 frames of 1/8 s
  };
  const Case cases[] = {
      {1, 1, 1, 0.5f}, {2, 1, 1, 1.0f}, {1, 0.5f, 1, 0.25f}, {1, 1, 2, 0.25f}, {3, 1, 0.5f, 3.0f},
  };
  for (const Case& k : cases) {
    auto c = std::make_shared<AnimatorController>();
    c->AddLayer("Base").AddState("Move", MoveX("move", 0, 1, k.clipSeconds)).speed = k.stateSpeed;
    GameObject& rig = MakeRig();
    Animator& a = AddAnimator(rig, c);
    a.speed = k.animatorSpeed;
    // One step to enter the state and four to advance it.
    world.Step(5);
    EXPECT_FLOAT_EQ(Time0(a), k.expectedTime) << k.stateSpeed << " " << k.animatorSpeed << " " << k.clipSeconds;
    // MoveX runs x from 0 to 1, so x equals the normalized time up to the end of the clip and
    // stays at 1 from there, although the time itself keeps growing.
    float expectedX = std::min(k.expectedTime, 1.0f);
    EXPECT_FLOAT_EQ(Bone(rig).localPosition().x, expectedX) << "non-looping states hold the last pose";
    // The rig goes and one frame passes before the next case builds its own, so the cases do not
    // run side by side.
    Destroy(rig);
    world.Step();
  }
}

TEST_F(AnimatorTest, TransitionsOnExitTimeAndConditions) {
  // Idle -> Run when Speed > 0.5 ; Run -> Idle when Speed < 0.1;
  // Idle -> Jump when Grounded is false; Jump -> Idle at its end.
  auto c = std::make_shared<AnimatorController>();
  c->AddFloat("Speed");
  // Starts true, since the IfNot transition to Jump would otherwise take Idle away at the start.
  c->AddBool("Grounded", true);
  auto& base = c->AddLayer("Base");
  // The references to the states are used after further AddState calls, so a layer has to keep
  // earlier states in place while it grows.
  auto& idle = base.AddState("Idle", HoldX("idle", 0, 1, true));
  auto& run = base.AddState("Run", HoldX("run", 1, 1, true));
  auto& jump = base.AddState("Jump", HoldX("jump", 2, 0.5f));
  // With a duration of 0 there is no blend: the destination is current in the same update in which
  // the condition holds.
  idle.AddTransition("Run").AddCondition(AnimatorConditionMode::Greater, "Speed", 0.5f).duration = 0;
  idle.AddTransition("Jump").AddCondition(AnimatorConditionMode::IfNot, "Grounded").duration = 0;
  run.AddTransition("Idle").AddCondition(AnimatorConditionMode::Less, "Speed", 0.1f).duration = 0;
  auto& back = jump.AddTransition("Idle");
  back.hasExitTime = true;
  back.exitTime = 1;
  back.duration = 0;

  GameObject& rig = MakeRig();
  Animator& a = AddAnimator(rig, c);
  auto is = [&](const char* s) { return a.GetCurrentAnimatorStateInfo(0).IsName(s); };

  world.Step(3);
  EXPECT_TRUE(is("Idle"));
  // Exactly the threshold. A comparison that included it would move to Run here.
  a.SetFloat("Speed", 0.5f);
  world.Step();
  EXPECT_TRUE(is("Idle")) << "Greater is strict";
  // The hash addresses the same parameter as the name does. 0.75 is above 0.5, so the next update
  // leaves Idle.
  a.SetFloat(Animator::StringToHash("Speed"), 0.75f);
  world.Step();
  EXPECT_TRUE(is("Run"));
  // The pose of Run is already applied in the frame that enters it, not one frame later.
  EXPECT_FLOAT_EQ(Bone(rig).localPosition().x, 1);
  a.SetFloat("Speed", 0);
  world.Step();
  EXPECT_TRUE(is("Idle"));

  a.SetBool("Grounded", false);
  world.Step();
  ASSERT_TRUE(is("Jump"));
  // Jump returns on its exit time alone, so this does not cut it short. It keeps Idle from going
  // straight back to Jump after the return.
  a.SetBool("Grounded", true);
  // Jump lasts 0.5 s = 4 frames; the exit time is reached on the 4th.
  world.Step(3);
  EXPECT_TRUE(is("Jump"));
  // 3 frames * 0.125 s = 0.375 s, and 0.375 / 0.5 = 0.75.
  EXPECT_FLOAT_EQ(Time0(a), 0.75f);
  world.Step();
  EXPECT_TRUE(is("Idle"));
  EXPECT_FLOAT_EQ(Time0(a), 0) << "zero-length transition starts the destination at its offset";
}

// An exit time below 1 on a looping state is a moment that comes round again at 0.5, 1.5 and so
// on. The condition is tested as that moment is crossed, and a crossing missed for lack of the
// condition is not made up for later.
TEST_F(AnimatorTest, LoopingExitTimeBelowOneFiresOncePerLoop) {
  auto c = std::make_shared<AnimatorController>();
  c->AddBool("Leave");
  auto& base = c->AddLayer("Base");
  base.AddState("Loop", HoldX("loop", 0, 1, true));
  base.AddState("Out", HoldX("out", 1, 1, true));
  // Index 0 is Loop, the first state added and so the default one.
  auto& t = base.states[0].AddTransition("Out");
  t.hasExitTime = true;
  t.exitTime = 0.5f;
  t.duration = 0;
  t.AddCondition(AnimatorConditionMode::If, "Leave");

  GameObject& rig = MakeRig();
  Animator& a = AddAnimator(rig, c);
  world.Step(6);  // time 0.625: the crossing at 0.5 passed with Leave unset
  // Set at 0.625, after the crossing. If "time is past 0.5" were enough, the next update would
  // already leave Loop.
  a.SetBool("Leave", true);
  world.Step(6);  // up to 1.375: no crossing yet
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Loop"));
  world.Step();   // 1.5: crossed
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Out"));
}

TEST_F(AnimatorTest, TriggersAreConsumedByTheTransitionThatUsesThem) {
  // Idle -> Hit on trigger "Hit"; Hit -> Idle at its end (0.25 s).
  auto c = std::make_shared<AnimatorController>();
  c->AddTrigger("Hit");
  c->AddTrigger("Wave");
  auto& base = c->AddLayer("Base");
  auto& idle = base.AddState("Idle", HoldX("idle", 0, 1, true));
  auto& hit = base.AddState("Hit", HoldX("hit", 1, 0.25f));
  auto& wave = base.AddState("Wave", HoldX("wave", 2, 1, true));
  // The state, the trigger and the transition's destination share the name Hit, but the condition
  // refers to the trigger.
  idle.AddTransition("Hit").AddCondition(AnimatorConditionMode::If, "Hit").duration = 0;
  auto& back = hit.AddTransition("Idle");
  // exitTime keeps its default here. The return is expected two frames after entry, which is 0.25
  // s and the full length of Hit.
  back.hasExitTime = true;
  back.duration = 0;
  // Only Hit leads to Wave.
  auto& toWave = hit.AddTransition("Wave");
  // No exit time, so this can fire on any update while Hit is current, ahead of the timed way back
  // to Idle.
  toWave.duration = 0;
  toWave.AddCondition(AnimatorConditionMode::If, "Wave");
  (void)wave;

  GameObject& rig = MakeRig();
  Animator& a = AddAnimator(rig, c);
  auto is = [&](const char* s) { return a.GetCurrentAnimatorStateInfo(0).IsName(s); };
  world.Step();

  a.SetTrigger("Hit");
  world.Step();
  ASSERT_TRUE(is("Hit"));
  world.Step(2);
  ASSERT_TRUE(is("Idle")) << "back at the end of Hit";
  // One more second in Idle. A trigger left set would send the state to Hit again in this span.
  world.Step(8);
  EXPECT_TRUE(is("Idle")) << "the trigger was used up: no second Hit";

  // A trigger no current transition tests waits until one does.
  a.SetTrigger("Wave");
  // The one transition out of Idle tests Hit, so nothing reads Wave and it stays set.
  world.Step(3);
  EXPECT_TRUE(is("Idle"));
  a.SetTrigger(Animator::StringToHash("Hit"));
  // Wave is still pending here, yet the state ends the step in Hit. An update that enters a state
  // by a transition does not go on through a second one.
  world.Step();
  ASSERT_TRUE(is("Hit"));
  world.Step();
  EXPECT_TRUE(is("Wave")) << "the waiting Wave trigger fires from Hit before its end";

  // ResetTrigger withdraws a trigger before it is used.
  a.Play("Idle");
  world.Step();
  a.SetTrigger("Hit");
  // No step runs between setting and resetting, so no update ever sees the trigger.
  a.ResetTrigger("Hit");
  world.Step(3);
  EXPECT_TRUE(is("Idle"));
}

TEST_F(AnimatorTest, EntryBehaviourRunsOncePerEntry) {
  auto c = std::make_shared<AnimatorController>();
  c->AddTrigger("Go");
  auto& base = c->AddLayer("Base");
  auto& idle = base.AddState("Idle", HoldX("idle", 0, 0.25f, true));
  auto& act = base.AddState("Act", HoldX("act", 1, 0.5f));
  // The argument goes to the Recorder constructor. The controller is shared, but each animator
  // works with instances of its own, as the pointer check below shows.
  idle.AddBehaviour<Recorder>("Idle");
  act.AddBehaviour<Recorder>("Act");
  // 0.25 s is two frames, so the test can look at the blend while it is running and again when it
  // is over.
  idle.AddTransition("Act").AddCondition(AnimatorConditionMode::If, "Go").duration = 0.25f;  // blended
  auto& back = act.AddTransition("Idle");
  back.hasExitTime = true;
  back.duration = 0;

  GameObject& rig = MakeRig();
  Animator& a = AddAnimator(rig, c);
  GameObject& other = MakeRig("Other");
  Animator& b = AddAnimator(other, c);

  world.Step(12);  // Idle loops six times
  EXPECT_EQ(g_events, (std::vector<std::string>{"Enter:Idle", "Enter:Idle"})) << "one entry per animator";
  // The controller carries a Recorder for Idle and one for Act. A count of 1 means this is the one
  // of Idle, because Act has not been entered yet.
  EXPECT_EQ(a.GetBehaviour<Recorder>()->enters, 1);
  EXPECT_NE(a.GetBehaviour<Recorder>(), b.GetBehaviour<Recorder>()) << "each animator has its own instances";
  g_events.clear();

  // Only the first animator gets the trigger. The second keeps looping in Idle, and loops are not
  // entries, so it adds no events from here on.
  a.SetTrigger("Go");
  world.Step();  // the blend into Act starts: Act enters now
  EXPECT_EQ(g_events, (std::vector<std::string>{"Enter:Act"}));
  EXPECT_TRUE(a.IsInTransition(0));
  EXPECT_TRUE(a.GetNextAnimatorStateInfo(0).IsName("Act"));
  world.Step(2);  // blend done: Idle exits
  EXPECT_EQ(g_events, (std::vector<std::string>{"Enter:Act", "Exit:Idle"}));
  EXPECT_FALSE(a.IsInTransition(0));
  g_events.clear();
  // The clock of Act started with the blend: two frames in it give 0.25 s, these two make 0.5 s,
  // which is the clip's full length.
  world.Step(2);  // Act reaches its end: back to Idle at once
  EXPECT_EQ(g_events, (std::vector<std::string>{"Exit:Act", "Enter:Idle"}));
  g_events.clear();

  // Play re-enters even the playing state, once per call.
  a.Play("Idle");
  world.Step(3);
  EXPECT_EQ(g_events, (std::vector<std::string>{"Exit:Idle", "Enter:Idle"}));
  g_events.clear();

  // Disabling resets: the next enable enters the default state again.
  a.SetEnabled(false);
  world.Step(2);
  EXPECT_TRUE(g_events.empty());
  a.SetEnabled(true);
  world.Step();
  EXPECT_EQ(g_events, (std::vector<std::string>{"Enter:Idle"}));
}

// Sets "Blend" to a random value in [0, 2] each time its state is entered.
class RandomBlend : public StateMachineBehaviour {
 public:
  // Writes to the animator passed in, so an instance affects its own rig. The new value has to
  // count in the same update, since the test compares the pose with it after a single step.
  void OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) override {
    animator.SetFloat(kBlend, Random::Range(0.0f, 2.0f));
  }
  // Hashed once for the class instead of on each entry.
  static inline const int kBlend = Animator::StringToHash("Blend");
};

TEST_F(AnimatorTest, BlendTreeFollowsAFloatSetOnEntry) {
  auto c = std::make_shared<AnimatorController>();
  c->AddFloat("Blend");
  auto& idle = c->AddLayer("Base").AddState("Idle");
  idle.blendParameter = "Blend";
  // Thresholds 0, 1 and 2 with x 0, 10 and 20 make the blended x ten times the parameter. The clip
  // lengths 1, 2 and 4 s are uneven, so the blended length is checked apart from the pose.
  idle.blendChildren = {{0, HoldX("a", 0, 1, true)}, {1, HoldX("b", 10, 2, true)}, {2, HoldX("c", 20, 4, true)}};
  idle.AddBehaviour<RandomBlend>();

  GameObject& rig = MakeRig();
  Animator& a = AddAnimator(rig, c);
  world.Step();
  // The value is random, so it is read back and the expected pose is derived from it.
  float v = a.GetFloat("Blend");
  EXPECT_GE(v, 0);
  EXPECT_LE(v, 2);
  EXPECT_NEAR(Bone(rig).localPosition().x, 10 * v, 1e-4f) << "children mix linearly between thresholds";

  struct Case {
    float blend, x, length;
  };
  // Blend 0.25 mixes 3/4 of the first child and 1/4 of the second: x = 2.5 and length = 0.75 * 1 +
  // 0.25 * 2 = 1.25. Blend 1.5 gives x = 15 and length (2 + 4) / 2 = 3. Values outside the
  // thresholds, -1 and 5, use the nearest end child alone.
  for (const Case& k : {Case{0.25f, 2.5f, 1.25f}, Case{1.5f, 15, 3}, Case{-1, 0, 1}, Case{5, 20, 4}}) {
    // The state is not entered again, so RandomBlend does not overwrite this value.
    a.SetFloat("Blend", k.blend);
    world.Step();
    EXPECT_NEAR(Bone(rig).localPosition().x, k.x, 1e-4f) << k.blend;
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).length, k.length, 1e-5f) << k.blend;
  }
}

TEST_F(AnimatorTest, PlayJumpsToAStateAtANormalizedTime) {
  auto c = std::make_shared<AnimatorController>();
  auto& base = c->AddLayer("Base");
  base.AddState("Idle", HoldX("idle", 0, 1, true));
  base.AddState("Scale", MoveX("scale", 0, 1, 0.5f));

  GameObject& rig = MakeRig();
  Animator& a = AddAnimator(rig, c);
  world.Step(3);

  a.Play("Scale", 0, 0.5f);
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle")) << "Play takes effect at the next update";
  // The update that carries out Play places the state at the given time without advancing it. The
  // frame after moves on by 0.125 / 0.5 = 0.25.
  world.Step();
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Scale"));
  EXPECT_FLOAT_EQ(Time0(a), 0.5f);
  EXPECT_FLOAT_EQ(Bone(rig).localPosition().x, 0.5f);
  world.Step();
  EXPECT_FLOAT_EQ(Time0(a), 0.75f);

  // Playing the current state again without a time keeps its time; with 0 it restarts.
  a.Play("Base.Scale");
  world.Step();
  EXPECT_FLOAT_EQ(Time0(a), 0.75f);
  a.Play(Animator::StringToHash("Scale"), 0, 0);
  world.Step();
  EXPECT_FLOAT_EQ(Time0(a), 0);

  // Bad names and layers are refused with a line and change nothing.
  world.ClearLogs();
  a.Play("Nope", 0, 0);
  a.Play("Scale", 3, 0);
  world.Step();
  EXPECT_EQ(world.CountLogs("no state 'Nope' on layer 0"), 1);
  EXPECT_EQ(world.CountLogs("no layer 3"), 1);
  // From 0 the state went on by one normal frame, 0.125 / 0.5. A refused call that still touched
  // the state would have stopped or moved it.
  EXPECT_FLOAT_EQ(Time0(a), 0.25f);
}

TEST_F(AnimatorTest, TransitionBlendsPosesOverItsDuration) {
  auto c = std::make_shared<AnimatorController>();
  c->AddTrigger("Go");
  auto& base = c->AddLayer("Base");
  base.AddState("A", HoldX("a", 0, 1, true));
  base.AddState("B", HoldX("b", 1, 1, true));
  // 0.5 s is four frames, so the weight of B grows by 1/4 a frame. With A at x = 0 and B at x = 1
  // the bone shows that weight directly.
  base.states[0].AddTransition("B").AddCondition(AnimatorConditionMode::If, "Go").duration = 0.5f;

  GameObject& rig = MakeRig();
  Animator& a = AddAnimator(rig, c);
  world.Step();
  a.SetTrigger("Go");
  world.Step();  // starts, weight 0
  EXPECT_FLOAT_EQ(Bone(rig).localPosition().x, 0);
  world.Step(2);  // 0.25 of 0.5 s
  EXPECT_FLOAT_EQ(Bone(rig).localPosition().x, 0.5f);
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("A")) << "the source stays current during the blend";
  // The destination runs its own clock from the start of the blend: two frames on a 1 s clip give
  // 0.25.
  EXPECT_FLOAT_EQ(a.GetNextAnimatorStateInfo(0).normalizedTime, 0.25f);
  world.Step(2);
  EXPECT_FALSE(a.IsInTransition(0));
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("B"));
  EXPECT_FLOAT_EQ(Time0(a), 0.5f) << "the destination keeps the time it ran during the blend";
  EXPECT_FLOAT_EQ(Bone(rig).localPosition().x, 1);
}

TEST_F(AnimatorTest, UpperLayerOverridesByItsWeight) {
  auto c = std::make_shared<AnimatorController>();
  c->AddLayer("Base").AddState("Low", HoldX("low", 0, 1, true));
  auto& top = c->AddLayer("Top");
  top.defaultWeight = 0.25f;
  top.AddState("High", HoldX("high", 8, 1, true));

  GameObject& rig = MakeRig();
  Animator& a = AddAnimator(rig, c);
  world.Step();
  // Top covers the base by its default weight: 0 * 0.75 + 8 * 0.25 = 2.
  EXPECT_FLOAT_EQ(Bone(rig).localPosition().x, 2);
  // Layers count from 0 in the order they were added, so 1 is Top. Full weight hides Base, and
  // weight 0 further down leaves Base alone.
  a.SetLayerWeight(1, 1);
  world.Step();
  EXPECT_FLOAT_EQ(Bone(rig).localPosition().x, 8);
  a.SetLayerWeight(1, 0);
  world.Step();
  EXPECT_FLOAT_EQ(Bone(rig).localPosition().x, 0);
}

// A component with a float value clips can drive.
class Glow : public Component {
 public:
  float intensity = 0;
};

TEST_F(AnimatorTest, ClipsDriveRegisteredFloatsAndRotations) {
  // Ties the property name used in clips to a setter and a getter for Glow. It comes before the
  // clip plays, so the name can be resolved by then.
  AnimatedProperties::RegisterFloat<Glow>(
      "Glow.intensity", [](Glow& g, float v) { g.intensity = v; }, [](const Glow& g) { return g.intensity; });
  auto clip = std::make_shared<AnimationClip>("glow");
  // Linear takes start time, start value, end time and end value. Halfway through, at 0.5 s, this
  // curve gives 2, the turn about y gives 45 degrees and the scale curve gives 2.
  clip->SetFloatCurve("Bone", "Glow.intensity", AnimationCurve::Linear(0, 0, 1, 4));
  clip->SetEulerCurves("Bone", AnimationCurve::Constant(0, 1, 0), AnimationCurve::Linear(0, 0, 1, 90),
                       AnimationCurve::Constant(0, 1, 0));
  clip->SetCurve("", ClipProperty::ScaleY, AnimationCurve::Linear(0, 1, 1, 3));
  auto c = std::make_shared<AnimatorController>();
  c->AddLayer("Base").AddState("Glow", clip);

  GameObject& rig = MakeRig();
  // Added before the animator, so the component is in place when the clip looks for something to
  // drive.
  Glow& glow = Bone(rig).gameObject().AddComponent<Glow>();
  AddAnimator(rig, c);
  world.Step(5);  // t = 0.5 s
  EXPECT_FLOAT_EQ(glow.intensity, 2);
  EXPECT_LT(math::Angle(Bone(rig).localRotation(), math::FromEuler({0, 45, 0})), 1e-3f);
  EXPECT_FLOAT_EQ(rig.transform().localScale().y, 2) << "an empty path is the animator's own object";
  EXPECT_FLOAT_EQ(rig.transform().localScale().x, 1) << "components without curves keep their value";
}

TEST_F(AnimatorTest, UnscaledModeRunsWhileTimeIsStopped) {
  auto c = std::make_shared<AnimatorController>();
  c->AddLayer("Base").AddState("Move", MoveX("move", 0, 1, 1));
  GameObject& scaled = MakeRig("Scaled");
  GameObject& unscaled = MakeRig("Unscaled");
  Animator& s = AddAnimator(scaled, c);
  Animator& u = AddAnimator(unscaled, c);
  u.updateMode = AnimatorUpdateMode::UnscaledTime;
  // Both animators enter their state while time still runs, so the difference measured below comes
  // from the stopped frames alone.
  world.Step();
  Time::SetTimeScale(0);
  world.Step(2);
  EXPECT_FLOAT_EQ(Time0(s), 0);
  EXPECT_FLOAT_EQ(Time0(u), 0.25f);
  // The time scale is static state that later tests would inherit. The checks above are EXPECT and
  // do not leave the function, so this line is reached even when one of them fails.
  Time::SetTimeScale(1);
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsStillAndRestartsWithDefaults) {
  auto c = std::make_shared<AnimatorController>();
  c->AddFloat("Speed", 0.25f);
  auto& base = c->AddLayer("Base");
  base.AddState("Idle", MoveX("idle", 0, 1, 1));
  base.AddState("Run", HoldX("run", 5, 1, true));
  // The default Speed of 0.25 keeps Idle, and the 3 set below is over the limit of 1. The state
  // reached therefore tells which value the animator used.
  base.states[0].AddTransition("Run").AddCondition(AnimatorConditionMode::Greater, "Speed", 1).duration = 0;

  GameObject& rig = MakeRig();
  Animator& a = AddAnimator(rig, c);
  a.SetEnabled(false);
  a.SetFloat("Speed", 3);  // set while never played: kept for the first run
  world.Step(4);
  EXPECT_FLOAT_EQ(Bone(rig).localPosition().x, 0) << "a disabled animator does not run";
  a.SetEnabled(true);
  // One update enters the default state Idle and also takes its zero-length transition, so Run is
  // current at once.
  world.Step();
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Run"));

  a.SetEnabled(false);
  EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 0.25f) << "disabling resets parameters to their defaults";
  // Set after the disable, whose reset has already happened. It matters for the next disable
  // further down.
  a.keepAnimatorStateOnDisable = true;
  a.SetEnabled(true);
  world.Step(3);
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_FLOAT_EQ(Time0(a), 0.25f);
  a.SetEnabled(false);
  a.SetEnabled(true);
  // 0.25 + 0.125 = 0.375. A restart would have spent this frame on entering Idle and read 0.
  world.Step();
  EXPECT_FLOAT_EQ(Time0(a), 0.375f) << "kept state goes on where it was";
}

TEST_F(AnimatorTest, BadControllersAndParametersAreReported) {
  auto c = std::make_shared<AnimatorController>("Broken");
  c->AddBool("Flag");
  auto& base = c->AddLayer("Base");
  base.AddState("Idle");
  // "Flag" is a bool and If suits it, so the destination is the sole error in this transition. The
  // three transitions have one error apiece, which makes the total of 3 exact.
  base.states[0].AddTransition("Missing").AddCondition(AnimatorConditionMode::If, "Flag");
  base.states[0].AddTransition("Idle");  // no exit time, no condition
  base.states[0].AddTransition("Idle").AddCondition(AnimatorConditionMode::Greater, "Flag");

  GameObject& rig = MakeRig();
  // Cleared before the controller is set, so the reports count whether they come at that moment or
  // at the first update.
  world.ClearLogs();
  Animator& a = AddAnimator(rig, c);
  world.Step(2);
  EXPECT_EQ(world.CountLogs("state 'Idle', transition 0: destination state 'Missing' does not exist"), 1);
  EXPECT_EQ(world.CountLogs("transition 1: has neither an exit time nor a condition"), 1);
  EXPECT_EQ(world.CountLogs("transition 2: condition mode does not suit parameter 'Flag'"), 1);
  EXPECT_EQ(world.CountLogs(LogType::Error), 3) << "reported once, not each frame";
  // One bad transition is enough to turn down the whole controller: none of its layers are in use,
  // not even as far as they are valid.
  EXPECT_EQ(a.layerCount(), 0);

  // A good controller with parameter misuse: one warning per parameter.
  auto good = std::make_shared<AnimatorController>();
  good->AddBool("Flag");
  good->AddLayer("Base").AddState("Idle");
  a.SetController(good);
  world.ClearLogs();
  // Six calls in total but two warnings, one for the unknown name and one for the wrong type.
  for (int i = 0; i < 3; ++i) {
    a.SetFloat("Nope", 1);
    a.SetFloat("Flag", 1);
  }
  EXPECT_EQ(world.CountLogs(LogType::Warning), 2);
  EXPECT_EQ(world.CountLogs("parameter 'Flag' has another type"), 1);
  EXPECT_FALSE(a.GetBool("Flag"));
  EXPECT_FALSE(a.HasParameter(Animator::StringToHash("Nope")));
  EXPECT_TRUE(a.HasParameter(Animator::StringToHash("Flag")));
}

TEST_F(AnimatorTest, HashesAreStableAndSurviveInstantiate) {
  // The second string is put together at run time, so equality must come from the characters and
  // not from a shared literal.
  EXPECT_EQ(Animator::StringToHash("IdleBlend"), Animator::StringToHash(std::string("Idle") + "Blend"));
  EXPECT_NE(Animator::StringToHash("Money"), Animator::StringToHash("Cake"));
  // The number is above the largest int, so the cast yields 2166136261 - 4294967296 = -2128831035.
  // A negative hash is a valid one.
  EXPECT_EQ(Animator::StringToHash(""), static_cast<int>(2166136261u));

  auto c = std::make_shared<AnimatorController>();
  c->AddLayer("Base").AddState("Move", MoveX("move", 0, 1, 1));
  GameObject& rig = MakeRig();
  AddAnimator(rig, c);
  world.Step(3);
  GameObject* copy = Instantiate(rig);
  ASSERT_NE(copy, nullptr);
  Animator* ca = copy->GetComponent<Animator>();
  ASSERT_NE(ca, nullptr);
  // The original now has five frames behind it, 0.625 s, and the copy two, 0.25 s. Different bone
  // positions show that neither animator writes to the rig of the other.
  world.Step(3);
  EXPECT_FLOAT_EQ(Time0(*ca), 0.25f) << "the copy binds to its own rig and starts over";
  EXPECT_FLOAT_EQ(Bone(*copy).localPosition().x, 0.25f);
  EXPECT_FLOAT_EQ(Bone(rig).localPosition().x, 0.625f);
}

}  // namespace

namespace {

TEST_F(AnimatorTest, ComponentsFreedWithoutDisableLeaveTheSystem) {
  auto c = std::make_shared<AnimatorController>();
  c->AddLayer("Base").AddState("Move", MoveX("move", 0, 1, 1));
  GameObject& rig = MakeRig();
  AddAnimator(rig, c);
  world.Step();
  auto& system = world.world().GetService<AnimationSystem>();
  ASSERT_EQ(system.animatorCount(), 1);
  // A tree taken out of its scene and freed by its owner skips the lifecycle.
  std::unique_ptr<GameObject> owned = rig.Release();
  owned.reset();
  EXPECT_EQ(system.animatorCount(), 0);
  // Runs the system again after the memory is gone. An entry left behind would be used here.
  world.Step(2);
}

}  // namespace
