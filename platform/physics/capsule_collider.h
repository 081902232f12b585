#pragma once
// CapsuleCollider: a cylinder with hemispherical ends, along one local axis.
// Its height includes both ends; a height below 2 x radius gives a sphere.

#include "platform/physics/axial_collider.h"

namespace engine {

class CapsuleCollider : public AxialCollider {
 public:
  ColliderShape ScaledShape(Vector3 lossyScale) const override {
    ColliderShape shape = AxialShape(ColliderShapeKind::Capsule, lossyScale);
    shape.halfHeight = std::max(0.0f, shape.halfHeight - shape.radius);  // the straight part only
    return shape;
  }
};

}  // namespace engine
