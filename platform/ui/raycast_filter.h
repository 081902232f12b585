#pragma once
// ICanvasRaycastFilter: a component that can refuse a pointer raycast hit on
// a graphic of its object or of the objects below it (canvas groups that do
// not block raycasts, masks outside their rectangle, images whose sprite is
// transparent at the point).

#include "platform/core/math.h"

namespace engine {

class Camera;

class ICanvasRaycastFilter {
 public:
  virtual ~ICanvasRaycastFilter() = default;
  // `screenPoint` in pixels (origin bottom-left); `eventCamera` is the
  // canvas's camera, nullptr for overlay canvases.
  virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const = 0;
};

}  // namespace engine
