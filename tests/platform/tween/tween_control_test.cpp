// Control of tweens: kill, complete, targets, handles, pooling.

#include <string>
#include <vector>

#include "tests/platform/tween/tween_test_support.h"

using namespace engine;
using tween_test::Script;

namespace {

class TweenControl : public ::testing::Test {
 protected:
  testing_support::TestWorld world{0.25f};
  TweenManager& manager() { return world.world().GetService<TweenManager>(); }
};

TEST_F(TweenControl, KillWithAndWithoutCompleting) {
  struct Case {
    bool complete;
    float expectedX;
    int expectedCompletions;
  };
  // One frame of 0.25 s brings x to 1. A plain Kill leaves it there without OnComplete, while
  // Kill(true) first jumps to the end value 4 and runs OnComplete once. OnKill runs once either
  // way.
  for (Case c : {Case{false, 1.0f, 0}, Case{true, 4.0f, 1}}) {
    SCOPED_TRACE(c.complete ? "with complete" : "without complete");
    Transform& target = world.Create("target").transform();
    int completions = 0, kills = 0;
    Tween t = tween::MoveX(target, 4, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; }).OnKill([&] {
      ++kills;
    });
    world.Step();
    ASSERT_FLOAT_EQ(target.position().x, 1.0f);
    t.Kill(c.complete);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FLOAT_EQ(target.position().x, c.expectedX);
    world.Step(4);
    EXPECT_FLOAT_EQ(target.position().x, c.expectedX);  // never touched again
    EXPECT_EQ(completions, c.expectedCompletions);
    EXPECT_EQ(kills, 1);
    t.Kill(true);  // a stale handle does nothing
    EXPECT_EQ(completions, c.expectedCompletions);
  }
}

TEST_F(TweenControl, KillingEveryTweenOfATarget) {
  Transform& a = world.Create("a").transform();
  Transform& b = world.Create("b").transform();
  int completedA = 0;
  tween::MoveX(a, 4, 1.0f).OnComplete([&] { ++completedA; });
  tween::Scale(a, 2.0f, 1.0f).OnComplete([&] { ++completedA; });
  Tween other = tween::MoveX(b, 4, 1.0f);
  // This sequence writes nothing to `a`; SetTarget alone makes it belong to that target, so
  // killing by target must find it as well.
  Sequence linked = tween::NewSequence().AppendInterval(1.0f).SetTarget(a);
  EXPECT_TRUE(tween::IsTweening(a));

  // No frame has been played yet, so completing has to write end values for tweens that never had
  // an update. The count of 3 is the move, the scale and the sequence; the sequence has no
  // OnComplete, which is why completedA is 2.
  EXPECT_EQ(tween::Kill(a, /*complete=*/true), 3);
  EXPECT_EQ(completedA, 2);
  EXPECT_EQ(a.position().x, 4.0f);
  EXPECT_EQ(a.localScale(), Vector3(2.0f));
  EXPECT_FALSE(linked.IsActive());
  EXPECT_FALSE(tween::IsTweening(a));
  EXPECT_TRUE(other.IsActive());
  EXPECT_EQ(tween::Kill(a), 0);
}

TEST_F(TweenControl, DestroyedTargetIsDroppedAndNeverTouched) {
  struct Case {
    bool immediate;
  };
  for (Case c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.immediate ? "DestroyImmediate" : "Destroy");
    GameObject& object = world.Create("doomed");
    Transform& target = object.transform();
    float drag = 0;
    int completions = 0, kills = 0, calls = 0;
    Tween move = tween::Move(target, {5, 5, 5}, 1.0f).OnComplete([&] { ++completions; }).OnKill([&] { ++kills; });
    // Value tweens and delayed calls bound to a component of the object.
    Script& owner = object.AddComponent<Script>();
    // The setter writes a local float and never touches the component, so the owner argument is
    // what ends this tween along with the object.
    Tween value = tween::To(owner, [&] { return drag; }, [&](float v) { drag = v; }, 1.8f, 1.0f);
    tween::DelayedCall(owner, 1.0f, [&] { ++calls; });
    world.Step();
    const float dragBefore = drag;
    if (c.immediate)
      DestroyImmediate(object);
    else
      Destroy(object);  // carried out at the end of this frame
    // Eight frames are 2 s, twice the length of the tweens and the delayed call, so a survivor
    // would have completed and shown up in the counters.
    world.Step(8);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(value.IsActive());
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(calls, 0);
    // With Destroy the object lives to the end of the next frame, so one more write to `drag` may
    // come. After DestroyImmediate the value must not change at all.
    if (c.immediate) {
      EXPECT_EQ(drag, dragBefore);
    }
    EXPECT_LT(drag, 1.8f);
  }
  EXPECT_EQ(manager().ActiveCount(), 0);
}

TEST_F(TweenControl, CompleteAnEndlessTweenEndsItsCurrentLoop) {
  float value = -1;
  int completions = 0;
  Tween t = tween::FromTo(0.0f, 10.0f, [&](float v) { value = v; }, 1.0f)
                .SetEase(Ease::Linear)
                .SetLoops(-1, LoopType::Yoyo)
                .OnComplete([&] { ++completions; });
  world.Step(6);  // 1.5 s: halfway back in the second loop
  ASSERT_NEAR(value, 5.0f, 1e-4);
  // With -1 loops there is no last loop to jump to, so the loop in progress is the one that gets
  // finished.
  t.Complete();
  EXPECT_EQ(value, 0.0f);  // the end of a backward loop is the start value
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenControl, CompleteFromInsideItsOwnCallbackIsDoneAfterTheUpdate) {
  float value = 0;
  std::vector<std::string> log;
  // The callback captures `t` by reference and it is filled in once the sequence is built. That is
  // in time, because callbacks do not run before the next Step.
  Tween t;
  Sequence s = tween::NewSequence();
  s.Append(tween::FromTo(0.0f, 1.0f, [&](float v) { value = v; }, 1.0f).SetEase(Ease::Linear))
      .InsertCallback(0.25f, [&] {
        log.push_back("callback");
        t.Complete();
        log.push_back("returned");
      })
      .OnComplete([&] { log.push_back("complete"); });
  t = s;
  world.Step();
  // "returned" comes before "complete", so Complete called from within the tween's own update does
  // not run OnComplete on the spot. It still takes effect in the same frame: the value is 1
  // although just 0.25 s was played.
  EXPECT_EQ(log, (std::vector<std::string>{"callback", "returned", "complete"}));
  EXPECT_EQ(value, 1.0f);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenControl, AutoKillOffKeepsTheTweenForRestart) {
  Transform& target = world.Create("target").transform();
  int completions = 0;
  Tween t = tween::MoveX(target, 2, 0.5f).SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] { ++completions; });
  // Three frames are 0.75 s, past the 0.5 s duration. Without SetAutoKill(false) the tween would
  // be gone by now and the handle inactive.
  world.Step(3);
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(t.IsComplete());
  EXPECT_EQ(target.position().x, 2.0f);
  EXPECT_EQ(completions, 1);

  t.Restart();
  EXPECT_EQ(target.position().x, 0.0f);  // back on the start values at once
  EXPECT_TRUE(t.IsPlaying());
  world.Step();
  EXPECT_FLOAT_EQ(target.position().x, 1.0f);
  world.Step();
  EXPECT_EQ(completions, 2);
  // A tween that does not kill itself stays active after completing, so it has to be killed by
  // hand.
  t.Kill();
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenControl, RestartFromItsOwnCompletionLoopsByHand) {
  float value = 0;
  int rounds = 0;
  Tween t;
  t = tween::FromTo(0.0f, 1.0f, [&](float v) { value = v; }, 0.5f).SetEase(Ease::Linear).SetAutoKill(false);
  t.OnComplete([&] {
    // Completions 1 and 2 restart the tween and the third leaves it resting. Restart needs the
    // tween to outlive its completion, hence SetAutoKill(false) above.
    if (++rounds < 3) t.Restart();
  });
  world.Step(2);
  EXPECT_EQ(rounds, 1);
  EXPECT_EQ(value, 0.0f);  // restarted: back on the start value
  // Four frames are two more rounds of 0.5 s, which brings the count to 3.
  world.Step(4);
  EXPECT_EQ(rounds, 3);
  EXPECT_TRUE(t.IsComplete());
  EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenControl, PausedTweensHoldTheirValues) {
  float value = 0;
  Tween t = tween::FromTo(0.0f, 1.0f, [&](float v) { value = v; }, 1.0f).SetEase(Ease::Linear);
  world.Step();
  t.Pause();
  world.Step(3);
  EXPECT_FLOAT_EQ(value, 0.25f);
  EXPECT_FALSE(t.IsPlaying());
  t.Play();
  world.Step();
  // Playing resumes from 0.25, and the 0.75 s spent paused is not made up.
  EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(TweenControl, StaleHandlesStayInactiveWhenTheirSlotIsReused) {
  Tween first = tween::DelayedCall(0, [] {});
  world.Step();
  EXPECT_FALSE(first.IsActive());
  Tween second = tween::DelayedCall(1, [] {});
  EXPECT_EQ(second.index(), first.index());  // the slot came back from the pool
  EXPECT_TRUE(second.IsActive());
  EXPECT_FALSE(first.IsActive());
  // Both handles hold the same index, so the index alone cannot tell them apart. A Kill through
  // the old handle must not reach the new tween.
  first.Kill();
  EXPECT_TRUE(second.IsActive());
  EXPECT_FALSE(Tween().IsActive());
}

TEST_F(TweenControl, CallbacksMayKillAndCreateTweensDuringThePass) {
  std::vector<int> order;
  Tween victim;
  tween::DelayedCall(0, [&] {
    order.push_back(1);
    victim.Kill();
    for (int i = 0; i < 600; ++i) tween::DelayedCall(0, [&order] { order.push_back(3); });  // grows the pool
  });
  // Created after the killer, so its turn in the pass comes later and the Kill arrives before it
  // runs. A 2 in the log would mean the pass had still run a killed call.
  victim = tween::DelayedCall(0, [&] { order.push_back(2); });
  world.Step();
  EXPECT_EQ(order, std::vector<int>{1});
  world.Step();
  // The 600 calls made during the pass wait for the next one: the first entry plus 600 makes 601.
  EXPECT_EQ(order.size(), 601u);
  EXPECT_EQ(manager().ActiveCount(), 0);
}

TEST_F(TweenControl, ThePoolIsReusedRatherThanGrown) {
  Transform& target = world.Create("target").transform();
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < 100; ++i) tween::MoveX(target, 1.0f, 0.25f);
    // The tweens last one frame, so after two frames the whole round is finished and its slots can
    // serve the next. At most 100 are alive at a time; without reuse, five rounds would take 500
    // slots.
    world.Step(2);
  }
  EXPECT_EQ(manager().ActiveCount(), 0);
  EXPECT_LE(manager().PoolSize(), 256u);  // one chunk served all 500 tweens
}

// A plain TEST, because the fixture would keep a world of its own alive throughout, and here the
// first world must be gone before the second begins.
TEST(TweenWorlds, HandlesFromAnEndedWorldAreInactive) {
  Tween old;
  {
    testing_support::TestWorld first;
    old = tween::DelayedCall(5, [] {});
    EXPECT_TRUE(old.IsActive());
  }
  testing_support::TestWorld second;
  Tween fresh = tween::DelayedCall(5, [] {});
  // The new world hands out the same index again, which is the case where an old handle could be
  // mistaken for a live one.
  EXPECT_EQ(fresh.index(), old.index());
  EXPECT_FALSE(old.IsActive());
  old.Kill();
  EXPECT_TRUE(fresh.IsActive());
}

TEST_F(TweenControl, BadDurationsAreRefusedWithAnErrorLine) {
  float value = -1;
  // The negative duration does not drop the tween: the end value is still written at the next
  // update, and the error is logged once.
  tween::FromTo(0.0f, 1.0f, [&](float v) { value = v; }, -2.0f);
  world.Step();
  EXPECT_EQ(value, 1.0f);  // played as a zero-length tween
  EXPECT_EQ(world.CountLogs("is not a time"), 1);
}

}  // namespace
