/*
 * Picks a random start point and direction for one particle. Emit first works in the shape's own
 * space, where each case sets the point and, if it is not +z, the direction; it then blends in a
 * random direction and finally applies rotation and offset. Random numbers come from the caller's
 * stream, so changing the number or order of draws changes what a fixed seed produces.
 */
#include "platform/fx/particle_shape.h"

#include <algorithm>
#include <cmath>

#include "platform/fx/particle_random.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = kPi / 180.0f;

// A uniform z with a uniform angle covers the sphere evenly, without crowding at the poles. z =
// 0.6 gives a circle of radius 0.8; max() keeps rounding from putting a negative number under the
// root.
Vector3 RandomUnit(ParticleRandom& random) {
  float z = random.Range(-1.0f, 1.0f);
  float phi = random.Range(0.0f, 2.0f * kPi);
  float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(phi), r * std::sin(phi), z};
}

// Fraction of the radius for a uniform sample of a disc (power 2) or ball
// (power 3) ring whose inner edge is at 1 - thickness.
float RadiusFraction(ParticleRandom& random, float thickness, int power) {
  float inner = 1.0f - std::clamp(thickness, 0.0f, 1.0f);
  float innerPow = power == 2 ? inner * inner : inner * inner * inner;
  // Area grows with the square of the radius and volume with the cube, so the draw is made on that
  // power and the root taken after. Thickness 0.5 on a disc: inner power 0.25, a draw of 0.5 gives
  // u = 0.625 and a fraction of 0.79. Thickness 0 gives 1, the rim.
  float u = innerPow + (1.0f - innerPow) * random.value();
  return power == 2 ? std::sqrt(u) : std::cbrt(u);
}

}  // namespace

ParticleShape::Sample ParticleShape::Emit(ParticleRandom& random, const Quaternion& placement) const {
  Vector3 p{0}, d{0, 0, 1};
  switch (type) {
    case ParticleShapeType::Cone: {
      float phi = random.Range(0.0f, 2.0f * kPi);
      float spread = std::clamp(angle, 0.0f, 90.0f) * kDegToRad;
      float theta;
      if (radius > 0) {
        float f = RadiusFraction(random, radiusThickness, 2);
        p = Vector3(std::cos(phi), std::sin(phi), 0) * (f * radius);
        // The tilt follows the distance from the centre: with an angle of 25, a particle halfway
        // out leans 12.5 degrees and one on the rim the full 25.
        theta = spread * f;
      } else {
        // A point: directions spread evenly over the cone's solid angle.
        float cosTheta = 1.0f - random.value() * (1.0f - std::cos(spread));
        theta = std::acos(std::clamp(cosTheta, -1.0f, 1.0f));
      }
      d = {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
      break;
    }
    case ParticleShapeType::Sphere: {
      d = RandomUnit(random);
      p = d * (RadiusFraction(random, radiusThickness, 3) * radius);
      break;
    }
    case ParticleShapeType::Circle: {
      float phi = random.Range(0.0f, std::clamp(arc, 0.0f, 360.0f)) * kDegToRad;
      d = {std::cos(phi), std::sin(phi), 0};
      p = d * (RadiusFraction(random, radiusThickness, 2) * radius);
      break;
    }
    case ParticleShapeType::Box: {
      p = {(random.value() - 0.5f) * boxSize.x, (random.value() - 0.5f) * boxSize.y,
           (random.value() - 0.5f) * boxSize.z};
      break;
    }
    case ParticleShapeType::Rectangle: {
      const float w = std::abs(boxSize.x), h = std::abs(boxSize.y);
      // An outline of no length has no side to pick, so it falls back to the area case and keeps
      // +z.
      if (!emitFromEdge || w + h <= 0) {
        p = {(random.value() - 0.5f) * w, (random.value() - 0.5f) * h, 0};
        break;
      }
      // A point on the outline, by length: bottom, right, top, left.
      float s = random.value() * 2.0f * (w + h);
      // Each failed test takes its side's length off s, so the order of the tests matters. With w
      // = 4 and h = 2, s = 7 passes the bottom (4) and right (2) and lands 1 along the top, at (1,
      // 1).
      if (s < w) {
        p = {s - w / 2, -h / 2, 0}, d = {0, -1, 0};
      } else if ((s -= w) < h) {
        p = {w / 2, s - h / 2, 0}, d = {1, 0, 0};
      } else if ((s -= h) < w) {
        p = {w / 2 - s, h / 2, 0}, d = {0, 1, 0};
      } else {
        s -= w;
        p = {-w / 2, h / 2 - std::min(s, h), 0}, d = {-1, 0, 0};
      }
      break;
    }
    case ParticleShapeType::Edge: {
      p = {random.Range(-radius, radius), 0, 0};
      d = {0, 1, 0};
      break;
    }
  }
  if (randomDirectionAmount > 0) {
    Vector3 mixed = glm::mix(d, RandomUnit(random), std::clamp(randomDirectionAmount, 0.0f, 1.0f));
    float length = glm::length(mixed);
    // Opposite directions can cancel out to nearly zero, which cannot be normalised; the shape's
    // own direction then stays.
    if (length > 1e-5f) d = mixed / length;
  }
  return {position + placement * p, placement * d};
}

}  // namespace engine
