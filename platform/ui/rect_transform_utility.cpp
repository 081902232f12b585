/*
 * Finds where a screen point falls on a rectangle by casting a ray, meeting it with the
 * rectangle's plane and converting the hit to local space. The functions build on one another in
 * that order, and a miss is passed up as false with the output left unwritten.
 */
#include "platform/ui/rect_transform_utility.h"

#include <cmath>

#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"

namespace engine {

namespace {
// An overlay rectangle at z 0 facing the screen is hit at t = 10000; one with z below this start
// counts as missed.
constexpr float kOverlayRayStart = -10000.0f;  // overlay rays start this far in front of the screen
}

Ray RectTransformUtility::ScreenPointToRay(const Camera* camera, Vector2 screenPoint) {
  if (camera) return camera->ScreenPointToRay(Vector3(screenPoint, 0));
  return Ray(Vector3(screenPoint, kOverlayRayStart), Vector3(0, 0, 1));
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 worldPoint) {
  if (camera) return Vector2(camera->WorldToScreenPoint(worldPoint));
  return Vector2(worldPoint);
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector3& worldPoint) {
  const Ray ray = ScreenPointToRay(camera, screenPoint);
  const Vector3 normal = rect.rotation() * Vector3(0, 0, 1);
  const float denom = glm::dot(ray.direction, normal);
  // The ray runs almost along the plane, and dividing by so small a value would give a useless
  // distance.
  if (std::abs(denom) < 1e-6f) return false;
  const float t = glm::dot(rect.position() - ray.origin, normal) / denom;
  // Written as a negated comparison so that NaN is refused too, along with planes behind the ray's
  // start.
  if (!(t >= 0) || !std::isfinite(t)) return false;
  worldPoint = ray.GetPoint(t);
  return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
  const Vector3 local = rect.InverseTransformPoint(world);
  if (!std::isfinite(local.x) || !std::isfinite(local.y)) return false;
  localPoint = Vector2(local);
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                                        const Camera* camera) {
  Vector2 p;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, p)) return false;
  const Rect r = rect.rect();
  // A negative width or height leaves no point that passes these tests.
  return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.width && p.y <= r.y + r.height;
}

}  // namespace engine
