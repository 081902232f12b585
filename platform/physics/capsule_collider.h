#pragma once
// CapsuleCollider: a cylinder with hemispherical ends, along one local axis.

#include <algorithm>

#include "platform/physics/collider.h"

namespace engine {

class CapsuleCollider : public Collider {
 public:
  // Local units, scaled by the larger of the two axes across the capsule. Default 0.5.
  float radius = 0.5f;
  // Total length including both ends, local units, scaled along `direction`;
  // a height below 2 x radius gives a sphere. Default 2.
  float height = 2.0f;
  // Axis of the capsule: 0 x, 1 y, 2 z. Default 1.
  int direction = 1;

  ColliderShape ScaledShape(Vector3 lossyScale) const override {
    const Vector3 s = glm::abs(lossyScale);
    const int axis = std::clamp(direction, 0, 2);
    ColliderShape shape;
    shape.kind = ColliderShapeKind::Capsule;
    shape.axis = axis;
    shape.radius = std::abs(radius) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    shape.halfHeight = std::max(0.0f, std::abs(height) * s[axis] * 0.5f - shape.radius);
    return shape;
  }
};

}  // namespace engine
