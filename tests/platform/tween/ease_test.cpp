#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "platform/tween/ease.h"

using namespace engine;

namespace {

constexpr double kPi = std::numbers::pi;

// The closed forms, in double precision, written from the definitions.
struct ClosedForm {
  Ease ease;
  std::function<double(double)> f;
};

const ClosedForm kForms[] = {
    {Ease::Linear, [](double p) { return p; }},
    {Ease::InSine, [](double p) { return 1 - std::cos(p * kPi / 2); }},
    {Ease::OutSine, [](double p) { return std::sin(p * kPi / 2); }},
    {Ease::InOutSine, [](double p) { return (1 - std::cos(kPi * p)) / 2; }},
    {Ease::InQuad, [](double p) { return p * p; }},
    {Ease::OutQuad, [](double p) { return p * (2 - p); }},
    {Ease::InOutQuad, [](double p) { return p < 0.5 ? 2 * p * p : -1 + (4 - 2 * p) * p; }},
    {Ease::InCubic, [](double p) { return p * p * p; }},
    {Ease::OutCubic, [](double p) { return std::pow(p - 1, 3) + 1; }},
    {Ease::InOutCubic, [](double p) { return p < 0.5 ? 4 * p * p * p : (p - 1) * (2 * p - 2) * (2 * p - 2) + 1; }},
    {Ease::InCirc, [](double p) { return 1 - std::sqrt(1 - p * p); }},
    {Ease::OutCirc, [](double p) { return std::sqrt((2 - p) * p); }},
    {Ease::InOutCirc,
     [](double p) {
       return p < 0.5 ? (1 - std::sqrt(1 - 4 * p * p)) / 2 : (std::sqrt(1 - std::pow(2 * p - 2, 2)) + 1) / 2;
     }},
};

TEST(Ease, EveryEaseMatchesItsClosedFormAcrossTheRange) {
  for (const ClosedForm& form : kForms) {
    SCOPED_TRACE(EaseName(form.ease));
    for (int i = 0; i <= 40; ++i) {
      double p = i / 40.0;
      EXPECT_NEAR(Evaluate(form.ease, static_cast<float>(p)), form.f(p), 2e-6) << "p = " << p;
    }
  }
}

TEST(Ease, KnownValues) {
  struct Case {
    Ease ease;
    float p;
    float expected;
  };
  const Case cases[] = {
      {Ease::OutQuad, 0.5f, 0.75f},     {Ease::InQuad, 0.5f, 0.25f},      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::InCubic, 0.5f, 0.125f},    {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InOutCubic, 0.5f, 0.5f}, {Ease::InCirc, 0.6f, 0.2f},
      {Ease::OutCirc, 0.4f, 0.8f},      {Ease::InOutSine, 0.5f, 0.5f},    {Ease::OutSine, 1.0f / 3, 0.5f},
  };
  for (const Case& c : cases) EXPECT_NEAR(Evaluate(c.ease, c.p), c.expected, 1e-6) << EaseName(c.ease) << " " << c.p;
}

TEST(Ease, EndsAreExactAndOutOfRangeProgressIsClamped) {
  for (const ClosedForm& form : kForms) {
    EXPECT_EQ(Evaluate(form.ease, 0), 0.0f) << EaseName(form.ease);
    EXPECT_EQ(Evaluate(form.ease, 1), 1.0f) << EaseName(form.ease);
    EXPECT_EQ(Evaluate(form.ease, -0.5f), 0.0f) << EaseName(form.ease);
    EXPECT_EQ(Evaluate(form.ease, 7), 1.0f) << EaseName(form.ease);
    EXPECT_EQ(Evaluate(form.ease, std::nanf("")), 0.0f) << EaseName(form.ease);
  }
}

TEST(Ease, ProjectDefaultIsOutQuad) { EXPECT_EQ(kDefaultEase, Ease::OutQuad); }

TEST(Ease, NamesRoundTrip) {
  for (const ClosedForm& form : kForms) {
    Ease parsed = Ease::Curve;
    ASSERT_TRUE(ParseEase(EaseName(form.ease), parsed)) << EaseName(form.ease);
    EXPECT_EQ(parsed, form.ease);
  }
  Ease untouched = Ease::InCirc;
  EXPECT_FALSE(ParseEase("Bounce", untouched));
  EXPECT_FALSE(ParseEase(nullptr, untouched));
  EXPECT_EQ(untouched, Ease::InCirc);
}

}  // namespace
