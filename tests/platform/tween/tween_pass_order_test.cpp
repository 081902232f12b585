// Running tweens inside one pass: which write wins, what a callback sees,
// and operations on a tween in its steady middle (the per-kind lanes).

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "tests/platform/tween/tween_test_support.h"

using namespace engine;

namespace {

class TweenPass : public ::testing::Test {
 protected:
  testing_support::TestWorld world{0.25f};
};

// Two tweens write the same value; the one created later wins every frame,
// whichever of them runs in its steady middle and whichever is special.
TEST_F(TweenPass, TheLaterTweenOfTwoOnOneValueWins) {
  enum class Form { Plain, Looping, Delayed };
  auto make = [](float& out, float from, float to, Form form) {
    Tween t = tween::FromTo(from, to, [&out](float v) { out = v; }, 2.0f).SetEase(Ease::Linear);
    if (form == Form::Looping) t.SetLoops(2, LoopType::Yoyo);
    if (form == Form::Delayed) t.SetDelay(0.5f);
  };
  struct Case {
    const char* name;
    Form first, second;
  };
  const Case cases[] = {
      {"plain then plain", Form::Plain, Form::Plain},     {"plain then looping", Form::Plain, Form::Looping},
      {"looping then plain", Form::Looping, Form::Plain}, {"delayed then plain", Form::Delayed, Form::Plain},
      {"plain then delayed", Form::Plain, Form::Delayed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float shared = -1, alone = -1;
    make(shared, 0, 5, c.first);
    make(shared, 10, 3, c.second);
    make(alone, 10, 3, c.second);  // what the shared value must show
    for (int frame = 1; frame <= 7; ++frame) {
      world.Step();
      if (c.second == Form::Delayed && frame == 1) continue;  // the first one writes alone meanwhile
      ASSERT_EQ(shared, alone) << "frame " << frame;
    }
    tween::KillAll();
  }
}

TEST_F(TweenPass, ACallbackKillingALaterTweenStopsItBeforeItsWrite) {
  Transform& earlier = world.Create("earlier").transform();
  Transform& later = world.Create("later").transform();
  Tween doomedEarlier = tween::Move(earlier, {0, 8, 0}, 2.0f).SetEase(Ease::Linear);
  tween::DelayedCall(0.5f, [&] {
    doomedEarlier.Kill();
    tween::Kill(later);
  });
  tween::Move(later, {8, 0, 0}, 2.0f).SetEase(Ease::Linear);
  world.Step(2);  // the delayed call runs in the second frame's pass
  EXPECT_FLOAT_EQ(earlier.position().y, 2.0f);  // written before the call
  EXPECT_FLOAT_EQ(later.position().x, 1.0f);    // killed before its write
  world.Step(2);
  EXPECT_FLOAT_EQ(earlier.position().y, 2.0f);
  EXPECT_FLOAT_EQ(later.position().x, 1.0f);
}

TEST_F(TweenPass, ChangingARunningTween) {
  world.delta = 0.1f;
  Transform& t = world.Create("t").transform();
  float value = 0;
  Tween move = tween::MoveLocal(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
  Tween fade = tween::FromTo(0.0f, 1.0f, [&](float v) { value = v; }, 1.0f).SetEase(Ease::Linear);
  world.Step(3);
  EXPECT_NEAR(move.Elapsed(), 0.3f, 1e-5);
  EXPECT_NEAR(fade.Elapsed(), 0.3f, 1e-5);

  move.SetEase(Ease::InQuad);
  fade.SetTimeMode(TimeMode::Unscaled);
  Time::SetTimeScale(0);
  world.Step();
  EXPECT_NEAR(t.localPosition().x, 10 * Evaluate(Ease::InQuad, 0.3f), 1e-4);  // stood still, new ease
  EXPECT_NEAR(value, 0.4f, 1e-5);                                              // real time goes on
  Time::SetTimeScale(1);

  fade.Pause();
  world.Step(2);
  EXPECT_NEAR(value, 0.4f, 1e-5);
  EXPECT_NEAR(t.localPosition().x, 10 * Evaluate(Ease::InQuad, 0.5f), 1e-4);
  fade.Play();
  move.SetLoops(2, LoopType::Yoyo);  // 0.5 s played of 2 s
  world.Step();
  EXPECT_NEAR(value, 0.5f, 1e-5);
  world.Step(10);  // 1.6 s: going back
  EXPECT_NEAR(t.localPosition().x, 10 * Evaluate(Ease::InQuad, 0.4f), 1e-3);
  EXPECT_FALSE(fade.IsActive());
  EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenPass, ASetterCompletingItsOwnTweenFinishesAfterItReturns) {
  std::vector<std::string> log;
  Tween t;
  t = tween::FromTo(0.0f, 1.0f,
                    [&](float v) {
                      log.push_back("set " + std::to_string(v).substr(0, 4));
                      if (v > 0.4f && v < 0.6f) t.Complete();
                    },
                    1.0f)
          .SetEase(Ease::Linear)
          .OnComplete([&] { log.push_back("complete"); });
  world.Step(3);
  EXPECT_EQ(log, (std::vector<std::string>{"set 0.25", "set 0.50", "set 1.00", "complete"}));
  EXPECT_FALSE(t.IsActive());
}

// Setters and callbacks of every size and kind of capture: called with the
// same values, run once, destroyed when the tween goes.
TEST_F(TweenPass, AccessorsAndCallbacksOfAnySize) {
  auto owner = std::make_shared<int>(0);
  std::array<float, 3> small{}, wide{}, owning{};
  std::array<double, 16> padding{};  // 128 bytes: kept on the heap
  int completions = 0;
  {
    float* a = &small[0];
    tween::FromTo(0.0f, 2.0f, [a](float v) { *a = v; }, 1.0f);
    float* b = &wide[0];
    float* unused1 = nullptr;
    float* unused2 = nullptr;
    tween::FromTo(0.0f, 2.0f, [b, unused1, unused2](float v) { *b = v + (unused1 ? *unused1 : 0) + (unused2 ? 1 : 0); },
                  1.0f);
    float* c = &owning[0];
    tween::FromTo(0.0f, 2.0f, [c, owner, name = std::string("a name too long for a small string")](float v) {
      *c = v + static_cast<float>(name.size() - name.size());
    }, 1.0f)
        .OnComplete([owner, padding, &completions] { completions += 1 + static_cast<int>(padding[0]) + *owner; })
        .OnKill([owner] { ++*owner; });
    tween::DelayedCall(0.5f, [owner, padding, &completions] { completions += 10 + static_cast<int>(padding[0]); });
    tween::DelayedCall(0.5f, std::function<void()>());  // an empty callback is no callback
  }
  EXPECT_GT(owner.use_count(), 1);
  for (int frame = 1; frame <= 4; ++frame) {
    world.Step();
    EXPECT_EQ(small[0], wide[0]) << "frame " << frame;
    EXPECT_EQ(small[0], owning[0]) << "frame " << frame;
  }
  EXPECT_EQ(small[0], 2.0f);
  EXPECT_EQ(completions, 11);
  EXPECT_EQ(*owner, 1);
  world.Step();  // released
  EXPECT_EQ(owner.use_count(), 1);
}

}  // namespace
