/*
 * Sizes and places a root canvas so that it covers the screen or its camera's view, and finds the
 * root whose settings nested canvases defer to. Enabling registers the canvas with the world's
 * CanvasSystem, which runs UpdateScaling again before drawing. UpdateScaling takes the pixel
 * rectangle, derives the scale from it, then writes the transform and remembers the result so that
 * an unchanged placement can be skipped.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/component_cast.h"
#include "platform/ui/rect_transform.h"

namespace engine {

// Copies settings only. Scale, placement cache, enable serial and draw ranges start at their
// defaults, so the copy is placed afresh and gets its own serial when it registers.
Canvas::Canvas(const Canvas& other)
    : Component(other),
      renderMode(other.renderMode),
      worldCamera(other.worldCamera),
      planeDistance(other.planeDistance),
      sortingOrder(other.sortingOrder),
      referenceResolution(other.referenceResolution),
      matchWidthOrHeight(other.matchWidthOrHeight),
      referencePixelsPerUnit(other.referencePixelsPerUnit),
      pixelPerfect(other.pixelPerfect) {}

void Canvas::Awake() {
  if (!dynamic_cast<RectTransform*>(&transform())) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  World::Current().GetService<CanvasSystem>().Register(*this);
  UpdateScaling();
}

void Canvas::OnDisable() {
  if (CanvasSystem* system = World::Exists() ? World::Current().FindService<CanvasSystem>() : nullptr)
    system->Unregister(*this);
  // Forces a full placement on the next enable, whatever the cached values say.
  _placed = false;
}

const std::vector<Canvas*>& Canvas::allCanvases() {
  // Gives callers a valid reference to an empty list when there is no world or no canvas system.
  static const std::vector<Canvas*> none;
  CanvasSystem* system = World::Exists() ? World::Current().FindService<CanvasSystem>() : nullptr;
  return system ? system->canvases() : none;
}

void Canvas::ForceUpdateCanvases() {
  if (!World::Exists()) return;
  World::Current().GetService<CanvasSystem>().UpdateCanvases();
}

RectTransform* Canvas::rectTransform() const { return ui_detail::As<RectTransform>(&transform()); }

Canvas* Canvas::rootCanvas() const {
  const Canvas* root = this;
  // Goes on to the scene root instead of stopping at the first canvas found, so the last hit is
  // the topmost one.
  for (GameObject* o = gameObject().parent(); o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>()) root = c;
  return const_cast<Canvas*>(root);
}

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  return root->_scaleFactor;
}

Camera* Canvas::eventCamera() const {
  const Canvas* root = rootCanvas();
  if (root->renderMode != RenderMode::ScreenSpaceCamera) return nullptr;
  Camera* camera = root->worldCamera.Get();
  // A disabled or inactive camera counts as none, which turns the canvas into an overlay.
  return camera && camera->isActiveAndEnabled() ? camera : nullptr;
}

bool Canvas::drawsAsOverlay() const { return eventCamera() == nullptr; }

float Canvas::ComputeScale(float width, float height) const {
  if (width <= 0 || height <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Blending logarithms treats doubling and halving evenly. With a 1080x1920 reference, a
  // 2160x1920 screen and match 0.5, the logs are 1 and 0, so the scale is 2^0.5, about 1.41.
  const float logWidth = std::log2(width / referenceResolution.x);
  const float logHeight = std::log2(height / referenceResolution.y);
  const float scale = std::exp2(logWidth + (logHeight - logWidth) * match);
  return std::isfinite(scale) && scale > 0 ? scale : 1.0f;
}

void Canvas::UpdateScaling() {
  if (!isRootCanvas()) return;
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Camera* camera = eventCamera();
  Rect pixels = camera ? camera->pixelRect()
                       : Rect{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  // An empty target keeps the previous scale and placement.
  if (pixels.width <= 0 || pixels.height <= 0) return;
  _scaleFactor = ComputeScale(pixels.width, pixels.height);

  rt->SetAnchors({0, 0}, {0, 0});
  rt->SetPivot({0.5f, 0.5f});
  // Size in canvas units: 540x960 pixels at scale 0.5 give 1080x1920.
  rt->SetSizeDelta({pixels.width / _scaleFactor, pixels.height / _scaleFactor});

  Vector3 position;
  Quaternion rotation{1, 0, 0, 0};
  Vector3 scale;
  if (!camera) {
    position = {pixels.x + pixels.width * 0.5f, pixels.y + pixels.height * 0.5f, 0};
    scale = Vector3(_scaleFactor);
  } else {
    // Keeps the canvas between the clip planes, where the camera can show it.
    const float distance = std::clamp(planeDistance, camera->nearClipPlane, camera->farClipPlane);
    const float viewHeight = camera->orthographic
                                 ? 2.0f * camera->orthographicSize
                                 : 2.0f * distance * std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    const Transform& ct = camera->transform();
    rotation = ct.rotation();
    position = ct.position() + rotation * Vector3(0, 0, distance);
    // Makes the canvas height equal the view height. A 60 degree camera at distance 100 sees about
    // 115.5 units; over 1920 pixels at scale factor 1, that is about 0.06 per canvas unit.
    scale = Vector3(_scaleFactor * viewHeight / pixels.height);
  }
  Transform& t = transform();
  // The local values are compared too, so a position or scale changed by other code is put back.
  if (_placed && position == _placedPosition && rotation == _placedRotation && scale == _placedScale &&
      t.localPosition() == _placedLocal[0] && t.localScale() == _placedLocal[1])
    return;
  t.SetPosition(position);
  t.SetRotation(rotation);
  const Transform* parent = t.parent();
  const Vector3 parentScale = parent ? parent->lossyScale() : Vector3(1);
  // Divides out the parent's scale: a target of 0.5 under a parent scaled by 2 needs a local 0.25.
  // A zero parent axis would divide by zero, so it takes the target unchanged.
  t.SetLocalScale(Vector3(parentScale.x ? scale.x / parentScale.x : scale.x,
                          parentScale.y ? scale.y / parentScale.y : scale.y,
                          parentScale.z ? scale.z / parentScale.z : scale.z));
  _placed = true;
  _placedPosition = position;
  _placedRotation = rotation;
  _placedScale = scale;
  _placedLocal[0] = t.localPosition();
  _placedLocal[1] = t.localScale();
}

}  // namespace engine
