/*
 * Exercises delayed calls by method name: Invoke queues a call on a component, IsInvoking and
 * CancelInvoke query or drop it, and stepping the world runs whatever has come due. Nothing runs
 * until the world steps, so each test schedules first, advances by a known amount of time and then
 * compares the shared Calls() list.
 */
#include "platform/reflect/method_invoker.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "tests/platform/reflect/test_types.h"
#include "tests/support/test_world.h"

using namespace engine;
using namespace reflect_test;

namespace {

class MethodInvokerTest : public ::testing::Test {
 protected:
  void SetUp() override { Calls().clear(); }
  // 0.1 s frames keep the frame arithmetic readable.
  testing_support::TestWorld world{0.1f};
};

TEST_F(MethodInvokerTest, CallsAPrivateMethodByNameAfterScaledGameTime) {
  Recorder& r = world.Create("R").AddComponent<Recorder>();
  world.Step();  // game time 0.1
  // 0.35 lies midway between the frames at 0.3 and 0.4, so float rounding in the summed steps
  // cannot change which frame makes the call.
  ASSERT_TRUE(Invoke(r, "Revert", 0.25f));  // due at 0.35
  EXPECT_TRUE(IsInvoking(r, "Revert"));
  world.Step(2);  // 0.3
  EXPECT_TRUE(Calls().empty());
  world.Step();  // 0.4
  EXPECT_EQ(Calls(), (std::vector<std::string>{"R.Revert"}));
  EXPECT_FALSE(IsInvoking(r));
  // Five more frames add 0.5 s, twice the delay, so a call that repeated would show up here.
  world.Step(5);
  EXPECT_EQ(Calls().size(), 1u);  // once
}

TEST_F(MethodInvokerTest, FollowsTheTimeScale) {
  Recorder& r = world.Create("R").AddComponent<Recorder>();
  Time::SetTimeScale(0.5f);
  Invoke(r, "Ping", 1.0f);  // one second of game time: two seconds of real time at half speed
  world.StepSeconds(1.9f);
  EXPECT_TRUE(Calls().empty());
  Time::SetTimeScale(0.0f);
  world.StepSeconds(5.0f);
  EXPECT_TRUE(Calls().empty());  // paused game time: the call waits
  Time::SetTimeScale(0.5f);
  // Game time so far is 1.9 * 0.5 = 0.95, and the paused 5 s added nothing; 0.2 * 0.5 brings it to
  // 1.05, past the 1.0 delay.
  world.StepSeconds(0.2f);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"R.Ping"}));
  // The scale is set through Time rather than on this fixture's world, so it is put back to normal
  // speed before the test ends.
  Time::SetTimeScale(1.0f);
}

TEST_F(MethodInvokerTest, RunsInDueOrderAndZeroDelayWaitsForTheTweenPass) {
  Recorder& a = world.Create("A").AddComponent<Recorder>();
  Recorder& b = world.Create("B").AddComponent<Recorder>();
  Invoke(a, "Ping", 0.3f);
  Invoke(b, "Ping", 0.1f);
  Invoke(a, "Play", 0.1f);  // same due time as B.Ping, scheduled after it
  Invoke(b, "Revert", 0.0f);
  EXPECT_TRUE(Calls().empty());  // not during the call that scheduled it
  // Three frames reach 0.3, the longest delay. The expected order follows the delays 0.0, 0.1,
  // 0.1, 0.3, with the tie kept in scheduling order, although A.Ping was queued first.
  world.Step(3);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"B.Revert", "B.Ping", "A.Play", "A.Ping"}));
}

TEST_F(MethodInvokerTest, CancelledAndDestroyedTargetsAreDropped) {
  Recorder& a = world.Create("A").AddComponent<Recorder>();
  GameObject& bObject = world.Create("B");
  Recorder& b = bObject.AddComponent<Recorder>();
  Invoke(a, "Ping", 0.2f);
  Invoke(a, "Play", 0.2f);
  Invoke(a, "Revert", 0.2f);
  Invoke(b, "Ping", 0.2f);
  CancelInvoke(a, "Ping");
  EXPECT_FALSE(IsInvoking(a, "Ping"));
  EXPECT_TRUE(IsInvoking(a, "Play"));
  Destroy(bObject);
  world.Step(3);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"A.Play", "A.Revert"}));

  Invoke(a, "Ping", 0.1f);
  Invoke(a, "Play", 0.1f);
  // Without a method name, every pending call of the target is dropped.
  CancelInvoke(a);
  world.Step(3);
  // The list was not cleared, so 2 is the count from the first half: neither cancelled call ran.
  EXPECT_EQ(Calls().size(), 2u);
  // An empty queue shows that cancelled calls and those of destroyed targets are removed, not
  // merely passed over.
  EXPECT_EQ(world.world().GetService<MethodInvoker>().pendingCount(), 0u);
}

TEST_F(MethodInvokerTest, UnknownOrParameterisedMethodsAreRefused) {
  Recorder& r = world.Create("R").AddComponent<Recorder>();
  EXPECT_FALSE(Invoke(r, "Revrt", 1.0f));
  EXPECT_FALSE(Invoke(r, "Count", 1.0f));  // needs an argument
  EXPECT_EQ(world.CountLogs("Invoke: Quorvel.Tests.Recorder has no registered method 'Revrt' without parameters"), 1);
  EXPECT_EQ(world.CountLogs(LogType::Error), 2);
  // Twenty frames are 2 s, well past the 1 s delay, so a refused call that had been queued anyway
  // would have run by now.
  world.Step(20);
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
