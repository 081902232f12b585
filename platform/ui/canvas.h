#pragma once
// Canvas: the root of a UI tree. Everything below it that carries a graphic
// is drawn after the 3D scene (FramePhase::Render, after post-processing),
// in hierarchy order: later siblings and children on top.
//
// A root canvas (one with no canvas above it) drives its own RectTransform:
// its rectangle covers the screen (or the camera's rectangle) and its scale
// maps canvas units to pixels. The scale follows the screen size against a
// reference resolution: scaleFactor = 2^lerp(log2(width / refWidth),
// log2(height / refHeight), matchWidthOrHeight), so a 540x960 screen shows a
// 1080x1920 layout at half size. Canvases below another canvas are part of
// its tree; their own settings are not used.
//
// Render modes:
//   ScreenSpaceOverlay  drawn over everything; world space is screen pixels
//                       (origin bottom-left), so screen points need no camera.
//   ScreenSpaceCamera   placed planeDistance in front of worldCamera, facing
//                       it and filling its view; drawn with that camera's
//                       view against the scene's depth. Without a live
//                       camera it draws as an overlay.
// Overlay canvases draw on top of camera canvases; within each kind by
// ascending sortingOrder (equal orders: in the order they were enabled).
// Pointer raycasts test them in the opposite order.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/camera.h"

namespace engine {

class RectTransform;
class CanvasSystem;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

class Canvas : public Component {
 public:
  Canvas() = default;
  Canvas(const Canvas& other);

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;                        // ScreenSpaceCamera: the camera drawing it
  float planeDistance = 100.0f;                   // metres in front of worldCamera
  int sortingOrder = 0;                           // higher draws on top and is hit first
  Vector2 referenceResolution{1080.0f, 1920.0f};  // pixels the layout is designed for
  float matchWidthOrHeight = 0.0f;                // 0: scale by width, 1: by height, between: blend
  float referencePixelsPerUnit = 100.0f;          // sprite pixels per canvas unit at sprite PPU 100
  bool pixelPerfect = false;                      // snap graphics' rectangles to whole pixels

  // Pixels per canvas unit of the root canvas (1 before the first layout).
  float scaleFactor() const;
  bool isRootCanvas() const;
  // The topmost canvas above (or this one).
  Canvas* rootCanvas() const;
  RectTransform* rectTransform() const;
  // The camera pointer events are converted with: the root's worldCamera
  // in ScreenSpaceCamera mode, nullptr for overlays.
  Camera* eventCamera() const;
  // The root's render mode as drawn (a camera canvas without a camera is an overlay).
  bool drawsAsOverlay() const;

  // Enabled canvases of the current world, in the order they were enabled.
  static const std::vector<Canvas*>& allCanvases();
  // Rebuilds every dirty graphic and composes the draw lists now, instead
  // of at the next Render phase.
  static void ForceUpdateCanvases();

  // Brings the root's placement and scale up to date with the screen (or
  // camera). Run each frame by the canvas system; does nothing when nothing
  // changed.
  void UpdateScaling();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class CanvasSystem;
  float ComputeScale(float width, float height) const;

  float _scaleFactor = 1.0f;
  std::size_t _batchBegin = 0, _batchEnd = 0;  // this frame's batches in the canvas system
  std::size_t _entryBegin = 0, _entryEnd = 0;  // this frame's draw list in the canvas system
  int _enableSerial = 0;
  // Last placement applied (skips re-applying an unchanged one).
  Vector3 _placedPosition{0};
  Quaternion _placedRotation{1, 0, 0, 0};
  Vector3 _placedScale{0};
  Vector3 _placedLocal[2]{};
  bool _placed = false;
};

}  // namespace engine
