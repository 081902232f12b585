// The helper groups: formulas, random distributions, lookups by type name
// and the debug shapes they queue.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "libs/generic_utilities/polar_gaussian.h"
#include "libs/generic_utilities/quorvel_helpers.h"
#include "platform/core/random.h"
#include "platform/reflect/type_builder.h"
#include "platform/render/debug_lines.h"
#include "tests/support/test_world.h"

using namespace engine;
using Quorvel::Utility::GenericUtilities::PolarGaussian;
using Quorvel::Utility::GenericUtilities::QuorvelHelpers;

namespace helpers_test {

// The virtual destructor makes the family polymorphic: the reflection tests need it for
// dynamic_cast, and a unique_ptr<Shape> needs it to delete a Square or Circle properly. The size
// field shows which constructor ran, since a default-built object keeps 0.
struct Shape {
  virtual ~Shape() = default;
  int size = 0;
};
struct Square : Shape {
  explicit Square(int s) { size = s; }
  Square() = default;
};
// Two levels below Shape, so a search starting at Shape finds it only by following the chain
// through Square.
struct TinySquare : Square {};
struct Circle : Shape {};
// Registered like the others but outside the Shape family: its name resolves, yet it can't be
// returned as a Shape.
struct Stranger {};

// The inheritance test expects Square, TinySquare, Circle, which is the order of these
// registrations. Move a line here and the expected lists there have to follow.
QUORVEL_TYPE(Shape, "Quorvel.Tests.Helpers.Shape") { type.Constructor<>(); }
// The int constructor is the one picked when a test passes 7 or 2 after the type name. It has to
// be registered beside the default one to be found by reflection.
QUORVEL_TYPE(Square, "Quorvel.Tests.Helpers.Square") { type.Base<Shape>().Constructor<>().Constructor<int>(); }
QUORVEL_TYPE(TinySquare, "Quorvel.Tests.Helpers.TinySquare") { type.Base<Square>().Constructor<>(); }
QUORVEL_TYPE(Circle, "Quorvel.Tests.Helpers.Circle") { type.Base<Shape>().Constructor<>(); }
QUORVEL_TYPE(Stranger, "Quorvel.Tests.Helpers.Stranger") { type.Constructor<>(); }

}  // namespace helpers_test

namespace {

constexpr float kPi = 3.14159265f;

// Compares with an absolute tolerance per component, so results near zero don't fail on float
// noise. Failures are non-fatal and the calling test carries on.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Each row follows newMin + (value - originalMin) / (originalMax - originalMin) * (newMax -
// newMin). For 15 in [0, 10] the fraction is 1.5, giving 100 + 150 = 250, outside the target
// range. A reversed source works too: 3 in [4, 2] is -1 / -2 = 0.5, giving 5.
TEST(QuorvelHelpersMath, ReMapIsLinearAndUnclamped) {
  struct Case {
    float value, originalMin, originalMax, newMin, newMax, expected;
  };
  for (const Case& c : std::vector<Case>{{5, 0, 10, 100, 200, 150},
                                         {15, 0, 10, 100, 200, 250},
                                         {-5, 0, 10, 100, 200, 50},
                                         {2.5f, 0, 10, 200, 100, 175},
                                         {0, -1, 1, 0, 1, 0.5f},
                                         {3, 4, 2, 0, 10, 5}})
    EXPECT_FLOAT_EQ(QuorvelHelpers::Math::ReMap(c.value, c.originalMin, c.originalMax, c.newMin, c.newMax),
                    c.expected)
        << c.value << " from [" << c.originalMin << ", " << c.originalMax << "] to [" << c.newMin << ", " << c.newMax
        << "]";
}

// One pair of segments, a1-a2 and b1-b2, with the expected answer. For a miss, hit holds the zero
// vector that the out parameter must be set to.
struct SegmentCase {
  const char* name;
  Vector3 a1, a2, b1, b2;
  bool hits;
  Vector3 hit;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in reports
// instead of the raw bytes of the struct.
void PrintTo(const SegmentCase& c, std::ostream* os) { *os << c.name; }

class SegmentIntersection : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(SegmentIntersection, OnTheHorizontalPlane) {
  const SegmentCase& c = GetParam();
  // Starts at a value that no case expects, so a miss that left the out parameter untouched would
  // fail against the expected zero vector.
  Vector3 hit{9, 9, 9};
  EXPECT_EQ(QuorvelHelpers::Physics::LineLineIntersection(c.a1, c.a2, c.b1, c.b2, hit), c.hits);
  ExpectNear(hit, c.hit);
}

// Crossings are decided on x and z, and the height comes from the first segment: in
// HeightFromTheFirst the second one lies at y 5, yet the hit is (1, 0, 1). Touching ends count as
// hits. Parallel, collinear and zero-length input counts as a miss, even where the point lies on
// the other segment. The names become part of the test names, so they must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentIntersection,
    ::testing::Values(
        SegmentCase{"HeightFromTheFirst", {0, 0, 0}, {2, 0, 2}, {0, 5, 2}, {2, 5, 0}, true, {1, 0, 1}},
        SegmentCase{"HeightInterpolated", {0, 0, 0}, {2, 4, 2}, {0, -3, 2}, {2, 7, 0}, true, {1, 2, 1}},
        SegmentCase{"TouchingEnds", {0, 0, 0}, {1, 0, 1}, {1, 3, 1}, {2, 3, 0}, true, {1, 0, 1}},
        SegmentCase{"EndOnTheOtherSegment", {0, 0, 0}, {4, 0, 0}, {2, 0, 0}, {2, 0, 3}, true, {2, 0, 0}},
        SegmentCase{"StartOnTheOtherSegment", {2, 1, 0}, {2, 1, 2}, {0, 0, 0}, {4, 0, 0}, true, {2, 1, 0}},
        SegmentCase{"Parallel", {0, 0, 0}, {2, 0, 0}, {0, 0, 1}, {2, 0, 1}, false, {0, 0, 0}},
        SegmentCase{"CollinearOverlapping", {0, 0, 0}, {2, 0, 2}, {1, 0, 1}, {3, 0, 3}, false, {0, 0, 0}},
        SegmentCase{"ShortOfTheOther", {0, 0, 0}, {1, 0, 0}, {2, 0, -1}, {2, 0, 1}, false, {0, 0, 0}},
        SegmentCase{"OtherShortOfThisOne", {0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {3, 0, 0}, false, {0, 0, 0}},
        SegmentCase{"ZeroLength", {1, 0, 1}, {1, 0, 1}, {0, 0, 0}, {2, 0, 2}, false, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The XY and XZ variants drop the third component: (1, 2) to (4, 6) is a 3-4-5 triangle whatever z
// holds. Directions and angles convert in radians, measured from +x, while the rotations further
// down take degrees.
TEST(QuorvelHelpersVector, Formulas) {
  EXPECT_FLOAT_EQ(QuorvelHelpers::Vector::DistanceXY({1, 2, 30}, {4, 6, -9}), 5);
  EXPECT_FLOAT_EQ(QuorvelHelpers::Vector::DistanceXZ({1, 20, 2}, {4, -7, 6}), 5);
  ExpectNear(QuorvelHelpers::Vector::AngleToDirectionXY(kPi / 2), {0, 1, 0});
  ExpectNear(QuorvelHelpers::Vector::AngleToDirectionXZ(kPi), {-1, 0, 0});
  EXPECT_FLOAT_EQ(QuorvelHelpers::Vector::DirectionXZToAngle({0, 5, 1}), kPi / 2);
  // Angles run from -pi to pi: straight back along -x gives +pi, and a direction below the x axis
  // gives a negative angle.
  EXPECT_FLOAT_EQ(QuorvelHelpers::Vector::DirectionXYToAngle({-1, 0, 7}), kPi);
  EXPECT_FLOAT_EQ(QuorvelHelpers::Vector::DirectionXYToAngle({1, -1, 0}), -kPi / 4);
  // The engine's rotations: +90 degrees about y turns +x to -z.
  ExpectNear(QuorvelHelpers::Vector::RotatePointAroundPivot({2, 0, 1}, {1, 0, 1}, Vector3{0, 90, 0}), {1, 0, 0});
  // The quaternion and Euler overloads must agree, so one result is checked against the other
  // rather than against a fixed point.
  ExpectNear(QuorvelHelpers::Vector::RotatePointAroundPivot({1, 3, 0}, {1, 1, 0}, math::AngleAxis(90, math::kForward)),
             QuorvelHelpers::Vector::RotatePointAroundPivot({1, 3, 0}, {1, 1, 0}, Vector3{0, 0, 90}));
}

// The expected points fit x = 2 sin(2 pi f) and y = -sin(4 pi f), so size is the reach from the
// centre, not the full width. At f = 0.125 that gives (sqrt 2, -1). The curve passes the origin at
// 0.5 and closes there at 1.
TEST(QuorvelHelpersVector, FigureOfEight) {
  struct Case {
    float factor;
    Vector2 expected;
  };
  const Vector2 size{2, 1};
  for (const Case& c : std::vector<Case>{{0, {0, 0}},
                                         {0.125f, {std::sqrt(2.0f), -1}},
                                         {0.25f, {2, 0}},
                                         {0.375f, {std::sqrt(2.0f), 1}},
                                         {0.5f, {0, 0}},
                                         {0.75f, {-2, 0}},
                                         {1, {0, 0}}}) {
    const Vector2 p = QuorvelHelpers::Vector::SampleFromEightShape(size, c.factor);
    EXPECT_NEAR(p.x, c.expected.x, 1e-5f) << "factor " << c.factor;
    EXPECT_NEAR(p.y, c.expected.y, 1e-5f) << "factor " << c.factor;
  }
}

TEST(QuorvelHelpersRandom, SimpleDraws) {
  // A fixed seed makes the draws repeatable. For 2000 fair coin flips the standard deviation is
  // about 22, so the band of 120 around 1000 is wide enough for a fair source and still catches a
  // clear bias.
  Random::InitState(11);
  int signs[2] = {0, 0}, bools[2] = {0, 0};
  for (int i = 0; i < 2000; ++i) {
    const Vector2 p = QuorvelHelpers::Random::OnUnitCircle();
    ASSERT_NEAR(glm::length(p), 1.0f, 1e-5f);
    const int sign = QuorvelHelpers::Random::Sign();
    ASSERT_TRUE(sign == -1 || sign == 1) << sign;
    // The comparison serves as the index: -1 counts in slot 0 and 1 in slot 1. The Bool counter
    // below works the same way.
    ++signs[sign > 0];
    ++bools[QuorvelHelpers::Random::Bool()];
  }
  for (int side = 0; side < 2; ++side) {
    EXPECT_NEAR(signs[side], 1000, 120);
    EXPECT_NEAR(bools[side], 1000, 120);
  }
}

// The width of 7 makes sigma exactly 1 and the mean 3.5, so both ends lie 3.5 sigma from the
// centre.
TEST(QuorvelHelpersRandom, GaussianRangeStaysInsideWithSigmaOneSeventh) {
  Random::InitState(5);
  constexpr int kDraws = 20000;
  double sum = 0, squares = 0;
  int beyondThreeSigma = 0;
  for (int i = 0; i < kDraws; ++i) {
    const float x = QuorvelHelpers::Random::GetGaussianDistributedRange(0, 7);
    ASSERT_GE(x, 0.0f);
    ASSERT_LE(x, 7.0f);
    sum += x;
    squares += x * x;
    // The limit below is 120 of 20000 draws, where a normal distribution gives about 54. A uniform
    // one would put a seventh of them, about 2857, out here.
    if (std::abs(x - 3.5f) > 3) ++beyondThreeSigma;
  }
  // The deviation comes from the mean of the squares minus the square of the mean. The sums are
  // doubles so that 20000 additions don't lose precision.
  const double mean = sum / kDraws;
  EXPECT_NEAR(mean, 3.5, 0.03);
  EXPECT_NEAR(std::sqrt(squares / kDraws - mean * mean), 1.0, 0.03);
  EXPECT_LT(beyondThreeSigma, kDraws * 0.006);  // 0.27 % for a normal distribution
  // An empty range has zero width and therefore zero sigma, so the result is the bound itself.
  EXPECT_FLOAT_EQ(QuorvelHelpers::Random::GetGaussianDistributedRange(4, 4), 4);
  const float reversed = QuorvelHelpers::Random::GetGaussianDistributedRange(7, 0);
  EXPECT_TRUE(reversed == 0 || reversed == 7) << "a reversed range pins to one of its ends, got " << reversed;
}

TEST(QuorvelHelpersRandom, PolarMethodRedrawsOutsideTheOpenUnitDisc) {
  // (0.5, 0.5) gives s = 0 and (1, 0.5) gives s = 1: both are drawn again.
  // (0.75, 0.5) gives u = 0.5, s = 0.25.
  const std::vector<float> draws{0.5f, 0.5f, 1, 0.5f, 0.75f, 0.5f};
  // Counts the draws used. Since at() throws past the sixth value, one redraw too many fails the
  // test, and the equality check catches one too few.
  std::size_t next = 0;
  const float x = PolarGaussian(1, 2, [&] { return draws.at(next++); });
  EXPECT_EQ(next, draws.size());
  // With mean 1, deviation 2, u = 0.5 and s = 0.25 this comes to about 4.33. The rejected s = 0
  // would have meant a logarithm of zero and a division by zero.
  EXPECT_NEAR(x, 1 + 2 * 0.5f * std::sqrt(-2 * std::log(0.25f) / 0.25f), 1e-5f);
  EXPECT_TRUE(std::isfinite(x));
}

TEST(QuorvelHelpersReflection, InheritedTypesOncePerBaseInRegistrationOrder) {
  using namespace helpers_test;
  const TypeInfo* shape = TypeRegistry::Of<Shape>();
  const TypeInfo* square = TypeRegistry::Of<Square>();
  ASSERT_TRUE(shape && square);
  const TypeInfo* tiny = TypeRegistry::Of<TinySquare>();
  const TypeInfo* circle = TypeRegistry::Of<Circle>();
  // Direct and indirect descendants are listed, but not the base itself.
  EXPECT_EQ(QuorvelHelpers::Reflection::GetInheritedClassTypes({shape}),
            (std::vector<const TypeInfo*>{square, tiny, circle}));
  // TinySquare derives from both bases and so appears twice. The two entries are adjacent because
  // the order goes by type first and by base second.
  EXPECT_EQ(QuorvelHelpers::Reflection::GetInheritedClassTypes({shape, square}),
            (std::vector<const TypeInfo*>{square, tiny, tiny, circle}));
  // A null base is skipped, and a type without descendants contributes nothing.
  EXPECT_EQ(QuorvelHelpers::Reflection::GetInheritedClassTypes({tiny, nullptr}), std::vector<const TypeInfo*>{});
}

TEST(QuorvelHelpersReflection, CreateInstanceFromTypeName) {
  using namespace helpers_test;
  using Fallback = QuorvelHelpers::Reflection::FallbackTypeName;
  testing_support::TestWorld world;  // captures the log

  // The arguments after the name are forwarded to the constructor, and size 7 shows that the int
  // one ran.
  std::unique_ptr<Shape> made = QuorvelHelpers::Reflection::CreateInstanceFromTypeName<Shape>(
      "Quorvel.Tests.Helpers.Square", 7);
  ASSERT_NE(dynamic_cast<Square*>(made.get()), nullptr);
  EXPECT_EQ(made->size, 7);
  EXPECT_EQ(QuorvelHelpers::Reflection::CreateInstanceFromTypeName<Shape>("Quorvel.Tests.Helpers.Nothing"), nullptr);
  // The type exists here, but an unmatched argument gives null instead of falling back to the
  // default constructor.
  EXPECT_EQ(QuorvelHelpers::Reflection::CreateInstanceFromTypeName<Shape>("Quorvel.Tests.Helpers.Circle", 3.5),
            nullptr)
      << "no constructor takes a double";

  // Fallback is a type of its own, which keeps the second name apart from constructor arguments.
  // That lets the call below pass both a fallback and the value 2.
  made = QuorvelHelpers::Reflection::CreateInstanceFromTypeName<Shape>("Quorvel.Tests.Helpers.Nothing",
                                                                       Fallback{"Quorvel.Tests.Helpers.Circle"});
  EXPECT_NE(dynamic_cast<Circle*>(made.get()), nullptr);
  made = QuorvelHelpers::Reflection::CreateInstanceFromTypeName<Shape>(
      "Quorvel.Tests.Helpers.Square", Fallback{"Quorvel.Tests.Helpers.Circle"}, 2);
  ASSERT_NE(dynamic_cast<Square*>(made.get()), nullptr) << "the fallback only stands in for a missing type";
  EXPECT_EQ(made->size, 2);
  EXPECT_EQ(QuorvelHelpers::Reflection::CreateInstanceFromTypeName<Shape>("Quorvel.Tests.Helpers.Nothing", Fallback{}),
            nullptr);
  // Unknown names and unmatched constructors come back as null without an error in the log, unlike
  // the type mismatch that follows, which leaves a message.
  EXPECT_EQ(world.CountLogs(LogType::Error), 0);

  EXPECT_EQ(QuorvelHelpers::Reflection::CreateInstanceFromTypeName<Shape>("Quorvel.Tests.Helpers.Stranger"), nullptr);
  EXPECT_EQ(world.CountLogs("Quorvel.Tests.Helpers.Stranger is not a Quorvel.Tests.Helpers.Shape"), 1);
}

// The shapes arrive as lines in the world's debug line queue.
class QuorvelHelpersDrawing : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so each one starts with its own world.
  testing_support::TestWorld world;
  // Hands out a reference to the live queue, so a call after Clear or Step sees the new contents.
  const std::vector<DebugLines::Line>& lines() { return DebugLines::Current().lines(); }
};

TEST_F(QuorvelHelpersDrawing, CircleIsAClosedPolygonPerpendicularToTheNormal) {
  // The normal has length 2 on purpose: the radius must stay 0.5 whatever the length of the
  // normal.
  const Vector3 center{1, 2, 3}, normal{0, 0, 2};
  QuorvelHelpers::Debug::DrawCircle(center, normal, 0.5f, Color{1, 0, 0, 1});
  ASSERT_EQ(lines().size(), 16u);
  for (std::size_t i = 0; i < lines().size(); ++i) {
    const DebugLines::Line& line = lines()[i];
    EXPECT_NEAR(glm::distance(line.start, center), 0.5f, 1e-5f);
    EXPECT_NEAR(glm::dot(line.start - center, normal), 0, 1e-5f);
    // The modulo joins the last line to the first, which proves that the polygon closes. Each side
    // is the chord 2 r sin(pi / 16), about 0.195 here.
    ExpectNear(line.end, lines()[(i + 1) % lines().size()].start);
    EXPECT_NEAR(glm::distance(line.start, line.end), 2 * 0.5f * std::sin(kPi / 16), 1e-5f) << "equal sides";
    EXPECT_EQ(line.color, (Color{1, 0, 0, 1}));
  }
  DebugLines::Current().Clear();
  QuorvelHelpers::Gizmo::DrawCircle(center, {1, 1, 0}, 2, Color{}, 5);
  EXPECT_EQ(lines().size(), 5u);
  // The queue is not cleared before these two calls, so the count has to stay at the five sides of
  // the polygon drawn above.
  QuorvelHelpers::Gizmo::DrawCircle(center, {0, 0, 0}, 2);
  QuorvelHelpers::Debug::DrawCircle(center, normal, 2, Color{}, 0, 0);
  EXPECT_EQ(lines().size(), 5u) << "no plane or no sides: nothing";
}

TEST_F(QuorvelHelpersDrawing, BoundsAreTheTwelveEdgesOfTheBox) {
  // The box is not a cube, so an edge with the length of another axis fails the size check.
  const Bounds box{{0, 1, 0}, {1, 2, 3}};
  QuorvelHelpers::Debug::DrawBounds(box);
  ASSERT_EQ(lines().size(), 12u);
  int perAxis[3] = {0, 0, 0};
  for (const DebugLines::Line& line : lines()) {
    const Vector3 d = glm::abs(line.end - line.start);
    // Counts the axes along which the edge extends: 1 for a true edge, 2 or 3 for a diagonal. The
    // twelve edges must split into four per axis.
    int axes = 0;
    for (int a = 0; a < 3; ++a)
      if (d[a] > 0) {
        ++axes;
        ++perAxis[a];
        EXPECT_FLOAT_EQ(d[a], box.size()[a]);
      }
    EXPECT_EQ(axes, 1) << "edges run along one axis";
    for (const Vector3& p : {line.start, line.end})
      for (int a = 0; a < 3; ++a)
        EXPECT_TRUE(p[a] == box.min()[a] || p[a] == box.max()[a]) << "ends on corners";
  }
  EXPECT_EQ(perAxis[0], 4);
  EXPECT_EQ(perAxis[1], 4);
  EXPECT_EQ(perAxis[2], 4);
}

TEST_F(QuorvelHelpersDrawing, ArrowIsAShaftAndFourBarbsUnlessTheTipIsTooLong) {
  const Vector3 from{0, 0, 0}, to{0, 0, 2};
  QuorvelHelpers::Gizmo::DrawArrow(from, to, Color{0, 1, 0, 1}, 0.5f);
  ASSERT_EQ(lines().size(), 5u);
  ExpectNear(lines()[0].start, from);
  ExpectNear(lines()[0].end, to);
  for (std::size_t i = 1; i < 5; ++i) {
    ExpectNear(lines()[i].start, to);
    EXPECT_NEAR(lines()[i].end.z, 1.5f, 1e-5f) << "barbs reach back by the tip size";
    EXPECT_NEAR(glm::length(Vector2(lines()[i].end.x, lines()[i].end.y)), 0.25f, 1e-5f);
  }
  DebugLines::Current().Clear();
  // The tip is longer than the arrow's 2 units, so not even the shaft is drawn. Each variant logs
  // its own name, which shows the caller which one refused.
  QuorvelHelpers::Debug::DrawArrow(from, to, Color{}, 2.5f);
  QuorvelHelpers::Gizmo::DrawArrow(from, to, Color{}, 2.5f);
  EXPECT_TRUE(lines().empty());
  EXPECT_EQ(world.CountLogs("QuorvelHelpers.Debug.DrawArrow: the tip size 2.5"), 1);
  EXPECT_EQ(world.CountLogs("QuorvelHelpers.Gizmo.DrawArrow: the tip size 2.5"), 1);
  QuorvelHelpers::Debug::DrawArrowTip(to, {0, 0, 0}, 1);
  EXPECT_TRUE(lines().empty()) << "no direction, no tip";
}

TEST_F(QuorvelHelpersDrawing, DebugShapesLastTheirDurationGizmosOneFrame) {
  QuorvelHelpers::Debug::DrawBounds(Bounds{}, Color{}, 0.5f);
  QuorvelHelpers::Gizmo::DrawBounds(Bounds{});
  QuorvelHelpers::Gizmo::DrawText({0, 0, 0}, "label", Color{}, 12);
  // Two boxes of twelve edges; the text adds no lines. One step then removes the gizmo box, and
  // the debug box goes once its 0.5 seconds are over.
  EXPECT_EQ(lines().size(), 24u);
  world.Step();
  EXPECT_EQ(lines().size(), 12u);
  world.StepSeconds(0.5f);
  EXPECT_TRUE(lines().empty());
}

}  // namespace
