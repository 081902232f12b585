#pragma once
// Conversions between screen points and UI rectangles. Screen points are
// pixels with the origin at the bottom-left. `camera` is the canvas's event
// camera (Canvas::eventCamera()): nullptr for overlay canvases, whose world
// space is screen pixels.

#include "platform/core/math.h"
#include "platform/core/ray.h"

namespace engine {

class Camera;
class RectTransform;

class RectTransformUtility {
 public:
  // The point of the rectangle's plane under `screenPoint`, in the
  // rectangle's local space (origin at its pivot). False (and `localPoint`
  // untouched) when the ray from the screen point misses the plane: the
  // plane is edge-on to the view or behind the camera.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                                 Vector2& localPoint);
  // The same point in world space.
  static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                                 Vector3& worldPoint);
  // True when the screen point lies inside the rectangle (edges included).
  static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera);
  // The ray a screen point casts: the camera's, or straight into the
  // screen (+z) for overlays.
  static Ray ScreenPointToRay(const Camera* camera, Vector2 screenPoint);
  // Where a world point appears on the screen (pixels).
  static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 worldPoint);
};

}  // namespace engine
