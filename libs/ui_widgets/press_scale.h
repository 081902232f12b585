#pragma once
// PressScale: the press look shared by GenericButton, GenericToggle and
// ImageToggle. The control shrinks to PressScaleFactor of its creation
// scale while pressed and eases back when released:
//   each frame  current = lerp(current, target, clamp01(frame time x 20))
//               local scale = creation scale x current
// so a press settles within a few frames. Game time (scaled).

#include "platform/core/math.h"
#include "platform/ui/selectable.h"

namespace engine {
class Transform;
}

namespace Quorvel::UI::Widgets {

struct PressScale {
  static constexpr float PressScaleFactor = 0.92f;
  static constexpr float EaseRate = 20.0f;  // per second

  engine::Vector3 _originalScale{1.0f};  // local scale at creation
  float _targetScaleFactor = 1.0f;
  float _currentScaleFactor = 1.0f;

  void Remember(const engine::Transform& transform);
  // Target PressScaleFactor in the pressed state, 1 in every other; with
  // `instant` the scale is applied at once.
  void OnState(engine::SelectionState state, bool instant, engine::Transform& transform);
  void SetTarget(float factor) { _targetScaleFactor = factor; }
  void Step(float deltaTime, engine::Transform& transform);
  void Apply(engine::Transform& transform) const;
};

}  // namespace Quorvel::UI::Widgets
