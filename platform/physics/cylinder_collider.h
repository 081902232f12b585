#pragma once
// CylinderCollider: a flat-ended cylinder along one local axis (cans, wheels).

#include "platform/physics/axial_collider.h"

namespace engine {

class CylinderCollider : public AxialCollider {
 public:
  ColliderShape ScaledShape(Vector3 lossyScale) const override {
    return AxialShape(ColliderShapeKind::Cylinder, lossyScale);
  }
};

}  // namespace engine
