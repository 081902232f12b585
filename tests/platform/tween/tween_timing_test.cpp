// The timing contract of tween.h, frame by frame.

#include <cmath>
#include <string>
#include <vector>

#include "tests/platform/tween/tween_test_support.h"

using namespace engine;
using tween_test::Script;

namespace {

// Pins down the frame in which tweens and delayed calls start, write and complete. In a frame the
// Update hooks run first, then the tween pass, then LateUpdate, so scripts create tweens in one
// hook and read the results in a later one. A tween made before the pass is updated in that same
// frame, while one made in LateUpdate or by a tween callback waits for the next. From there on,
// the tests follow how frame times add up through delays, loops and time scales. Expected values
// are worked out from the frame length, 0.25 s unless a test changes it.
class TweenTiming : public ::testing::Test {
 protected:
  testing_support::TestWorld world{0.25f};
  std::vector<std::string> log;
};

TEST_F(TweenTiming, TweenCreatedDuringUpdateFirstUpdatesThatFrameWithNothingPlayed) {
  Transform& target = world.Create("target").transform();
  std::vector<float> lateX;
  Script& script = world.Create("script").AddComponent<Script>();
  script.onUpdate = [&](int frame) {
    if (frame == 1) tween::Move(target, {4, 0, 0}, 1.0f).SetEase(Ease::Linear);
  };
  // LateUpdate comes after the tween pass, so it sees what was written this frame. The leading 0
  // is frame 1: a tween made in Update gets its first update at once but with no time played, then
  // moves 1 per frame.
  script.onLateUpdate = [&](int) { lateX.push_back(target.position().x); };
  world.Step(5);
  EXPECT_EQ(lateX, (std::vector<float>{0, 1, 2, 3, 4}));
}

TEST_F(TweenTiming, StartValuesAreReadAtTheFirstUpdateNotAtCreation) {
  Transform& target = world.Create("target").transform();
  tween::Move(target, {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
  target.SetPosition({6, 0, 0});  // after the call, before the first update
  world.Step();                   // created between frames: the first update has the frame's delta
  // A quarter of the way from 6 to 10 is 7. With the start read at creation it would be 2.5.
  EXPECT_FLOAT_EQ(target.position().x, 7.0f);
  world.Step();
  EXPECT_FLOAT_EQ(target.position().x, 8.0f);
}

TEST_F(TweenTiming, TweensCreatedLateInAFrameOrByTweenCallbacksStartNextFrame) {
  Transform& fromLate = world.Create("late").transform();
  Transform& fromCallback = world.Create("callback").transform();
  Script& script = world.Create("script").AddComponent<Script>();
  script.onLateUpdate = [&](int frame) {
    if (frame == 1) tween::Move(fromLate, {4, 0, 0}, 1.0f).SetEase(Ease::Linear);
  };
  // This call runs inside frame 1's tween pass, so the move it creates is too late for that pass.
  tween::DelayedCall(0, [&] { tween::Move(fromCallback, {4, 0, 0}, 1.0f).SetEase(Ease::Linear); });
  world.Step();  // frame 1: the delayed call runs; neither new tween is updated yet
  EXPECT_EQ(fromLate.position().x, 0.0f);
  EXPECT_EQ(fromCallback.position().x, 0.0f);
  world.Step();  // frame 2: both have played this frame's 0.25 s
  EXPECT_FLOAT_EQ(fromLate.position().x, 1.0f);
  EXPECT_FLOAT_EQ(fromCallback.position().x, 1.0f);
}

TEST_F(TweenTiming, ZeroDelayCallRunsAtTheNextTweenPhaseNeverInsideTheCall) {
  Script& script = world.Create("script").AddComponent<Script>();
  script.onUpdate = [&](int frame) {
    log.push_back("update " + std::to_string(frame));
    if (frame == 1) {
      tween::DelayedCall(0, [&] { log.push_back("from update " + std::to_string(Time::frameCount())); });
      log.push_back("scheduled");
    }
  };
  script.onLateUpdate = [&](int frame) {
    log.push_back("late " + std::to_string(frame));
    if (frame == 1) tween::DelayedCall(0, [&] { log.push_back("from late " + std::to_string(Time::frameCount())); });
  };
  tween::DelayedCall(0, [&] {
    log.push_back("outer " + std::to_string(Time::frameCount()));
    tween::DelayedCall(0, [&] { log.push_back("inner " + std::to_string(Time::frameCount())); });
  });
  world.Step(2);
  // "scheduled" ahead of "from update 1" shows that a zero delay does not run inside the call.
  // "outer" was created before the frame and so runs ahead of "from update". In frame 2, "inner"
  // comes before "from late" because it was created during the pass, and the other in the
  // LateUpdate after it.
  EXPECT_EQ(log, (std::vector<std::string>{"update 1", "scheduled", "outer 1", "from update 1", "late 1", "update 2",
                                           "inner 2", "from late 2", "late 2"}));
}

TEST_F(TweenTiming, DelayOfOneFrameDeltaRunsOneFrameLater) {
  world.delta = 1.0f / 60.0f;
  std::vector<int> ranAt;
  Script& script = world.Create("script").AddComponent<Script>();
  script.onUpdate = [&](int frame) {
    if (frame != 3) return;
    // Created in frame 3's Update, the call is first updated in that frame with nothing played.
    // Frame 4 then plays exactly one delta, which reaches the delay in both time modes.
    tween::DelayedCall(Time::deltaTime(), [&] { ranAt.push_back(Time::frameCount()); });
    tween::DelayedCall(Time::deltaTime(), [&] { ranAt.push_back(Time::frameCount()); }, TimeMode::Unscaled);
  };
  world.Step(6);
  EXPECT_EQ(ranAt, (std::vector<int>{4, 4}));
}

TEST_F(TweenTiming, CompletesOnTheFrameItsDurationIsReached) {
  struct Case {
    float delta, duration;
  };
  // Most of these frame lengths have no exact float, so their sums may land slightly beside the
  // duration. Completion must still come on the nominal frame: 50, 60, 3, 4 and 15.
  for (Case c : {Case{0.02f, 1.0f}, Case{1.0f / 60, 1.0f}, Case{0.1f, 0.3f}, Case{0.25f, 1.0f}, Case{1.0f / 30, 0.5f}}) {
    SCOPED_TRACE("delta " + std::to_string(c.delta) + " duration " + std::to_string(c.duration));
    world.delta = c.delta;
    float value = 0;
    int completedAt = 0, completions = 0;
    tween::FromTo(0.0f, 3.0f, [&](float v) { value = v; }, c.duration).SetEase(Ease::InOutCubic).OnComplete([&] {
      completedAt = Time::frameCount();
      ++completions;
    });
    // Rounded because the quotient of two floats can fall just below the whole number, and
    // truncating would then lose a frame.
    const int expectedFrame = static_cast<int>(std::lround(c.duration / c.delta));
    // The frame count runs on from case to case, so the completion frame is measured from here.
    const int startFrame = Time::frameCount();
    world.Step(expectedFrame - 1);
    EXPECT_EQ(completions, 0);
    EXPECT_LT(value, 3.0f);
    // The first of these three frames completes the tween; the other two would expose a second
    // completion.
    world.Step(3);
    EXPECT_EQ(completedAt - startFrame, expectedFrame);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(value, 3.0f);
  }
}

// Value of a 0 -> 10 linear tween of 1 s per loop, at `t` seconds played.
float LoopValue(double t, int loops, bool yoyo) {
  // Once all loops are played the value rests: on 0 after an even number of yoyo loops, since the
  // last one ran backward, and otherwise on 10. The small margin absorbs the rounding in the
  // summed time.
  if (t >= loops - 1e-5) return (yoyo && loops % 2 == 0) ? 0.0f : 10.0f;
  // The tiny addend keeps a time just short of a whole second from being counted in the loop
  // before.
  double k = std::floor(t + 1e-9);
  double u = t - k;
  // Odd loops run backward when yoyo is on. At t = 1.2, u is 0.2, which becomes 0.8 and gives 8;
  // with Restart it stays 0.2 and gives 2.
  if (yoyo && static_cast<long>(k) % 2 == 1) u = 1 - u;
  return static_cast<float>(10 * u);
}

TEST_F(TweenTiming, LoopsCarryTheOvershootIntoTheNextLoop) {
  world.delta = 0.3f;
  struct Case {
    int loops;
    LoopType type;
  };
  for (Case c : {Case{3, LoopType::Restart}, Case{3, LoopType::Yoyo}, Case{2, LoopType::Yoyo}}) {
    const bool yoyo = c.type == LoopType::Yoyo;
    SCOPED_TRACE(std::to_string(c.loops) + (yoyo ? " yoyo" : " restart"));
    float value = -1;
    int completions = 0;
    Tween t = tween::FromTo(0.0f, 10.0f, [&](float v) { value = v; }, 1.0f)
                  .SetEase(Ease::Linear)
                  .SetLoops(c.loops, c.type)
                  .OnComplete([&] { ++completions; });
    double played = 0;
    // Frame 4 is at 1.2 s, so the second loop must start 0.2 s in and not at 0. Twelve frames are
    // 3.6 s, enough to run past the end of three loops.
    for (int frame = 1; frame <= 12; ++frame) {
      world.Step();
      played += world.delta;
      EXPECT_NEAR(value, LoopValue(played, c.loops, yoyo), 1e-3) << "frame " << frame;
    }
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
  }
}

TEST_F(TweenTiming, OneLongFramePassesSeveralLoops) {
  float value = -1;
  int completions = 0;
  tween::FromTo(0.0f, 10.0f, [&](float v) { value = v; }, 0.1f)
      .SetEase(Ease::Linear)
      .SetLoops(5)
      .OnComplete([&] { ++completions; });
  world.Step();  // 0.25 s: two loops done, 0.05 s into the third
  EXPECT_NEAR(value, 5.0f, 1e-3);
  // OnComplete belongs to the tween as a whole, so the two loops already finished have not run it.
  EXPECT_EQ(completions, 0);
  world.Step();  // 0.5 s: all five loops, resting exactly on the end
  EXPECT_EQ(value, 10.0f);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTiming, EndlessLoopsNeverComplete) {
  float value = -1;
  bool completed = false;
  Tween t = tween::FromTo(0.0f, 1.0f, [&](float v) { value = v; }, 0.3f)
                .SetLoops(-1, LoopType::Yoyo)
                .OnComplete([&] { completed = true; });
  world.Step(400);
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(completed);
  EXPECT_GE(value, 0.0f);
  EXPECT_LE(value, 1.0f);
  // 400 frames of 0.25 s make 100 s: Elapsed counts across loops and does not start over with each
  // one.
  EXPECT_NEAR(t.Elapsed(), 100.0f, 1e-3);
}

TEST_F(TweenTiming, ScaledAndUnscaledTimeUnderTimeScaleZero) {
  world.delta = 1.0f / 60.0f;
  Time::SetTimeScale(0);
  int scaledAt = 0, unscaledAt = 0;
  tween::DelayedCall(0.5f, [&] { scaledAt = Time::frameCount(); });
  tween::DelayedCall(0.5f, [&] { unscaledAt = Time::frameCount(); }, TimeMode::Unscaled);
  Transform& still = world.Create("still").transform();
  Transform& moving = world.Create("moving").transform();
  tween::Move(still, {1, 0, 0}, 1.0f);
  tween::Move(moving, {1, 0, 0}, 1.0f).SetTimeMode(TimeMode::Unscaled).SetEase(Ease::Linear);

  world.Step(60);
  // 30 frames of 1/60 s are 0.5 s. Unscaled time passes although the time scale is 0, while the
  // scaled call and move stand still.
  EXPECT_EQ(unscaledAt, 30);
  EXPECT_EQ(scaledAt, 0);
  EXPECT_EQ(still.position().x, 0.0f);
  EXPECT_FLOAT_EQ(moving.position().x, 1.0f);

  Time::SetTimeScale(1);
  world.Step(30);
  // The scaled call played nothing in the first 60 frames, so its 0.5 s end 30 frames later, at
  // frame 90.
  EXPECT_EQ(scaledAt, 90);
  Time::SetTimeScale(2);  // game time runs twice as fast: the scaled tween's last 0.5 s take 15 frames
  world.Step(15);
  EXPECT_NEAR(still.position().x, 1.0f, 1e-5);
}

TEST_F(TweenTiming, ADelayedShrinkEndsAfterAGrowStartedInTheMeantime) {
  // A button shrinks 0.05 s (real time) after being turned off; turned on
  // again 0.03 s later it grows at once, and the late shrink still wins.
  world.delta = 0.01f;
  Transform& button = world.Create("button").transform();
  Script& script = world.Create("script").AddComponent<Script>();
  script.onUpdate = [&](int frame) {
    if (frame == 1)
      tween::DelayedCall(0.05f, [&] { tween::Scale(button, Vector3(0), 0.25f); }, TimeMode::Unscaled);
    // Grow and shrink overlap: the delayed call runs at about frame 6 and the grow lasts until
    // about frame 29. While both write the scale, the shrink has the last word because it was
    // created later. The grow goes from 1 to 1, so a value below 1 at frame 20 can come from the
    // shrink alone.
    if (frame == 4) tween::Scale(button, Vector3(1), 0.25f);
  };
  world.Step(20);
  EXPECT_LT(button.localScale().x, 1.0f);
  world.Step(20);
  EXPECT_EQ(button.localScale(), Vector3(0));
}

TEST_F(TweenTiming, DelayPostponesTheStartAndCarriesItsOvershoot) {
  Transform& target = world.Create("target").transform();
  tween::Move(target, {4, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.4f);
  world.Step();  // 0.25 s of delay
  EXPECT_EQ(target.position().x, 0.0f);
  target.SetPosition({2, 0, 0});  // still in the delay: becomes the start value
  world.Step();                   // delay over at 0.4 s, 0.1 s played
  // The second frame ends at 0.5 s, 0.1 s past the delay, and that rest is played at once: 2 + (4
  // - 2) * 0.1 = 2.2. If it were dropped, the value would still be 2 here. The next frame brings
  // 0.35 s, so 2.7.
  EXPECT_NEAR(target.position().x, 2.2f, 1e-5);
  world.Step();
  EXPECT_NEAR(target.position().x, 2.7f, 1e-5);
}

}  // namespace
