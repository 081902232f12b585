// Sequence timelines: values at given times, callbacks, loops, nesting.
// The fixtures are the game's own timelines: the finish panels' emoji loops,
// the end card's icon and button, the coin flight.

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "tests/platform/tween/tween_test_support.h"

using namespace engine;
using tween_test::Near;
using tween_test::SameRotation;

namespace {

float IOQ(float p) { return Evaluate(Ease::InOutQuad, p); }
float OQ(float p) { return Evaluate(Ease::OutQuad, p); }
float Clamp01(float p) { return std::clamp(p, 0.0f, 1.0f); }

// Expected pose of one sequence at `t` seconds into its loop.
struct Pose {
  float y;
  float scale;
  float rotationZ;  // punch offset, degrees
};

class Sequences : public ::testing::Test {
 protected:
  testing_support::TestWorld world{1.0f / 64};
  Transform& Make(const char* name) { return world.Create(name).transform(); }

  // Steps `frames` frames and compares the transform with `expected` at each.
  void Follow(Transform& t, Vector3 origin, int frames, const std::function<Pose(float)>& expected) {
    for (int frame = 1; frame <= frames; ++frame) {
      world.Step();
      const float time = frame / 64.0f;
      const Pose p = expected(time);
      ASSERT_NEAR(t.localPosition().y, p.y, 1e-3) << "t = " << time;
      ASSERT_TRUE(Near(t.localScale(), Vector3(p.scale), 1e-4f)) << "t = " << time;
      ASSERT_TRUE(SameRotation(t.localRotation(), math::FromEuler({0, 0, p.rotationZ}), 0.02f)) << "t = " << time;
      ASSERT_NEAR(t.localPosition().x, origin.x, 1e-5);
    }
  }
};

TEST_F(Sequences, SuccessPanelEmojiLoop) {
  Transform& emoji = Make("emoji");
  const Vector3 start{40, 50, 0};
  emoji.SetLocalPosition(start);
  Sequence loop = tween::NewSequence();
  loop.Append(tween::MoveLocalY(emoji, start.y + 100, 0.5f).SetEase(Ease::InOutQuad))
      .Append(tween::PunchRotation(emoji, {0, 0, 30}, 1.0f, 7, 1.0f))
      .Insert(0.5f, tween::Scale(emoji, 1.3f, 0.5f))
      .Insert(1.0f, tween::Scale(emoji, 1.0f, 0.5f))
      .Append(tween::MoveLocalY(emoji, start.y, 0.5f).SetEase(Ease::InOutQuad))
      .SetLoops(-1, LoopType::Restart);
  EXPECT_FLOAT_EQ(loop.Duration(), 2.0f);

  auto expected = [&](float time) {
    const float t = std::fmod(time, 2.0f);
    Pose p{start.y, 1, 0};
    if (t <= 0.5f)
      p.y = start.y + 100 * IOQ(t / 0.5f);
    else if (t <= 1.5f)
      p.y = start.y + 100;
    else
      p.y = start.y + 100 - 100 * IOQ((t - 1.5f) / 0.5f);
    if (t > 0.5f && t <= 1.0f) p.scale = 1 + 0.3f * OQ((t - 0.5f) / 0.5f);
    if (t > 1.0f && t <= 1.5f) p.scale = 1.3f - 0.3f * OQ((t - 1.0f) / 0.5f);
    if (t > 0.5f && t < 1.5f) {
      const float e = OQ(t - 0.5f);
      float s = std::sin(2 * std::numbers::pi_v<float> * 7 * e);
      p.rotationZ = 30 * s * (1 - e);
    }
    return p;
  };
  Follow(emoji, start, 64 * 5, expected);  // two and a half loops
  EXPECT_TRUE(loop.IsActive());

  // Hiding the panel: kill without completing, then the panel resets the pose.
  loop.Kill();
  emoji.SetLocalPosition(start);
  world.Step(10);
  EXPECT_TRUE(Near(emoji.localPosition(), start));
}

TEST_F(Sequences, FailPanelEmojiLoop) {
  Transform& emoji = Make("emoji");
  const Vector3 start{0, -20, 0};
  emoji.SetLocalPosition(start);
  tween::NewSequence()
      .Append(tween::MoveLocalY(emoji, start.y + 100, 1.5f).SetEase(Ease::InOutQuad))
      .Append(tween::MoveLocalY(emoji, start.y, 1.5f).SetEase(Ease::InOutQuad))
      .SetLoops(-1, LoopType::Restart);
  Follow(emoji, start, 64 * 7, [&](float time) {
    const float t = std::fmod(time, 3.0f);
    const float y = t <= 1.5f ? start.y + 100 * IOQ(t / 1.5f) : start.y + 100 - 100 * IOQ((t - 1.5f) / 1.5f);
    return Pose{y, 1, 0};
  });
}

TEST_F(Sequences, EndCardIconAndButton) {
  Transform& icon = Make("icon");
  Transform& button = Make("button");
  const Vector3 iconStart{0, 120, 0};
  icon.SetLocalPosition(iconStart);
  icon.SetLocalScale(Vector3(0.001f));
  button.SetLocalScale(Vector3(0.001f));
  Sequence iconSequence = tween::NewSequence()
                              .Append(tween::Scale(icon, 1.25f, 0.5f).SetEase(Ease::InOutQuad))
                              .Append(tween::Scale(icon, 1.0f, 0.3f).SetEase(Ease::OutQuad))
                              .AppendInterval(0.15f)
                              .Append(tween::MoveLocalY(icon, icon.localPosition().y + 200, 0.3f));
  Tween pulse;
  tween::NewSequence()
      .AppendInterval(1.1f)
      .Append(tween::Scale(button, 1.0f, 0.3f).SetEase(Ease::OutQuad))
      .AppendInterval(0.1f)
      .AppendCallback([&] { pulse = tween::Scale(button, 1.2f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo); });

  auto iconScale = [](float t) {
    if (t <= 0.5f) return 0.001f + (1.25f - 0.001f) * IOQ(t / 0.5f);
    if (t <= 0.8f) return 1.25f - 0.25f * OQ((t - 0.5f) / 0.3f);
    return 1.0f;
  };
  auto iconY = [&](float t) { return iconStart.y + 200 * OQ(Clamp01((t - 0.95f) / 0.3f)); };
  auto buttonScale = [](float t) {
    if (t <= 1.1f) return 0.001f;
    if (t <= 1.5f) return 0.001f + 0.999f * OQ(Clamp01((t - 1.1f) / 0.3f));
    float u = std::fmod(t - 1.5f, 2.0f);  // yo-yo pulse: up 1 s, down 1 s
    return 1.0f + 0.2f * (u <= 1 ? u : 2 - u);
  };
  for (int frame = 1; frame <= 64 * 4; ++frame) {
    world.Step();
    const float t = frame / 64.0f;
    ASSERT_NEAR(icon.localScale().x, iconScale(t), 1e-4) << "t = " << t;
    ASSERT_NEAR(icon.localPosition().y, iconY(t), 1e-3) << "t = " << t;
    ASSERT_NEAR(button.localScale().x, buttonScale(t), 1e-4) << "t = " << t;
    if (t >= 1.25f) {
      EXPECT_FALSE(iconSequence.IsActive()) << "released when complete, t = " << t;
    }
  }
  EXPECT_FLOAT_EQ(icon.localPosition().y, iconStart.y + 200);
  EXPECT_TRUE(pulse.IsActive());
}

TEST_F(Sequences, CoinFlightWithJoinAndLinearOwnEase) {
  Transform& coin = Make("coin");
  const Vector3 start{-50, 30, 0}, target{100, 400, 0};
  coin.SetLocalPosition(start);
  const float moveTime = 0.5f, scaleTime = 0.25f;
  int arrivals = 0;
  Sequence flight = tween::NewSequence()
                        .Append(tween::MoveLocal(coin, start - (target - start) * 0.2f, moveTime * 0.2f))
                        .Append(tween::MoveLocal(coin, target, moveTime).SetEase(Ease::InCirc))
                        .Join(tween::Scale(coin, 0.25f, scaleTime).SetEase(Ease::Linear))
                        .SetEase(Ease::Linear)
                        .OnComplete([&] { ++arrivals; });
  EXPECT_FLOAT_EQ(flight.Duration(), moveTime * 1.2f);
  const Vector3 back = start - (target - start) * 0.2f;
  for (int frame = 1; frame <= 40; ++frame) {
    world.Step();
    const float t = frame / 64.0f;
    Vector3 position = t <= 0.1f ? start + (back - start) * OQ(t / 0.1f)
                                 : back + (target - back) * Evaluate(Ease::InCirc, Clamp01((t - 0.1f) / 0.5f));
    float scale = t <= 0.1f ? 1.0f : 1.0f + (0.25f - 1.0f) * Clamp01((t - 0.1f) / 0.25f);
    ASSERT_TRUE(Near(coin.localPosition(), position, 1e-3f)) << "t = " << t;
    ASSERT_NEAR(coin.localScale().x, scale, 1e-4) << "t = " << t;
    EXPECT_EQ(arrivals, t >= 0.6f ? 1 : 0) << "t = " << t;
  }
}

// A sequence built after another one ended reuses its storage: it holds only
// its own children, and the ended one's setters are never called again.
TEST_F(Sequences, ASequenceAfterAnEndedOneHasOnlyItsOwnChildren) {
  world.delta = 0.25f;
  float first[3] = {0, 0, 0};
  int firstCalls = 0;
  Sequence ended = tween::NewSequence();
  for (float& v : first)
    ended.Append(tween::FromTo(0.0f, 1.0f, [&v, &firstCalls](float x) { v = x; ++firstCalls; }, 0.25f));
  world.Step(5);
  ASSERT_FALSE(ended.IsActive());
  EXPECT_EQ(first[2], 1.0f);
  firstCalls = 0;

  float second = 0;
  Sequence next = tween::NewSequence().Append(
      tween::FromTo(0.0f, 2.0f, [&](float x) { second = x; }, 0.5f).SetEase(Ease::Linear));
  EXPECT_FLOAT_EQ(next.Duration(), 0.5f);
  world.Step();
  EXPECT_FLOAT_EQ(second, 1.0f);
  world.Step(2);
  EXPECT_FLOAT_EQ(second, 2.0f);
  EXPECT_FALSE(next.IsActive());
  EXPECT_EQ(firstCalls, 0);
}

// Storage reserved ahead (more slots than one chunk, child lists of two)
// serves sequences of any size: each plays its own children in full, and the
// pool's high-water mark counts only slots used.
TEST_F(Sequences, ReservedStorageServesSequencesOfAnySize) {
  world.delta = 0.25f;
  TweenManager& manager = world.world().GetService<TweenManager>();
  const std::size_t used = manager.PoolSize();
  manager.Reserve(300);
  manager.ReserveSequences(100, 2);
  EXPECT_EQ(manager.PoolSize(), used);
  constexpr int kSequences = 100;
  std::vector<float> values(kSequences * 3, 0.0f);
  for (int i = 0; i < kSequences; ++i) {
    Sequence s = tween::NewSequence();
    const int children = 1 + i % 3;  // one, two or three: some beyond the reserved two
    for (int k = 0; k < children; ++k)
      s.Append(tween::FromTo(0.0f, 1.0f + i, [&values, i, k](float v) { values[i * 3 + k] = v; }, 0.25f));
  }
  world.Step(4);
  for (int i = 0; i < kSequences; ++i)
    for (int k = 0; k < 3; ++k)
      EXPECT_FLOAT_EQ(values[i * 3 + k], k < 1 + i % 3 ? 1.0f + i : 0.0f) << "sequence " << i << " child " << k;
  EXPECT_EQ(manager.ActiveCount(), 0);
}

TEST_F(Sequences, PlacementOperations) {
  world.delta = 0.25f;
  std::vector<std::string> log;
  auto mark = [&](std::string name) { return [&log, name] { log.push_back(name + "@" + std::to_string(Time::frameCount())); }; };
  float a = 0, b = 0;
  Sequence s = tween::NewSequence();
  s.Append(tween::FromTo(0.0f, 1.0f, [&](float v) { a = v; }, 0.5f).SetEase(Ease::Linear).OnComplete(mark("a done")))
      .Join(tween::FromTo(0.0f, 1.0f, [&](float v) { b = v; }, 1.0f).SetEase(Ease::Linear).SetDelay(0.25f))
      .AppendInterval(0.25f)
      .AppendCallback(mark("end"))
      .InsertCallback(0.5f, mark("half"))
      .PrependInterval(0.5f);
  // a: 0.5-1.0, b: 0.75-1.75, interval to 2.0, callbacks at 1.0 and 2.0.
  EXPECT_FLOAT_EQ(s.Duration(), 2.0f);
  world.Step(2);
  EXPECT_EQ(a, 0.0f);
  world.Step();  // 0.75 s
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_EQ(b, 0.0f);
  world.Step();  // 1.0 s
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_FLOAT_EQ(b, 0.25f);
  world.Step(4);
  EXPECT_FLOAT_EQ(b, 1.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"a done@4", "half@4", "end@8"}));
}

TEST_F(Sequences, CallbacksAcrossRestartAndYoyoLoops) {
  world.delta = 0.25f;
  struct Case {
    LoopType type;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      // Landing exactly on the loop boundary (1 s) ends one loop and begins the next.
      {LoopType::Restart, {"start@1", "mid@2", "end@4", "start@4", "mid@6", "end@8", "complete@8"}},
      {LoopType::Yoyo, {"start@1", "mid@2", "end@4", "mid@6", "start@8", "complete@8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type == LoopType::Yoyo ? "yoyo" : "restart");
    std::vector<std::string> log;
    const int first = Time::frameCount();
    auto relative = [&](std::string name) {
      return [&log, name, first] { log.push_back(name + "@" + std::to_string(Time::frameCount() - first)); };
    };
    tween::NewSequence()
        .InsertCallback(0, relative("start"))
        .AppendInterval(1.0f)
        .InsertCallback(0.5f, relative("mid"))
        .AppendCallback(relative("end"))
        .SetLoops(2, c.type)
        .OnComplete(relative("complete"));
    world.Step(10);
    EXPECT_EQ(log, c.expected);
  }
}

TEST_F(Sequences, RestartLoopsWindChildrenBackToTheirFirstStartValues) {
  world.delta = 0.25f;
  Transform& t = Make("t");
  t.SetLocalPosition({1, 0, 0});
  std::vector<float> xs;
  tween::NewSequence()
      .Append(tween::MoveLocalX(t, 3, 0.5f).SetEase(Ease::Linear))
      .Append(tween::MoveLocalX(t, 2, 0.5f).SetEase(Ease::Linear))
      .SetLoops(2);
  for (int i = 0; i < 9; ++i) {
    world.Step();
    xs.push_back(t.localPosition().x);
  }
    // At exactly 1 s the first loop ends and the second begins from x = 1.
  EXPECT_EQ(xs, (std::vector<float>{2, 3, 2.5f, 1, 2, 3, 2.5f, 2, 2}));
}

TEST_F(Sequences, NestedSequenceWithItsOwnLoopsAndEase) {
  world.delta = 0.25f;
  float x = 0;
  int innerDone = 0;
  Sequence inner = tween::NewSequence()
                       .Append(tween::FromTo(0.0f, 1.0f, [&](float v) { x = v; }, 1.0f).SetEase(Ease::Linear))
                       .SetLoops(2, LoopType::Yoyo)
                       .SetEase(Ease::InQuad)  // applies within each of its loops
                       .OnComplete([&] { ++innerDone; });
  Sequence outer = tween::NewSequence().AppendInterval(0.5f).Append(inner).SetLoops(2);
  EXPECT_FLOAT_EQ(outer.Duration(), 2.5f);
  std::vector<float> xs;
  for (int i = 0; i < 20; ++i) {
    world.Step();
    xs.push_back(x);
  }
  // Outer loop: 0.5 s wait, then the inner sequence's two 1 s loops (in-quad
  // within each, the second backwards); the outer restart winds it back.
  auto q = [](float u) { return Evaluate(Ease::InQuad, u); };
  const std::vector<float> oneLoop = {0, 0, q(0.25f), q(0.5f), q(0.75f), 1, q(0.75f), q(0.5f), q(0.25f), 0};
  std::vector<float> expected = oneLoop;
  expected.insert(expected.end(), oneLoop.begin(), oneLoop.end());
  for (int i = 0; i < 20; ++i) EXPECT_NEAR(xs[i], expected[i], 1e-5) << "frame " << i + 1;
  EXPECT_EQ(innerDone, 2);
  EXPECT_FALSE(inner.IsActive());  // went with its parent
}

TEST_F(Sequences, RefusedOperationsLeaveTheSequenceAsItWas) {
  Transform& t = Make("t");
  Tween playing = tween::MoveX(t, 1, 1.0f);
  world.Step();  // started on its own
  Sequence s = tween::NewSequence();
  s.Append(playing);
  s.Append(tween::MoveY(t, 1, 1.0f).SetLoops(-1));
  s.Append(s);
  EXPECT_EQ(s.Duration(), 0.0f);
  EXPECT_EQ(world.CountLogs("Sequence::Append"), 3);
  EXPECT_TRUE(playing.IsActive());

  s.Append(tween::MoveZ(t, 1, 1.0f));
  world.Step();  // the sequence starts
  s.Append(tween::MoveZ(t, 2, 1.0f));
  s.AppendInterval(1);
  EXPECT_EQ(s.Duration(), 1.0f);
  EXPECT_EQ(world.CountLogs("already started"), 3);

  Sequence parent = tween::NewSequence();
  Sequence child = tween::NewSequence();
  child.AppendInterval(1);
  parent.Append(child);
  child.Append(parent);  // would make a cycle
  EXPECT_EQ(world.CountLogs("one of its own parents"), 1);
  child.Kill();
  EXPECT_EQ(world.CountLogs("cannot be killed on its own"), 1);
  EXPECT_TRUE(child.IsActive());
}

TEST_F(Sequences, KillingASequenceStopsItsChildrenCompletingRunsWhatIsLeft) {
  world.delta = 0.25f;
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete ? "complete" : "kill");
    Transform& t = Make("t");
    std::vector<std::string> log;
    Sequence s = tween::NewSequence()
                     .Append(tween::MoveLocalX(t, 4, 1.0f).SetEase(Ease::Linear))
                     .AppendCallback([&] { log.push_back("callback"); })
                     .Append(tween::MoveLocalY(t, 2, 1.0f))
                     .OnComplete([&] { log.push_back("complete"); });
    world.Step(2);
    s.Kill(complete);
    world.Step(10);
    if (complete) {
      EXPECT_TRUE(Near(t.localPosition(), {4, 2, 0}));
      EXPECT_EQ(log, (std::vector<std::string>{"callback", "complete"}));
    } else {
      EXPECT_TRUE(Near(t.localPosition(), {2, 0, 0}));
      EXPECT_TRUE(log.empty());
    }
  }
}

TEST_F(Sequences, ChildWithADestroyedTargetIsSkippedTheRestPlaysOn) {
  world.delta = 0.25f;
  GameObject& doomed = world.Create("doomed");
  Transform& survivor = Make("survivor");
  bool done = false;
  Sequence s = tween::NewSequence()
                   .Append(tween::MoveLocalX(doomed.transform(), 5, 1.0f))
                   .Join(tween::MoveLocalX(survivor, 4, 1.0f).SetEase(Ease::Linear))
                   .OnComplete([&] { done = true; });
  world.Step();
  DestroyImmediate(doomed);
  world.Step(3);
  EXPECT_FLOAT_EQ(survivor.localPosition().x, 4.0f);
  EXPECT_TRUE(done);
  EXPECT_FALSE(s.IsActive());

  // A sequence bound to a target goes with it as a whole.
  GameObject& owner = world.Create("owner");
  Transform& other = Make("other");
  Sequence bound = tween::NewSequence().Append(tween::MoveLocalX(other, 4, 1.0f)).SetTarget(owner);
  world.Step();
  Destroy(owner);
  world.Step(2);
  EXPECT_FALSE(bound.IsActive());
  const float x = other.localPosition().x;
  world.Step(4);
  EXPECT_EQ(other.localPosition().x, x);
}

}  // namespace
