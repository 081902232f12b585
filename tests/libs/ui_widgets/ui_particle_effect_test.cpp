/*
 * Checks an effect that starts and stops the particle systems on its own element and on a child as
 * one group. Play starts a timer: the systems begin to emit after playDelay and stop after
 * playDuration, while particles already out live on. The fixture leaves the element inactive, so a
 * test first sets the fields and then activates it, which is when the systems are collected and
 * held back. StepUntil then steps the world and reports when emission switched, and the tests
 * compare that moment with the delay and duration. The last test sets the same fields through a
 * parsed template.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "libs/ui_widgets/ui_particle_effect.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/fx/particle_system.h"
#include "platform/reflect/data_file.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/test_world.h"

namespace {

using engine::GameObject;
using engine::ParticleSystem;
using Quorvel::UI::Widgets::UIParticleEffect;

constexpr float kFrame = 1.0f / 60.0f;

// A canvas with an element carrying the effect and a particle system, and
// a child element with a second system. Both systems would play on their
// own (playOnAwake) if the effect did not hold them.
class UIParticleEffectTest : public testing::Test {
 protected:
  UIParticleEffectTest() {
    GameObject& canvas = tw.Create("Canvas");
    canvas.AddComponent<engine::Canvas>();
    element = &GameObject::Create("Confetti", &canvas.transform());
    element->AddComponent<engine::RectTransform>();
    element->SetActive(false);  // woken once configured
    effect = &element->AddComponent<UIParticleEffect>();
    own = &element->AddComponent<ParticleSystem>();
    GameObject& child = GameObject::Create("Sparkles", &element->transform());
    child.AddComponent<engine::RectTransform>();
    childSystem = &child.AddComponent<ParticleSystem>();
    for (ParticleSystem* ps : {own, childSystem}) {
      ps->rateOverTime = 30;
      ps->startLifetime = 0.5f;
    }
  }

  // Emitting and Quiet are not opposites: with one system on and the other off both are false, so
  // either one also proves that the systems agree.
  bool Emitting() const { return own->isEmitting() && childSystem->isEmitting(); }
  bool Quiet() const { return !own->isEmitting() && !childSystem->isEmitting(); }

  // Steps until `seconds` of game time have passed since `start`; returns
  // the game time (since `start`) at which the systems' emitting state first
  // changed, or -1.
  float StepUntil(float start, float seconds) {
    // The state is read afresh on each call, so the same helper finds the start when called while
    // quiet and the stop when called while emitting.
    const bool before = own->isEmitting();
    float changed = -1;
    // Half a frame of slack keeps rounding in the summed time from adding one frame too many.
    while (engine::Time::time() - start < seconds - kFrame / 2) {
      tw.Step();
      EXPECT_EQ(own->isEmitting(), childSystem->isEmitting()) << "the systems start and stop together";
      // The first switch is kept and later ones are ignored, so a start followed by a stop within
      // one call returns the start.
      if (changed < 0 && own->isEmitting() != before) changed = engine::Time::time() - start;
    }
    return changed;
  }

  testing_support::TestWorld tw{kFrame};
  GameObject* element = nullptr;
  UIParticleEffect* effect = nullptr;
  ParticleSystem* own = nullptr;
  ParticleSystem* childSystem = nullptr;
};

TEST_F(UIParticleEffectTest, CollectsItsSystemsAndHoldsThemUntilPlayed) {
  element->SetActive(true);
  ASSERT_EQ(effect->particleSystems().size(), 2u);
  // Ten frames at 30 particles per second would give about five per system, so a count of zero
  // shows that neither has run.
  tw.Step(10);
  EXPECT_TRUE(Quiet()) << "playOnAwake of the systems does not start them";
  EXPECT_FALSE(effect->isPlayActive());
  EXPECT_EQ(own->particleCount() + childSystem->particleCount(), 0);
}

TEST_F(UIParticleEffectTest, DelayOneAndDurationTwoEmitFromOneToThreeSeconds) {
  effect->playDelay = 1.0f;
  effect->playDuration = 2.0f;
  element->SetActive(true);
  // The clock is moved off zero first, which shows that the delay counts from Play and not from
  // the start of the world.
  tw.Step(5);
  const float start = engine::Time::time();
  effect->Play();
  const float started = StepUntil(start, 2.0f);
  // The switch can be seen just at a frame's end, so it may be one frame off; the extra hundredth
  // covers rounding.
  EXPECT_NEAR(started, 1.0f, kFrame * 1.01f);
  EXPECT_TRUE(Emitting());
  EXPECT_TRUE(effect->isParticleEmitting());
  // Emission is on when this call begins, so the reported change is the stop: 1 s of delay plus 2
  // s of duration.
  const float stopped = StepUntil(start, 4.0f) ;
  EXPECT_NEAR(stopped, 3.0f, kFrame * 1.01f);
  EXPECT_TRUE(Quiet());
  EXPECT_FALSE(effect->isPlayActive());
  EXPECT_FALSE(effect->isParticleEmitting());
}

TEST_F(UIParticleEffectTest, StoppingLetsTheParticlesOutFinishTheirLives) {
  effect->playDuration = 1.0f;
  element->SetActive(true);
  effect->Play();
  StepUntil(engine::Time::time(), 1.0f);
  ASSERT_TRUE(Quiet());
  EXPECT_GT(own->particleCount(), 0);
  EXPECT_GT(childSystem->particleCount(), 0);
  // The particles live 0.5 s, so 0.6 s after the stop the last of them must be gone, with none
  // added.
  tw.StepSeconds(0.6f);
  EXPECT_EQ(own->particleCount() + childSystem->particleCount(), 0);
}

TEST_F(UIParticleEffectTest, AnEndlessPlayRunsUntilStopOrUntilTheElementIsEnabledAgain) {
  element->SetActive(true);
  effect->Play();
  // playDuration keeps its default here, which sets no end; ten seconds are far beyond the
  // durations used in the other tests.
  tw.StepSeconds(10.0f);
  EXPECT_TRUE(Emitting());
  EXPECT_TRUE(effect->isPlayActive());
  effect->Stop();
  // No frame is stepped after Stop, so it has to act on the systems at once.
  EXPECT_TRUE(Quiet());
  EXPECT_FALSE(effect->isPlayActive());

  effect->Play();
  tw.Step();
  ASSERT_TRUE(Emitting());
  // Disabling in the middle of a play has to drop it; the second of stepping below would show a
  // timer that survived.
  element->SetActive(false);
  element->SetActive(true);
  EXPECT_TRUE(Quiet()) << "enabled again without playOnEnable";
  EXPECT_FALSE(effect->isPlayActive());
  tw.StepSeconds(1.0f);
  EXPECT_TRUE(Quiet());
}

TEST_F(UIParticleEffectTest, PlayWhileEmittingRestartsTheTimerButNotTheSystems) {
  effect->playDuration = 2.0f;
  for (ParticleSystem* ps : {own, childSystem}) {
    // With no steady rate and a lifetime of 100 s, the count changes just through the burst of
    // five, so five more particles would give away a restart.
    ps->rateOverTime = 0;
    ps->startLifetime = 100.0f;
    ps->bursts = {{0, 5, 1, 0.1f}};
  }
  element->SetActive(true);
  const float first = engine::Time::time();
  effect->Play();
  StepUntil(first, 1.5f);
  ASSERT_TRUE(Emitting());
  const float cycleTime = own->time();
  const float second = engine::Time::time();
  effect->Play();
  tw.Step();
  EXPECT_EQ(own->particleCount(), 5) << "a restarted system would fire its burst again";
  EXPECT_GT(own->time(), cycleTime);
  // The duration now counts from the second Play: stop at 3.5 s, not 2 s.
  const float stopped = StepUntil(first, 4.0f);
  // The second Play comes at about 1.5 s, so the stop is due at 1.5 + 2.0 = 3.5 s.
  EXPECT_NEAR(stopped, (second - first) + 2.0f, kFrame * 1.01f);
}

TEST_F(UIParticleEffectTest, PlayOnEnableStartsWhenTheElementIsEnabled) {
  effect->playOnEnable = true;
  effect->playDelay = 0.5f;
  element->SetActive(true);
  // The play counts as active during the delay already, before anything is emitted. The checks at
  // 0.25 s and 0.75 s then lie on either side of the 0.5 s delay.
  EXPECT_TRUE(effect->isPlayActive());
  tw.StepSeconds(0.25f);
  EXPECT_TRUE(Quiet());
  tw.StepSeconds(0.5f);
  EXPECT_TRUE(Emitting());
}

TEST_F(UIParticleEffectTest, ADestroyedSystemIsSkipped) {
  element->SetActive(true);
  engine::Destroy(childSystem->gameObject());
  // The frame lets the destruction take effect. The effect collected this system on activation, so
  // Play and Stop must cope with an entry whose object has gone.
  tw.Step();
  effect->Play();
  tw.Step();
  EXPECT_TRUE(own->isEmitting());
  effect->Stop();
  EXPECT_FALSE(own->isEmitting());
}

TEST(UIParticleEffectDataTest, ATemplateSetsTheFieldsByName) {
  testing_support::TestWorld tw(kFrame);
  const char* text = R"({"kind": "template", "root": {"name": "Success", "components": [
      {"type": "UIParticleEffect", "fields": {"playOnEnable": true, "playDelay": 0.25, "playDuration": 1}},
      {"type": "ParticleSystem", "fields": {"rateOverTime": 20}}]}})";
  engine::DataFileResult result = engine::DataFile::Parse(text, "success.json", nullptr);
  ASSERT_TRUE(result.ok()) << result.error;
  // The copy is enabled with its fields already set, so playOnEnable starts the play without a
  // call from the test.
  GameObject* copy = engine::Instantiate(*result.content.objects.at(0));
  ASSERT_NE(copy, nullptr);
  auto* effect = copy->GetComponent<UIParticleEffect>();
  auto* system = copy->GetComponent<ParticleSystem>();
  EXPECT_EQ(effect->playDelay, 0.25f);
  EXPECT_EQ(effect->playDuration, 1.0f);
  EXPECT_TRUE(effect->isPlayActive());
  tw.StepSeconds(0.5f);
  EXPECT_TRUE(system->isEmitting());
  // Now 1.5 s have passed, beyond the end at 0.25 + 1 = 1.25 s.
  tw.StepSeconds(1.0f);
  EXPECT_FALSE(system->isEmitting());
}

}  // namespace
