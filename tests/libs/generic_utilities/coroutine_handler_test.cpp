// The routine wrapper and its ready-made timing routines, frame by frame.

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "libs/generic_utilities/coroutine_handler.h"
#include "libs/generic_utilities/coroutine_handler_extension.h"
#include "libs/generic_utilities/coroutine_state.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "tests/support/test_world.h"

using namespace engine;
using namespace Quorvel::Utility::GenericUtilities;

namespace {

class Host : public Component {};

struct Call {
  float delta, elapsed;
};

class Coroutines : public ::testing::Test {
 protected:
  // The frame length is 0.02 s, and the frame counts in the tests follow from it: a 0.1 s wait
  // takes five steps. Tests that need another frame length overwrite world.delta.
  testing_support::TestWorld world{0.02f};
  Host& host = world.Create("host").AddComponent<Host>();
  std::vector<Call> calls;
  int completed = 0;
  // The returned delegate holds the fixture's this pointer, so each call lands in the shared calls
  // list in the order it was made.
  DurationDelegate Record() {
    return [this](float delta, float elapsed) { calls.push_back({delta, elapsed}); };
  }
  std::function<void()> Count() {
    return [this] { ++completed; };
  }
  // A wrong count leaves this helper at the ASSERT, before the loop could index past the end of
  // calls. ASSERT only returns from the helper, so the calling test goes on.
  void ExpectCalls(const std::vector<Call>& expected) {
    ASSERT_EQ(calls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_NEAR(calls[i].delta, expected[i].delta, 1e-5f) << "call " << i;
      EXPECT_NEAR(calls[i].elapsed, expected[i].elapsed, 1e-5f) << "call " << i;
    }
  }
};

// Counts its steps: one before each wait and one after the last.
Routine Steps(int* steps, WaitInstruction wait, int waits) {
  // With waits = 2 the counter reads 1 after the start, 2 after the first wait and 3 at the end,
  // so tests can tell exactly how far the routine got. The counter is written through a pointer,
  // so it must outlive the routine.
  for (int i = 0; i < waits; ++i) {
    ++*steps;
    // Each round awaits a fresh copy, which leaves the parameter intact for the next round.
    co_await WaitInstruction(wait);
  }
  ++*steps;
}

struct PerFrameCase {
  const char* name;
  float frame;  // seconds per frame
  float sec;
  std::vector<Call> calls;
  // True when sec is zero or less: the first call already reaches the end, so the state is
  // finished before the caller receives it.
  bool endsInsideStart;
};

// GoogleTest finds this overload by argument type and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const PerFrameCase& c, std::ostream* os) { *os << c.name; }

class UpdateForSecondsTimes : public Coroutines, public ::testing::WithParamInterface<PerFrameCase> {};

// The state is checked at once after the start and again after all expected frames, because the
// first call happens inside the start call and the others one per frame.
TEST_P(UpdateForSecondsTimes, TrimsTheLastDeltaAndEndsAtSec) {
  const PerFrameCase& c = GetParam();
  world.delta = c.frame;
  // Without this step the first call would not yet see the case's frame length as its delta.
  world.Step();  // deltaTime now reads one frame
  CoroutineState state = CoroutineHandlerExtension::UpdateForSeconds(host, c.sec, Record());
  state.OnComplete(Count());
  EXPECT_EQ(calls.size(), 1u) << "the first call is made inside the start call";
  EXPECT_EQ(state.Running(), !c.endsInsideStart);
  // Runs more frames than there are calls left, so that a call made after the end would show up as
  // a wrong count in ExpectCalls.
  world.Step(static_cast<int>(c.calls.size()) + 2);
  ExpectCalls(c.calls);
  EXPECT_FALSE(state.Running());
  EXPECT_FALSE(state.Stopped());
  // A loop that ended inside the start call finished before OnComplete was attached.
  EXPECT_EQ(completed, c.endsInsideStart ? 0 : 1);
}

// In Overshoot the elapsed times are 0, 0.3, 0.6 and 0.9; the next frame would reach 1.2, so
// elapsed is cut to 1 and the delta to 0.1. Zero and negative lengths still get one call, with the
// full frame as its delta and an elapsed time of 0.
INSTANTIATE_TEST_SUITE_P(
    Frames, UpdateForSecondsTimes,
    ::testing::Values(
        PerFrameCase{"Overshoot", 0.3f, 1, {{0.3f, 0}, {0.3f, 0.3f}, {0.3f, 0.6f}, {0.3f, 0.9f}, {0.1f, 1}}, false},
        PerFrameCase{"LandsExactly", 0.25f, 1, {{0.25f, 0}, {0.25f, 0.25f}, {0.25f, 0.5f}, {0.25f, 0.75f}, {0.25f, 1}},
                     false},
        PerFrameCase{"ShorterThanAFrame", 0.3f, 0.1f, {{0.3f, 0}, {0.1f, 0.1f}}, false},
        PerFrameCase{"Zero", 0.3f, 0, {{0.3f, 0}}, true},
        PerFrameCase{"NegativeCountsAsZero", 0.3f, -1, {{0.3f, 0}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct PerStepCase {
  const char* name;
  float frame;
  float sec;
  std::vector<Call> calls;
  // The frame in which the routine ends, counted from the start call; the test requires it to be
  // still running one frame earlier.
  int framesToEnd;
};

void PrintTo(const PerStepCase& c, std::ostream* os) { *os << c.name; }

class FixedUpdateForSecondsTimes : public Coroutines, public ::testing::WithParamInterface<PerStepCase> {};

// Unlike the per-frame variant, nothing is called inside the start call, so a completion callback
// attached afterwards is in time even for a length of zero.
TEST_P(FixedUpdateForSecondsTimes, CallsOncePerPhysicsStepFromOneStepOn) {
  const PerStepCase& c = GetParam();
  world.delta = c.frame;
  CoroutineState state = CoroutineHandlerExtension::FixedUpdateForSeconds(host, c.sec, Record());
  state.OnComplete(Count());
  EXPECT_TRUE(calls.empty()) << "the first step only waits for a physics step";
  world.Step(c.framesToEnd - 1);
  EXPECT_TRUE(state.Running());
  world.Step();
  EXPECT_FALSE(state.Running());
  EXPECT_EQ(completed, 1);
  ExpectCalls(c.calls);
  // Adding the deltas catches a last step that was not trimmed: 0.02 + 0.02 + 0.01 gives 0.05,
  // where a full third step would give 0.06.
  const float sum = std::accumulate(calls.begin(), calls.end(), 0.0f, [](float s, Call k) { return s + k.delta; });
  EXPECT_NEAR(sum, c.sec, 1e-5f) << "the deltas add up to sec";
}

// A frame longer than the physics step produces several calls, so the number of calls and
// framesToEnd differ: five calls in two frames for 0.1 s. Zero still waits for one physics step
// and then reports a single call with delta 0 and elapsed 0.
INSTANTIATE_TEST_SUITE_P(
    Steps, FixedUpdateForSecondsTimes,
    ::testing::Values(PerStepCase{"Trimmed", 0.02f, 0.05f, {{0.02f, 0.02f}, {0.02f, 0.04f}, {0.01f, 0.05f}}, 3},
                      // Five steps in two frames of 0.05 s (two, then three steps).
                      PerStepCase{"SeveralStepsPerFrame",
                                  0.05f,
                                  0.1f,
                                  {{0.02f, 0.02f}, {0.02f, 0.04f}, {0.02f, 0.06f}, {0.02f, 0.08f}, {0.02f, 0.1f}},
                                  2},
                      PerStepCase{"Zero", 0.02f, 0, {{0, 0}}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The condition is checked once inside the start call and once per frame: 1 + 3 frames makes 4
// checks, and the fifth sees false and ends the routine. A true result means keep waiting.
TEST_F(Coroutines, WaitUntilGoesOnWhileTheCallbackHoldsAndEndsOnTheFirstFalse) {
  int checks = 0;
  bool hold = true;
  CoroutineState state = CoroutineHandlerExtension::WaitUntil(host, [&] {
    ++checks;
    return hold;
  });
  state.OnComplete(Count());
  EXPECT_EQ(checks, 1);
  world.Step(3);
  EXPECT_EQ(checks, 4);
  EXPECT_TRUE(state.Running());
  hold = false;
  world.Step();
  EXPECT_EQ(checks, 5);
  EXPECT_FALSE(state.Running());
  EXPECT_EQ(completed, 1);

  // False at once: finished inside the start call, so the callback attached afterwards is lost.
  CoroutineState atOnce = CoroutineHandlerExtension::WaitUntil(host, [] { return false; });
  EXPECT_FALSE(atOnce.Running());
  atOnce.OnComplete(Count());
  world.Step(2);
  EXPECT_EQ(completed, 1);
}

struct WaitCase {
  const char* name;
  std::function<CoroutineState(Component&)> start;
  // The frame on which the callback must fire; the test also checks that it has not fired one
  // frame earlier.
  int framesToFire;
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class ReadyMadeWaits : public Coroutines, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(ReadyMadeWaits, FireTheCompletionCallbackWhenTheirWaitIsOver) {
  const WaitCase& c = GetParam();
  CoroutineState state = c.start(host);
  state.OnComplete(Count());
  EXPECT_TRUE(state.Running());
  world.Step(c.framesToFire - 1);
  EXPECT_EQ(completed, 0);
  world.Step();
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(state.Running());
  // Extra frames after the end, to show that completion is not reported again.
  world.Step(3);
  EXPECT_EQ(completed, 1) << "the callback runs once";
}

// The wait of 0.1 s needs five frames of 0.02 s. The wrapped routine waits for the next frame
// twice, so it ends on the second.
INSTANTIATE_TEST_SUITE_P(
    Waits, ReadyMadeWaits,
    ::testing::Values(
        WaitCase{"Seconds", [](Component& h) { return CoroutineHandlerExtension::WaitForSeconds(h, 0.1f); }, 5},
        WaitCase{"FixedUpdate", [](Component& h) { return CoroutineHandlerExtension::WaitForFixedUpdate(h); }, 1},
        WaitCase{"EndOfFrame", [](Component& h) { return CoroutineHandlerExtension::WaitForEndOfFrame(h); }, 1},
        WaitCase{"Routine",
                 [](Component& h) {
                   // Static because the routine goes on writing to the counter after this lambda
                   // has returned; a plain local would be gone by then.
                   static int steps;
                   return CoroutineHandlerExtension::HandleCoroutine(h, Steps(&steps, NextFrame{}, 2));
                 },
                 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Pausing does not stop the clock of the wait in progress; it only keeps the wrapped routine from
// advancing. By the time of Resume, 2 s have passed against a wait of 1 s, so a single frame is
// enough for the second step.
TEST_F(Coroutines, PauseLetsTheWaitRunOutButHoldsTheRoutineUntilResume) {
  int steps = 0;
  CoroutineState state = CoroutineHandlerExtension::HandleCoroutine(host, Steps(&steps, WaitForSeconds{1}, 2));
  EXPECT_EQ(steps, 1) << "the first step runs inside the start call";
  world.StepSeconds(0.5f);
  state.Pause();
  world.StepSeconds(1.5f);  // the first wait ran out long ago
  EXPECT_EQ(steps, 1);
  // A paused routine counts as running, so Running alone does not tell whether it advances.
  EXPECT_TRUE(state.Running());
  EXPECT_TRUE(state.Paused());
  state.Resume();
  world.Step();
  EXPECT_EQ(steps, 2) << "resumed on the next frame, then waits its second second";
  // The second wait starts only when the routine advances after Resume, so it needs its own full
  // second; the time spent paused is not credited to it.
  world.StepSeconds(1.0f);
  EXPECT_EQ(steps, 3);
  EXPECT_FALSE(state.Running());
}

// Stop changes what the state reports at once, but the 0.1 s wait already begun runs to its end.
// Completion therefore fires on the fifth frame, not on the frame of the Stop.
TEST_F(Coroutines, StopTakesEffectAfterTheWaitAndResumeRestartsNothing) {
  int steps = 0;
  CoroutineState state = CoroutineHandlerExtension::HandleCoroutine(host, Steps(&steps, WaitForSeconds{0.1f}, 3));
  state.OnComplete(Count());
  state.Stop();
  // Resume after Stop must not clear the stopped flag, or the routine would take its next step
  // when the wait ends.
  state.Resume();
  EXPECT_FALSE(state.Running());
  EXPECT_TRUE(state.Stopped());
  world.Step(4);
  EXPECT_EQ(completed, 0) << "the wait in progress still runs";
  world.Step();
  EXPECT_EQ(completed, 1) << "the completion callback runs after a stop";
  world.Step(20);
  EXPECT_EQ(steps, 1) << "the wrapped routine never advanced again";
  EXPECT_FALSE(state.Running());
  EXPECT_TRUE(state.Stopped());
  EXPECT_EQ(completed, 1);
}

TEST_F(Coroutines, OnCompleteKeepsOnlyTheLastCallback) {
  std::vector<std::string> fired;
  CoroutineState state = CoroutineHandlerExtension::WaitForSeconds(host, 0.02f);
  // OnComplete returns a reference to the same state, which allows chaining, but a second call
  // replaces the earlier callback instead of adding to it.
  CoroutineState& chained = state.OnComplete([&] { fired.push_back("first"); }).OnComplete([&] {
    fired.push_back("second");
  });
  EXPECT_EQ(&chained, &state);
  world.Step(3);
  EXPECT_EQ(fired, std::vector<std::string>{"second"});
}

TEST_F(Coroutines, ACallbackMayAttachAnotherWhileItRuns) {
  std::vector<std::string> fired;
  CoroutineState state = CoroutineHandlerExtension::WaitForSeconds(host, 0.02f);
  // The callback replaces itself while it is running. The routine has already completed by then,
  // so the newly attached callback is kept but never fires. The lambda captures state by
  // reference, so state must live through the steps below.
  state.OnComplete([&] {
    fired.push_back("done");
    state.OnComplete([&] { fired.push_back("late"); });
  });
  world.Step(5);
  EXPECT_EQ(fired, std::vector<std::string>{"done"});
}

TEST_F(Coroutines, ADestroyedHostRunsNothingMore) {
  int steps = 0;
  CoroutineState state = CoroutineHandlerExtension::HandleCoroutine(host, Steps(&steps, NextFrame{}, 5));
  state.OnComplete(Count());
  world.Step();
  EXPECT_EQ(steps, 2);
  // Takes effect at once, not at the end of the frame. The fixture's host reference is dead from
  // here on, so the rest of the test reads only the state and the counters.
  DestroyImmediate(host.gameObject());
  world.Step(6);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(completed, 0);
  EXPECT_FALSE(state.Running()) << "a routine that will never run again does not read as running";
  EXPECT_FALSE(state.Stopped());
}

TEST_F(Coroutines, AnInactiveHostRefusesTheRoutine) {
  host.gameObject().SetActive(false);
  int steps = 0;
  CoroutineState state = CoroutineHandlerExtension::HandleCoroutine(host, Steps(&steps, NextFrame{}, 1));
  state.OnComplete(Count());
  EXPECT_FALSE(state.Running());
  EXPECT_GE(world.CountLogs(LogType::Error), 1);
  // The routine was refused, not queued: activating the host later does not start it, and its
  // completion callback is dropped with it.
  host.gameObject().SetActive(true);
  world.Step(3);
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(completed, 0);
}

TEST_F(Coroutines, TheGlobalRunnerIsMadeOnFirstUseAndAgainAfterItDied) {
  // Counts only root objects not yet marked for destruction, so a runner waiting for the end of
  // its last frame is not taken for a live one.
  const auto runners = [] {
    int n = 0;
    for (const auto& root : World::Current().activeScene().roots())
      if (root->name() == "CoroutineHandler" && !root->IsMarkedForDestroy()) ++n;
    return n;
  };
  EXPECT_EQ(runners(), 0);
  // The returned state is dropped after the callback is attached, yet the timer goes on: the
  // runner drives it, not the caller's handle. The next call must share this runner.
  CoroutineHandler::WaitForSeconds(2).OnComplete(Count());
  CoroutineHandler::UpdateForSeconds(0.1f, Record());
  EXPECT_EQ(runners(), 1);
  world.StepSeconds(1.9f);
  EXPECT_EQ(completed, 0);
  // 1.9 + 0.12 = 2.02 s, one frame past the wait.
  world.StepSeconds(0.12f);
  EXPECT_EQ(completed, 1) << "WaitForSeconds(2) works as a timer";

  Ref<GameObject> runner = GameObject::Find("CoroutineHandler");
  ASSERT_TRUE(runner);
  Destroy(*runner);
  // Destroy takes effect at the end of the frame; only after this step is the reference stale and
  // the next call forced to make a new runner.
  world.Step();
  ASSERT_TRUE(runner.IsStale());
  CoroutineState state = CoroutineHandler::WaitUntil([] { return true; });
  EXPECT_TRUE(state.Running());
  EXPECT_EQ(runners(), 1) << "a new runner";
}

}  // namespace
