#pragma once
// Ray: a half-line from an origin along a unit direction, in world units.

#include "platform/core/math.h"

namespace engine {

struct Ray {
  Ray() = default;
  // `direction` is normalised; a zero direction stays zero (such a ray hits
  // nothing).
  Ray(Vector3 origin, Vector3 direction) : origin(origin) {
    const float length = glm::length(direction);
    this->direction = length > 0.0f ? direction / length : Vector3(0.0f);
  }

  // The point `distance` world units along the ray.
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }

  Vector3 origin{0.0f};
  Vector3 direction{0.0f, 0.0f, 1.0f};
};

}  // namespace engine
