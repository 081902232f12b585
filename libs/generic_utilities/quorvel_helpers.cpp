/*
 * Implements the stateless helper groups: remapping, a ground-plane segment test, random draws,
 * vector and angle conversions, type lookup and debug shapes. The Debug and Gizmo groups draw
 * through the same engine line list and share the file-local arrow helpers; the Gizmo forms pass
 * duration 0. An arrow is checked first, then its shaft is drawn, then its head. No state is kept
 * here, but the random operations advance the engine's shared stream, so adding or removing a call
 * shifts the numbers later callers get.
 */
#include "libs/generic_utilities/quorvel_helpers.h"

#include <cmath>

#include "libs/generic_utilities/polar_gaussian.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/render/debug_lines.h"

namespace Quorvel::Utility::GenericUtilities {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kTwoPi = 6.2831855f;

// Clamp that also accepts min > max (then it returns min or max).
float ClampOrdered(float value, float min, float max) {
  // The minimum is tested first, which decides reversed bounds: with min 10 and max 0, a value of
  // 5 gives 10 and a value of 12 gives 0.
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

void ArrowTip(Vector3 tip, Vector3 direction, float tipSize, Color color, float duration) {
  const float length = glm::length(direction);
  // Written as a negated comparison so that a NaN length is turned away along with zero, before
  // the division below.
  if (!(length > 0)) return;
  const Vector3 d = direction / length;
  // The helper axis must not be parallel to d, or the cross product would vanish and normalising
  // it would give NaN. A nearly vertical arrow therefore switches to the right axis.
  const Vector3 helper = std::abs(d.y) < 0.99f ? engine::math::kUp : engine::math::kRight;
  const Vector3 side = glm::normalize(glm::cross(d, helper));
  const Vector3 up = glm::cross(d, side);
  const Vector3 back = tip - d * tipSize;
  // With tipSize 1 the barbs end 1 behind the tip and 0.5 off the axis, about 27 degrees from the
  // shaft.
  const float spread = tipSize * 0.5f;
  engine::DebugLines& lines = engine::DebugLines::Current();
  lines.DrawLine(tip, back + side * spread, color, duration);
  lines.DrawLine(tip, back - side * spread, color, duration);
  lines.DrawLine(tip, back + up * spread, color, duration);
  lines.DrawLine(tip, back - up * spread, color, duration);
}

void Arrow(Vector3 from, Vector3 to, Color color, float tipSize, float duration, const char* operation) {
  const float length = glm::distance(from, to);
  // Tested before any line is added, so a refused arrow leaves no stray shaft. A tip exactly as
  // long as the arrow is still drawn.
  if (tipSize > length) {
    engine::Debug::LogError(std::string(operation) + ": the tip size " + std::to_string(tipSize) +
                            " exceeds the arrow's length " + std::to_string(length) + "; nothing drawn");
    return;
  }
  engine::DebugLines::Current().DrawLine(from, to, color, duration);
  ArrowTip(to, to - from, tipSize, color, duration);
}

}  // namespace

// --- Math -------------------------------------------------------------------

float QuorvelHelpers::Math::ReMap(float value, float originalMin, float originalMax, float newMin, float newMax) {
  // Mapping 5 from 0..10 to 100..200 gives 0.5 * 100 + 100 = 150, and 15 gives 250. Reversed
  // target bounds flip the direction.
  return (value - originalMin) / (originalMax - originalMin) * (newMax - newMin) + newMin;
}

// --- Physics ----------------------------------------------------------------

bool QuorvelHelpers::Physics::LineLineIntersection(Vector3 a1, Vector3 a2, Vector3 b1, Vector3 b2,
                                                   Vector3& hitPosition) {
  // Cleared first so that every early return leaves (0, 0, 0) behind.
  hitPosition = Vector3(0);
  const Vector2 dA{a2.x - a1.x, a2.z - a1.z};
  const Vector2 dB{b2.x - b1.x, b2.z - b1.z};
  // The 2D cross product of the two directions, zero when they are parallel or either has no
  // length. It divides both parameters below.
  const float den = dA.x * dB.y - dA.y * dB.x;
  if (den == 0) return false;
  const Vector2 e{b1.x - a1.x, b1.z - a1.z};
  // Solves a1 + t * dA = b1 + u * dB in x and z. For a from (0, 0) to (4, 0) and b from (2, -2) to
  // (2, 2), den is 16 and t and u are both 0.5, so they meet at (2, 0).
  const float t = (e.x * dB.y - e.y * dB.x) / den;
  if (t < 0 || t > 1) return false;
  const float u = (dA.y * e.x - dA.x * e.y) / den;
  if (u < 0 || u > 1) return false;
  hitPosition = a1 + (a2 - a1) * t;
  return true;
}

// --- Random -----------------------------------------------------------------

Vector2 QuorvelHelpers::Random::OnUnitCircle() {
  const float angle = engine::Random::Range(0.0f, kTwoPi);
  return glm::normalize(Vector2(std::cos(angle), std::sin(angle)));
}

// The integer literals matter: they pick the overload that yields just 0 or 1.
int QuorvelHelpers::Random::Sign() { return engine::Random::Range(0, 2) == 0 ? -1 : 1; }

bool QuorvelHelpers::Random::Bool() { return engine::Random::Range(0, 2) == 1; }

float QuorvelHelpers::Random::GetGaussianDistributedRandom(float mean, float sigma) {
  // Each attempt takes two draws and rejected pairs are repeated, so one call uses a varying, even
  // number of values from the stream.
  return PolarGaussian(mean, sigma, [] { return engine::Random::value(); });
}

float QuorvelHelpers::Random::GetGaussianDistributedRange(float min, float max) {
  // For 0 to 7 the mean is 3.5 and sigma is 1. With min above max the clamp returns one of the two
  // bounds, never a value between them.
  return ClampOrdered(GetGaussianDistributedRandom((min + max) / 2, (max - min) / 7), min, max);
}

// --- Vector -----------------------------------------------------------------

float QuorvelHelpers::Vector::DistanceXY(Vector3 a, Vector3 b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

float QuorvelHelpers::Vector::DistanceXZ(Vector3 a, Vector3 b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

Vector3 QuorvelHelpers::Vector::AngleToDirectionXY(float radians) {
  return glm::normalize(Vector3(std::cos(radians), std::sin(radians), 0));
}

Vector3 QuorvelHelpers::Vector::AngleToDirectionXZ(float radians) {
  return glm::normalize(Vector3(std::cos(radians), 0, std::sin(radians)));
}

// The length of the direction cancels out, so it need not be normalised; a zero direction gives an
// angle of 0.
float QuorvelHelpers::Vector::DirectionXYToAngle(Vector3 direction) { return std::atan2(direction.y, direction.x); }

float QuorvelHelpers::Vector::DirectionXZToAngle(Vector3 direction) { return std::atan2(direction.z, direction.x); }

Vector3 QuorvelHelpers::Vector::RotatePointAroundPivot(Vector3 point, Vector3 pivot, engine::Quaternion rotation) {
  return pivot + rotation * (point - pivot);
}

Vector3 QuorvelHelpers::Vector::RotatePointAroundPivot(Vector3 point, Vector3 pivot, Vector3 eulerDegrees) {
  return RotatePointAroundPivot(point, pivot, engine::math::FromEuler(eulerDegrees));
}

Vector2 QuorvelHelpers::Vector::SampleFromEightShape(Vector2 shapeSize, float factor) {
  // The vertical term runs at twice the frequency, so the curve crosses itself at the origin at
  // factor 0.5. At 0.125 it is at about (0.71 * size.x, -size.y).
  return {shapeSize.x * std::sin(kTwoPi * factor), -shapeSize.y * std::sin(2 * kTwoPi * factor)};
}

// --- Reflection -------------------------------------------------------------

std::vector<const engine::TypeInfo*> QuorvelHelpers::Reflection::GetInheritedClassTypes(
    const std::vector<const engine::TypeInfo*>& baseTypes) {
  std::vector<const engine::TypeInfo*> found;
  // Types form the outer loop to keep registration order; swapping the loops would group the
  // result by base instead.
  for (const engine::TypeInfo* type : engine::TypeRegistry::All())
    for (const engine::TypeInfo* base : baseTypes)
      if (base && type->IsSubclassOf(*base)) found.push_back(type);
  return found;
}

// --- Debug and Gizmo --------------------------------------------------------

void QuorvelHelpers::Debug::DrawCircle(Vector3 center, Vector3 normal, float radius, Color color, float duration,
                                       int segmentCount) {
  engine::DebugLines::Current().DrawWireCircle(center, normal, radius, color, duration, segmentCount);
}

void QuorvelHelpers::Debug::DrawArrowTip(Vector3 tip, Vector3 direction, float tipSize, Color color, float duration) {
  ArrowTip(tip, direction, tipSize, color, duration);
}

void QuorvelHelpers::Debug::DrawArrow(Vector3 from, Vector3 to, Color color, float tipSize, float duration) {
  Arrow(from, to, color, tipSize, duration, "QuorvelHelpers.Debug.DrawArrow");
}

void QuorvelHelpers::Debug::DrawBounds(const engine::Bounds& bounds, Color color, float duration) {
  engine::DebugLines::Current().DrawWireBox(bounds, color, duration);
}

void QuorvelHelpers::Gizmo::DrawCircle(Vector3 center, Vector3 normal, float radius, Color color, int segmentCount) {
  engine::DebugLines::Current().DrawWireCircle(center, normal, radius, color, 0, segmentCount);
}

void QuorvelHelpers::Gizmo::DrawArrowTip(Vector3 tip, Vector3 direction, float tipSize, Color color) {
  ArrowTip(tip, direction, tipSize, color, 0);
}

void QuorvelHelpers::Gizmo::DrawArrow(Vector3 from, Vector3 to, Color color, float tipSize) {
  // The name passed here is what the error line shows when the tip is refused, telling this form
  // apart from the Debug one.
  Arrow(from, to, color, tipSize, 0, "QuorvelHelpers.Gizmo.DrawArrow");
}

void QuorvelHelpers::Gizmo::DrawBounds(const engine::Bounds& bounds, Color color) {
  engine::DebugLines::Current().DrawWireBox(bounds, color, 0);
}

void QuorvelHelpers::Gizmo::DrawText(Vector3, std::string_view) {}
void QuorvelHelpers::Gizmo::DrawText(Vector3, std::string_view, Color) {}
void QuorvelHelpers::Gizmo::DrawText(Vector3, std::string_view, Color, int) {}

}  // namespace Quorvel::Utility::GenericUtilities
