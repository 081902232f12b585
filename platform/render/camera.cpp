/*
 * Converts points between world, viewport and screen space for a camera and keeps it listed with
 * the render system while enabled. The conversions start from pixelRect(), which is worked out
 * anew on each call, so a changed rect or screen size takes effect at once. World and screen
 * points meet in viewport space: the screen variants chain two simpler conversions. OnEnable()
 * registers the camera, and OnDisable() or the destructor unregisters it if _system is still set.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/render_system.h"

namespace engine {

// _system is left out on purpose: it keeps its nullptr default, so a copy starts unregistered
// whatever the state of the source.
Camera::Camera(const Camera& other)
    : Component(other),
      fieldOfView(other.fieldOfView),
      nearClipPlane(other.nearClipPlane),
      farClipPlane(other.farClipPlane),
      orthographic(other.orthographic),
      orthographicSize(other.orthographicSize),
      depth(other.depth),
      clearFlags(other.clearFlags),
      backgroundColor(other.backgroundColor),
      backgroundBottomColor(other.backgroundBottomColor),
      rect(other.rect),
      cullingMask(other.cullingMask) {}

Camera::~Camera() {
  if (_system) _system->Unregister(*this);
}

Camera* Camera::main() {
  if (!World::Exists()) return nullptr;
  const RenderSystem* rs = World::Current().FindService<RenderSystem>();
  return rs ? rs->mainCamera() : nullptr;
}

int Camera::allCamerasCount() {
  if (!World::Exists()) return 0;
  const RenderSystem* rs = World::Current().FindService<RenderSystem>();
  return rs ? static_cast<int>(rs->cameras().size()) : 0;
}

void Camera::OnEnable() { World::Current().GetService<RenderSystem>().Register(*this); }

void Camera::OnDisable() {
  if (_system) _system->Unregister(*this);
}

Rect Camera::pixelRect() const {
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  // Both corners are clamped separately, so a rectangle hanging off the screen is cropped, not
  // shifted: x = -0.25 with width 0.5 gives x0 = 0, x1 = 0.25. A negative width ends as 0.
  float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
  float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
  return Rect{x0 * w, y0 * h, std::max(x1 - x0, 0.0f) * w, std::max(y1 - y0, 0.0f) * h};
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
  Rect r = pixelRect();
  return r.width > 0 && r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4 Camera::worldToCameraMatrix() const {
  // The rigid matrix holds position and rotation without scale. The flip of z turns the object's
  // +z forward into eye space's -z, so a point 5 m ahead gets z = -5.
  Matrix4 rigid = glm::translate(Matrix4(1), transform().position()) * glm::mat4_cast(transform().rotation());
  return glm::scale(Matrix4(1), Vector3(1, 1, -1)) * glm::inverse(rigid);
}

Matrix4 Camera::projectionMatrix() const {
  const float a = aspect();
  // Keeps the divisions by n and f - n finite: a near plane of 0 becomes 0.0001, and far then is
  // at least 0.0011.
  const float n = std::max(nearClipPlane, 1e-4f);
  const float f = std::max(farClipPlane, n + 1e-3f);
  if (orthographic) return glm::ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize, n, f);
  return glm::perspective(glm::radians(std::clamp(fieldOfView, 1e-2f, 179.0f)), a, n, f);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 p) const {
  Rect r = pixelRect();
  return {r.width > 0 ? (p.x - r.x) / r.width : 0.0f, r.height > 0 ? (p.y - r.y) / r.height : 0.0f, p.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 p) const {
  Rect r = pixelRect();
  return {r.x + p.x * r.width, r.y + p.y * r.height, p.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 p) const {
  // Half the view's height at distance p.z: 60 degrees at 10 m gives tan(30°) * 10, about 5.77 m.
  // An orthographic view has the same size at any distance.
  float halfHeight = orthographic ? orthographicSize : std::tan(glm::radians(fieldOfView) * 0.5f) * p.z;
  float halfWidth = halfHeight * aspect();
  Vector3 eye{(2 * p.x - 1) * halfWidth, (2 * p.y - 1) * halfHeight, p.z};
  return transform().position() + transform().rotation() * eye;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector4 eye = worldToCameraMatrix() * Vector4(world, 1);
  Vector4 clip = projectionMatrix() * eye;
  float w = clip.w;
  // In perspective w is 0 for points in the camera's own plane; a tiny value of the same sign
  // avoids dividing by zero. Points behind the camera return a negative z, by which callers can
  // tell them apart.
  if (std::abs(w) < 1e-12f) w = w < 0 ? -1e-12f : 1e-12f;
  return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, -eye.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 p) const { return ViewportToWorldPoint(ScreenToViewportPoint(p)); }

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Ray Camera::ViewportPointToRay(Vector3 p) const {
  Vector3 origin = ViewportToWorldPoint({p.x, p.y, nearClipPlane});
  // The perspective direction is the offset from the camera to the near plane point, so
  // nearClipPlane must not be 0 or it has no length.
  Vector3 direction = orthographic ? transform().rotation() * math::kForward : origin - transform().position();
  return Ray(origin, direction);
}

Ray Camera::ScreenPointToRay(Vector3 p) const { return ViewportPointToRay(ScreenToViewportPoint(p)); }

}  // namespace engine
