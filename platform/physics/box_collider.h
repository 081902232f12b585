#pragma once
// BoxCollider: a box centred on `center`, aligned with the transform's axes.

#include <cmath>

#include "platform/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  // Edge lengths, local units (scaled by the transform). Default (1, 1, 1).
  Vector3 size{1.0f};

  ColliderShape ScaledShape(Vector3 lossyScale) const override {
    ColliderShape s;
    s.kind = ColliderShapeKind::Box;
    s.halfExtents = glm::abs(size * lossyScale) * 0.5f;
    return s;
  }
};

}  // namespace engine
