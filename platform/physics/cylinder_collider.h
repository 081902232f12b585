#pragma once
// CylinderCollider: a flat-ended cylinder along one local axis (cans, wheels).

#include <algorithm>

#include "platform/physics/collider.h"

namespace engine {

class CylinderCollider : public Collider {
 public:
  // Local units, scaled by the larger of the two axes across the cylinder. Default 0.5.
  float radius = 0.5f;
  // Local units, scaled along `direction`. Default 2.
  float height = 2.0f;
  // Axis of the cylinder: 0 x, 1 y, 2 z. Default 1.
  int direction = 1;

  ColliderShape ScaledShape(Vector3 lossyScale) const override {
    const Vector3 s = glm::abs(lossyScale);
    const int axis = std::clamp(direction, 0, 2);
    ColliderShape shape;
    shape.kind = ColliderShapeKind::Cylinder;
    shape.axis = axis;
    shape.radius = std::abs(radius) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    shape.halfHeight = std::abs(height) * s[axis] * 0.5f;
    return shape;
  }
};

}  // namespace engine
