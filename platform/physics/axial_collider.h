#pragma once
// AxialCollider: the common part of the shapes that run along one local
// axis (capsule, cylinder): a radius across the axis and a height along it.

#include <algorithm>

#include "platform/physics/collider.h"

namespace engine {

class AxialCollider : public Collider {
 public:
  // Local units, scaled by the larger of the two axes across the shape. Default 0.5.
  float radius = 0.5f;
  // Total length along `direction`, local units, scaled along it. Default 2.
  float height = 2.0f;
  // Axis of the shape: 0 x, 1 y, 2 z. Default 1.
  int direction = 1;

 protected:
  // The shape of `kind` with its axis, scaled radius and half the scaled height.
  ColliderShape AxialShape(ColliderShapeKind kind, Vector3 lossyScale) const {
    const Vector3 s = glm::abs(lossyScale);
    const int axis = std::clamp(direction, 0, 2);
    ColliderShape shape;
    shape.kind = kind;
    shape.axis = axis;
    shape.radius = std::abs(radius) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    shape.halfHeight = std::abs(height) * s[axis] * 0.5f;
    return shape;
  }
};

}  // namespace engine
