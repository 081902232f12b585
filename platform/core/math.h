#pragma once
// Vector types and the engine's rotation convention: left-handed, +y up,
// +z forward, angles in degrees. Euler angles apply Z, then X, then Y
// (q = qY * qX * qZ) and read back in [0, 360).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
  Vector4 ToVector() const { return {r, g, b, a}; }
  static Color Lerp(const Color& a, const Color& b, float t);
};

namespace math {

inline constexpr Vector3 kForward{0, 0, 1};
inline constexpr Vector3 kUp{0, 1, 0};
inline constexpr Vector3 kRight{1, 0, 0};
inline const Quaternion kIdentity{1, 0, 0, 0};

// Rotation of `degrees` about `axis` (need not be normalised).
Quaternion AngleAxis(float degrees, Vector3 axis);
Quaternion FromEuler(Vector3 degrees);
// Euler angles of `q` in the engine's order, each in [0, 360).
Vector3 ToEuler(const Quaternion& q);
// Rotation that turns +z to `forward` with `up` as the up hint.
Quaternion LookRotation(Vector3 forward, Vector3 up = kUp);
// Angle in degrees between two rotations.
float Angle(const Quaternion& a, const Quaternion& b);
// Angle in [0, 360) for any input angle.
float Repeat360(float degrees);
// Shortest signed difference b - a in (-180, 180].
float DeltaAngle(float a, float b);

}  // namespace math
}  // namespace engine
