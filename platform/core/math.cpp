/*
 * Rotation helpers that turn axis-angle, Euler and look directions into quaternions and back, plus
 * a colour blend. Degrees become radians only at the glm calls. ToEuler undoes FromEuler's axis
 * order, and it and DeltaAngle wrap their angles through Repeat360.
 */
#include "platform/core/math.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Color Color::Lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace math {

Quaternion AngleAxis(float degrees, Vector3 axis) {
  float len = glm::length(axis);
  if (len < 1e-8f) return kIdentity;
  return glm::angleAxis(glm::radians(degrees), axis / len);
}

Quaternion FromEuler(Vector3 degrees) {
  // Z first, then X, then Y.
  Quaternion qx = glm::angleAxis(glm::radians(degrees.x), kRight);
  Quaternion qy = glm::angleAxis(glm::radians(degrees.y), kUp);
  Quaternion qz = glm::angleAxis(glm::radians(degrees.z), kForward);
  return qy * qx * qz;
}

Vector3 ToEuler(const Quaternion& q) {
  // R = Ry * Rx * Rz; m[c][r] is row r, column c.
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // Rounding can push this entry slightly past 1, where asin would return NaN.
  float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.99999f) {
    z = std::atan2(m[0][1], m[1][1]);
    y = std::atan2(m[2][0], m[2][2]);
  } else {
    // With x at 90 or 270 degrees, Y and Z turn about the same line, so z is set to 0 and y
    // carries the whole turn.
    z = 0;
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {Repeat360(glm::degrees(x)), Repeat360(glm::degrees(y)), Repeat360(glm::degrees(z))};
}

Quaternion LookRotation(Vector3 forward, Vector3 up) {
  float len = glm::length(forward);
  if (len < 1e-8f) return kIdentity;
  Vector3 f = forward / len;
  Vector3 r = glm::cross(up, f);
  // An up hint parallel to forward gives no right axis, so another hint replaces it.
  if (glm::length(r) < 1e-6f) r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kRight, f);
  r = glm::normalize(r);
  Vector3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quaternion& a, const Quaternion& b) {
  // q and -q are the same rotation, hence the absolute value.
  float d = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
  return glm::degrees(2.0f * std::acos(glm::min(d, 1.0f)));
}

float Repeat360(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r < 0) r += 360.0f;
  // Adding 360 to a tiny negative such as -0.000001 rounds to exactly 360.
  if (r >= 360.0f) r -= 360.0f;
  // Values within float noise of a full turn read as 0.
  if (r > 359.9999f) r = 0;
  return r;
}

float DeltaAngle(float a, float b) {
  float d = Repeat360(b - a);
  // From 10 to 350 the wrapped difference is 340, which becomes -20.
  return d > 180.0f ? d - 360.0f : d;
}

}  // namespace math
}  // namespace engine
