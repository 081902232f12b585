/*
 * Draws seeded random samples from particle shapes and random value types, and checks them against
 * bounds worked out by hand. Each table row pairs a function that configures a default shape with
 * a predicate that judges one sample, and a loop feeds 500 samples per row through it. The
 * generator carries state from call to call, so results depend on the seed and on the order of
 * draws. The last test covers ranges, palettes and curve keys, with no shape involved.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/fx/particle_random.h"
#include "platform/fx/particle_shape.h"
#include "platform/fx/particle_values.h"

namespace {

using engine::ParticleShape;
using engine::ParticleShapeType;
using engine::Vector3;

constexpr float kEps = 1e-4f;
constexpr float kPi = 3.14159265f;

// A row changes only the fields it names; the rest keep the defaults of a new ParticleShape.
struct ShapeCase {
  const char* name;
  std::function<void(ParticleShape&)> setup;
  // Checks one sample; returns false (with a message) when it is outside the shape.
  std::function<bool(const ParticleShape::Sample&)> inside;
};

// Both vectors must have unit length. Rounding can push their dot product slightly past 1, where
// acos gives NaN, so it is clamped first.
float Degrees(Vector3 a, Vector3 b) { return std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f)) * 180 / kPi; }

TEST(ParticleShapeTest, SamplesStayInsideTheirShapeAndPointTheRightWay) {
  const ShapeCase cases[] = {
      {"point cone keeps within its angle",
       [](ParticleShape& s) { s.type = ParticleShapeType::Cone, s.radius = 0, s.angle = 30; },
       [](const ParticleShape::Sample& x) {
         return glm::length(x.position) < kEps && Degrees(x.direction, {0, 0, 1}) <= 30 + 0.01f;
       }},
      {"cone from a disc spreads with the distance from its centre",
       [](ParticleShape& s) { s.type = ParticleShapeType::Cone, s.radius = 2, s.angle = 40; },
       [](const ParticleShape::Sample& x) {
         // The angle grows linearly with the radius: a sample at r = 1 on the disc of radius 2
         // must lean 40 * 1 / 2 = 20 degrees.
         const float r = glm::length(x.position);
         return std::abs(x.position.z) < kEps && r <= 2 + kEps &&
                std::abs(Degrees(x.direction, {0, 0, 1}) - 40 * r / 2) < 0.05f;
       }},
      {"sphere shell with thickness 0",
       [](ParticleShape& s) { s.type = ParticleShapeType::Sphere, s.radius = 1.5f, s.radiusThickness = 0; },
       [](const ParticleShape::Sample& x) {
         return std::abs(glm::length(x.position) - 1.5f) < kEps &&
                glm::length(glm::normalize(x.position) - x.direction) < kEps;
       }},
      {"half-thick sphere",
       [](ParticleShape& s) { s.type = ParticleShapeType::Sphere, s.radius = 2, s.radiusThickness = 0.5f; },
       [](const ParticleShape::Sample& x) {
         // Thickness 0.5 fills the outer half of the radius, so samples lie between 1 and 2.
         const float r = glm::length(x.position);
         return r >= 1 - kEps && r <= 2 + kEps;
       }},
      {"circle arc stays in the plane and the arc",
       [](ParticleShape& s) { s.type = ParticleShapeType::Circle, s.radius = 3, s.arc = 90; },
       [](const ParticleShape::Sample& x) {
         return std::abs(x.position.z) < kEps && std::abs(x.direction.z) < kEps && x.direction.x >= -kEps &&
                x.direction.y >= -kEps && glm::length(x.position) <= 3 + kEps;
       }},
      {"box volume, along +z",
       [](ParticleShape& s) { s.type = ParticleShapeType::Box, s.boxSize = {2, 4, 6}; },
       [](const ParticleShape::Sample& x) {
         // boxSize holds full side lengths: {2, 4, 6} reaches 1, 2 and 3 from the centre.
         return std::abs(x.position.x) <= 1 + kEps && std::abs(x.position.y) <= 2 + kEps &&
                std::abs(x.position.z) <= 3 + kEps && glm::length(x.direction - Vector3(0, 0, 1)) < kEps;
       }},
      {"rectangle outline, outward in the plane",
       [](ParticleShape& s) { s.type = ParticleShapeType::Rectangle, s.boxSize = {4, 2, 0}, s.emitFromEdge = true; },
       [](const ParticleShape::Sample& x) {
         const Vector3 p = x.position;
         const bool onSide = std::abs(std::abs(p.x) - 2) < kEps || std::abs(std::abs(p.y) - 1) < kEps;
         const bool within = std::abs(p.x) <= 2 + kEps && std::abs(p.y) <= 1 + kEps && std::abs(p.z) < kEps;
         // Outward: the direction points away from the centre along the side's normal.
         return onSide && within && glm::dot(x.direction, p) > 0 && std::abs(x.direction.z) < kEps;
       }},
      {"edge, placed by position and rotation",
       [](ParticleShape& s) {
         s.type = ParticleShapeType::Edge, s.radius = 5, s.position = {0, 10, 0}, s.rotation = {0, 0, 180};
       },
       [](const ParticleShape::Sample& x) {
         // The half turn about z leaves the edge along x, from -5 to 5, but flips its direction
         // from +y to -y.
         return std::abs(x.position.y - 10) < kEps && std::abs(x.position.x) <= 5 + kEps &&
                glm::length(x.direction - Vector3(0, -1, 0)) < kEps;
       }},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleShape shape;
    c.setup(shape);
    engine::ParticleRandom random(42);
    const engine::Quaternion placement = engine::math::FromEuler(shape.rotation);
    Vector3 lo(1e9f), hi(-1e9f), dirLo(1e9f), dirHi(-1e9f);
    for (int i = 0; i < 500; ++i) {
      ParticleShape::Sample s = shape.Emit(random, placement);
      ASSERT_NEAR(glm::length(s.direction), 1.0f, kEps);
      ASSERT_TRUE(c.inside(s)) << "sample " << i << " at (" << s.position.x << ", " << s.position.y << ", "
                               << s.position.z << ") dir (" << s.direction.x << ", " << s.direction.y << ", "
                               << s.direction.z << ")";
      // Positions and directions are both tracked because some shapes vary in only one: the point
      // cone keeps a single position, the box a single direction.
      lo = glm::min(lo, s.position);
      hi = glm::max(hi, s.position);
      dirLo = glm::min(dirLo, s.direction);
      dirHi = glm::max(dirHi, s.direction);
    }
    // Samples cover the shape rather than sitting on one spot or one direction.
    EXPECT_GT(glm::length(hi - lo) + glm::length(dirHi - dirLo), 0.5f);
  }
}

// A plain box emits along +z only. With the amount at 1 about half of the 200 directions should
// have z < 0, so the limits leave 50 either side of 100.
TEST(ParticleShapeTest, RandomDirectionAmountBlendsTowardsAnyDirection) {
  ParticleShape shape;
  shape.type = ParticleShapeType::Box;
  shape.randomDirectionAmount = 1;
  engine::ParticleRandom random(3);
  int backwards = 0;
  for (int i = 0; i < 200; ++i)
    if (shape.Emit(random, engine::math::kIdentity).direction.z < 0) ++backwards;
  EXPECT_GT(backwards, 50);
  EXPECT_LT(backwards, 150);
}

TEST(ParticleValuesTest, RangesPalettesAndCurves) {
  engine::ParticleRandom random(5);
  const engine::MinMaxFloat range{2, 4};
  // The bounds may come in either order; the samples still lie between 2 and 4.
  const engine::MinMaxFloat swapped{4, 2};
  engine::MinMaxColor palette;
  palette.palette = {{1, 0, 0, 1}, {0, 0, 1, 1}};
  bool sawRed = false, sawBlue = false;
  for (int i = 0; i < 100; ++i) {
    float v = range.Sample(random);
    ASSERT_TRUE(v >= 2 && v <= 4) << v;
    float w = swapped.Sample(random);
    ASSERT_TRUE(w >= 2 && w <= 4) << w;
    engine::Color c = palette.Sample(random);
    sawRed |= c == engine::Color{1, 0, 0, 1};
    sawBlue |= c == engine::Color{0, 0, 1, 1};
    // A palette picks one of its entries and does not blend them, so purple would fail here.
    ASSERT_TRUE(c == (engine::Color{1, 0, 0, 1}) || c == (engine::Color{0, 0, 1, 1}));
  }
  EXPECT_TRUE(sawRed && sawBlue);
  EXPECT_EQ(engine::MinMaxFloat(3).Sample(random), 3);

  const std::vector<engine::ParticleCurveKey> curve = {{0.2f, 1}, {0.6f, 3}};
  EXPECT_EQ(engine::EvaluateCurveKeys(curve, 0.0f), 1) << "before the first key";
  // Time 0.4 is halfway between the keys at 0.2 and 0.6, so the value is halfway from 1 to 3.
  EXPECT_NEAR(engine::EvaluateCurveKeys(curve, 0.4f), 2, 1e-5f);
  EXPECT_EQ(engine::EvaluateCurveKeys(curve, 1.0f), 3) << "after the last key";
  // Without keys the curves give 1 and white, which leave a value unchanged when multiplied.
  EXPECT_EQ(engine::EvaluateCurveKeys({}, 0.5f), 1);
  EXPECT_EQ(engine::EvaluateColorKeys({}, 0.5f), (engine::Color{1, 1, 1, 1}));
}

}  // namespace
