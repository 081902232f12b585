// Animation: animator updates over humanoid rigs, limb IK solves, curve
// evaluation. Each reports heap allocations per frame (expected 0).

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/alloc_counter.h"
#include "platform/anim/animation_curve.h"
#include "platform/anim/animator.h"
#include "platform/anim/biped_ik.h"
#include "platform/anim/humanoid_rig.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

using namespace engine;

namespace {

// A walk cycle on every limb bone, two looping states blended by a
// transition every second.
std::shared_ptr<AnimatorController> WalkController() {
  auto walk = std::make_shared<AnimationClip>("walk");
  walk->wrapMode = AnimationWrapMode::Loop;
  auto run = std::make_shared<AnimationClip>("run");
  run->wrapMode = AnimationWrapMode::Loop;
  for (HumanoidBone b : {HumanoidBone::LeftUpperLeg, HumanoidBone::LeftLowerLeg, HumanoidBone::RightUpperLeg,
                         HumanoidBone::RightLowerLeg, HumanoidBone::LeftUpperArm, HumanoidBone::RightUpperArm,
                         HumanoidBone::Spine, HumanoidBone::Head}) {
    // The first and last keys are equal, so the looping clip restarts without a jump: the angle
    // runs -20, 20 at half a second, then -20 again.
    AnimationCurve swing{Keyframe(0, -20), Keyframe(0.5f, 20), Keyframe(1, -20)};
    walk->SetEulerCurves(HumanoidBonePath(b), swing, AnimationCurve::Constant(0, 1, 0), AnimationCurve::Constant(0, 1, 0));
    // Both clips key the same eight bone paths, so during a transition each of these bones has two
    // values to blend.
    run->SetEulerCurves(HumanoidBonePath(b), AnimationCurve::Linear(0, -40, 1, 40), AnimationCurve::Constant(0, 1, 0),
                        AnimationCurve::Constant(0, 1, 0));
  }
  walk->SetCurve(HumanoidBonePath(HumanoidBone::Hips), ClipProperty::PositionY,
                 AnimationCurve{Keyframe(0, 0.95f), Keyframe(0.5f, 0.98f), Keyframe(1, 0.95f)});
  auto c = std::make_shared<AnimatorController>();
  auto& base = c->AddLayer("Base");
  // `w` is still used after `r` is added, so the layer must keep its states at fixed addresses
  // while it grows.
  auto& w = base.AddState("Walk", walk);
  auto& r = base.AddState("Run", run);
  // Neither transition is given a condition; exit time alone drives them, so Walk and Run keep
  // alternating without the benchmark setting a parameter.
  auto& toRun = w.AddTransition("Run");
  toRun.hasExitTime = true;
  toRun.duration = 0.3f;
  auto& toWalk = r.AddTransition("Walk");
  toWalk.hasExitTime = true;
  toWalk.duration = 0.3f;
  return c;
}

// Times whole world steps with one Animator per character, and divides the allocations made during
// the timed loop by its frames.
void BM_AnimatorHumanoids(benchmark::State& state) {
  Debug::SetConsoleEnabled(false);
  World world;
  // One controller serves all the characters, so the clips and states are built once and only
  // per-character playback grows with the argument.
  auto controller = WalkController();
  HumanoidRigOptions options;
  options.visuals = false;
  for (int i = 0; i < state.range(0); ++i) {
    GameObject& o = GameObject::Create("character");
    BuildHumanoidRig(o, options);
    o.AddComponent<Animator>().SetController(controller);
  }
  // 120 steps are 2 seconds of game time, twice the length of a clip, so first-use allocations
  // fall before the count starts.
  for (int i = 0; i < 120; ++i) world.Step(1.0f / 60.0f);
  long long before = bench::Allocations();
  long long frames = 0;
  for (auto _ : state) {
    world.Step(1.0f / 60.0f);
    ++frames;
  }
  // The counter is program-wide and is read here before `world` is destroyed, so teardown stays
  // out of it. 50 allocations over 200 frames would give 0.25.
  state.counters["allocs_per_frame"] = double(bench::Allocations() - before) / double(frames);
}
BENCHMARK(BM_AnimatorHumanoids)->Arg(100)->Unit(benchmark::kMicrosecond);

// No Animator is added here, so the limbs are posed towards fixed targets and not over a playing
// clip. The allocation count works as in BM_AnimatorHumanoids.
void BM_BipedIKFourLimbs(benchmark::State& state) {
  Debug::SetConsoleEnabled(false);
  World world;
  HumanoidRigOptions options;
  options.visuals = false;
  for (int i = 0; i < state.range(0); ++i) {
    GameObject& o = GameObject::Create("character");
    HumanoidRig rig = BuildHumanoidRig(o, options);
    BipedIK& ik = o.AddComponent<BipedIK>();
    ik.SetReferences(rig.ToBipedReferences());
    for (BipedLimb limb : {BipedLimb::LeftArm, BipedLimb::RightArm, BipedLimb::LeftLeg, BipedLimb::RightLeg}) {
      ik.effector(limb).positionWeight = 1;
      ik.effector(limb).rotationWeight = 0.5f;
      ik.mapping(limb).maintainRotationWeight = 0.5f;
    }
    // The targets are set once and differ between left and right, so the four limbs solve
    // different poses, and the same ones in each frame.
    ik.leftFootEffector.position = {-0.1f, 0.3f, 0.3f};
    ik.rightFootEffector.position = {0.1f, 0.2f, -0.2f};
    ik.leftHandEffector.position = {-0.2f, 1.0f, 0.3f};
    ik.rightHandEffector.position = {0.35f, 1.2f, 0.2f};
  }
  // Three steps are enough of a lead-in here, as there are no clips or transitions to run through
  // first.
  for (int i = 0; i < 3; ++i) world.Step(1.0f / 60.0f);
  long long before = bench::Allocations();
  long long frames = 0;
  for (auto _ : state) {
    world.Step(1.0f / 60.0f);
    ++frames;
  }
  state.counters["allocs_per_frame"] = double(bench::Allocations() - before) / double(frames);
}
BENCHMARK(BM_BipedIKFourLimbs)->Arg(100)->Unit(benchmark::kMicrosecond);

// Walks a curve with keys one second apart, stepping 0.37 so that neighbouring calls land in the
// same segment or the next one. The argument must be at least 2: a single key gives an end time of
// 0, and `t` would then grow without wrapping.
void BM_CurveEvaluate(benchmark::State& state) {
  AnimationCurve curve;
  for (int i = 0; i < state.range(0); ++i) curve.AddKey(static_cast<float>(i), static_cast<float>(i % 7));
  float t = 0, sum = 0;
  const float end = curve.endTime();
  for (auto _ : state) {
    sum += curve.Evaluate(t);
    t += 0.37f;
    // Subtracting the end, not resetting to 0, makes each pass sample other points. With 4 keys
    // the end is 3, so 2.96 + 0.37 = 3.33 wraps to about 0.33.
    if (t > end) t -= end;
  }
  // Using the sum after the loop keeps the compiler from dropping the evaluations as dead code.
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_CurveEvaluate)->Arg(4)->Arg(64);

}  // namespace
BENCHMARK_MAIN();
