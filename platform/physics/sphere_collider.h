#pragma once
// SphereCollider: a sphere centred on `center`.

#include <algorithm>
#include <cmath>

#include "platform/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  // Local units, scaled by the largest axis of the transform's scale. Default 0.5.
  float radius = 0.5f;

  ColliderShape ScaledShape(Vector3 lossyScale) const override {
    const Vector3 s = glm::abs(lossyScale);
    ColliderShape shape;
    shape.kind = ColliderShapeKind::Sphere;
    shape.radius = std::abs(radius) * std::max({s.x, s.y, s.z});
    return shape;
  }
};

}  // namespace engine
