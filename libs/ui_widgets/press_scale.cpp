/*
 * Eases a scale factor towards a target and applies it to the remembered original scale. Remember
 * must run before the first Apply, or the default scale of 1 replaces the authored one.
 */
#include "libs/ui_widgets/press_scale.h"

#include <algorithm>

#include "platform/core/transform.h"

using namespace engine;

namespace Quorvel::UI::Widgets {

void PressScale::Remember(const Transform& transform) { _originalScale = transform.localScale(); }

void PressScale::OnState(SelectionState state, bool instant, Transform& transform) {
  _targetScaleFactor = state == SelectionState::Pressed ? PressScaleFactor : 1.0f;
  if (!instant) return;
  _currentScaleFactor = _targetScaleFactor;
  Apply(transform);
}

void PressScale::Step(float deltaTime, Transform& transform) {
  if (_currentScaleFactor == _targetScaleFactor) return;
  // A 0.01 s frame covers 0.2 of the remaining gap; from 0.05 s upwards the clamp lands exactly on
  // the target instead of overshooting.
  const float t = std::clamp(deltaTime * EaseRate, 0.0f, 1.0f);
  _currentScaleFactor += (_targetScaleFactor - _currentScaleFactor) * t;
  Apply(transform);
}

void PressScale::Apply(Transform& transform) const { transform.SetLocalScale(_originalScale * _currentScaleFactor); }

}  // namespace Quorvel::UI::Widgets
