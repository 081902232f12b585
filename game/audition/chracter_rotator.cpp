/*
 * Casts a ray on pointer press against the "Player" layer, remembers the object it hits, and turns
 * that object each frame by the pointer's horizontal movement until release.
 */
#include "game/audition/chracter_rotator.h"

#include "libs/generic_utilities/input_handler.h"
#include "platform/core/transform.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics.h"
#include "platform/reflect/type_builder.h"

using Quorvel::Utility::GenericUtilities::InputHandler;

QUORVEL_TYPE(ChracterRotator, "ChracterRotator") {
  QUORVEL_FIELDS(type, rotateSpeed);
  type.UnitOf("rotateSpeed", "deg/screen px");
}

void ChracterRotator::Awake() { _playerMask = engine::LayerMask::GetMask({"Player"}); }

void ChracterRotator::Update() {
  // A mask of 0 skips the raycast, so nothing can be grabbed.
  if (InputHandler::GetMouseButtonDown()) {
    engine::RaycastHit hit;
    const engine::Ray ray = InputHandler::RayForRaycastWithMousePosition(engine::Vector3(0.0f));
    if (_playerMask != 0 && engine::Physics::Raycast(ray, hit, engine::Physics::kInfinity, _playerMask)) {
      _isSelected = true;
      _selected = engine::Ref<engine::Transform>(hit.transform());
    }
  }
  // Returning here means the release frame adds no turn; _selected keeps the last object.
  if (InputHandler::GetMouseButtonUp()) {
    _isSelected = false;
    return;
  }
  // With rotateSpeed 0.5, moving 40 px right gives -1 * 40 * 0.5 = -20 degrees.
  if (_isSelected) {
    if (engine::Transform* selected = _selected.Get())
      selected->Rotate(engine::Vector3(0.0f, -1.0f, 0.0f) * (InputHandler::DeltaMousePosition().x * rotateSpeed),
                       engine::Space::Self);
  }
}
