#pragma once
// Camera: renders the scene from its object's position, looking along the
// object's forward (+z) with its up (+y), into a rectangle of the screen.
//
// Screen points are pixels with the origin at the bottom-left of the screen
// (Screen::width() x Screen::height()); viewport points are fractions of the
// camera's rectangle (0..1, origin bottom-left). The z of a screen or
// viewport point is the distance in metres from the camera along its
// forward axis.

#include "platform/core/application.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ray.h"

namespace engine {

class RenderSystem;

enum class CameraClearFlags {
  SolidColor,  // fill with backgroundColor
  Gradient,    // vertical gradient, backgroundColor at the top to backgroundBottomColor
  Depth,       // keep the colours drawn so far (by cameras of lower depth); clear depth
  Nothing,     // clear nothing
};

class Camera : public Component {
 public:
  Camera() = default;
  Camera(const Camera& other);
  ~Camera() override;

  float fieldOfView = 60.0f;       // degrees, vertical; perspective only
  float nearClipPlane = 0.3f;      // metres, > 0
  float farClipPlane = 1000.0f;    // metres, > nearClipPlane
  bool orthographic = false;
  float orthographicSize = 5.0f;   // metres, half the view's height; orthographic only
  float depth = 0.0f;              // cameras draw by ascending depth, later ones on top
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor{0.63f, 0.80f, 0.93f, 1.0f};        // soft sky blue
  Color backgroundBottomColor{0.93f, 0.89f, 0.84f, 1.0f};  // warm haze; Gradient only
  Rect rect{0, 0, 1, 1};           // viewport, fractions of the screen
  int cullingMask = ~0;            // layers drawn: bit (1 << layer)

  // The first enabled camera (in the order they were enabled) whose object
  // is tagged "MainCamera"; nullptr when there is none.
  static Camera* main();
  // Enabled cameras, by ascending depth.
  static int allCamerasCount();

  // Camera rectangle in screen pixels, and its width / height.
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  // World to eye space, OpenGL convention (the camera looks down -z).
  Matrix4 worldToCameraMatrix() const;
  // Eye space to clip space (OpenGL, depth -1..1).
  Matrix4 projectionMatrix() const;

  // The ray from the near plane through screen point `p` (z ignored).
  Ray ScreenPointToRay(Vector3 p) const;
  Ray ViewportPointToRay(Vector3 p) const;
  Vector3 ScreenToWorldPoint(Vector3 p) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 p) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ScreenToViewportPoint(Vector3 p) const;
  Vector3 ViewportToScreenPoint(Vector3 p) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  RenderSystem* _system = nullptr;  // set while registered
};

}  // namespace engine
