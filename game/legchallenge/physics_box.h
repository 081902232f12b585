#pragma once
// PhysicsBox: gives an object of a level file its physics at creation: a
// BoxCollider of `size` around `center` (local units, scaled by the
// transform) and, with kinematicBody, a kinematic Rigidbody without gravity
// (for objects moved by animation or code that must report trigger entry).
// Built in Awake of each live copy; an object that already has a
// BoxCollider is left as it is, so copying a live object adds nothing twice.

#include "platform/core/component.h"
#include "platform/core/math.h"

class PhysicsBox : public engine::Component {
 public:
  engine::Vector3 size{1.0f};    // local units, default (1, 1, 1)
  engine::Vector3 center{0.0f};  // local units, default (0, 0, 0)
  bool isTrigger = false;        // default false: a solid collider
  bool kinematicBody = false;    // default false: static unless a body sits on an ancestor

  void Awake() override;
  // Builds at load what Awake builds (it adds nothing twice) and prepares
  // the collider and body (their physics records).
  void Prepare() override;
};
