#pragma once
// Data passed to UI event handlers. Handlers get it by reference for the
// duration of the call; keep copies of the values, not of the reference.

#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/camera.h"

namespace engine {

class Graphic;
class Canvas;

enum class PointerButton { Left, Right, Middle };

// One graphic under a screen point.
struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<Graphic> graphic;
  Ref<Canvas> canvas;
  Ref<Camera> eventCamera;  // empty for overlay canvases
  int depth = -1;           // draw order in its canvas (higher is on top)
  int sortingOrder = 0;     // of its canvas
  float distance = 0;       // world units from the ray's origin
  Vector2 screenPosition{0};
  Vector3 worldPosition{0};
  int index = 0;  // position in the raycast's result list

  bool isValid() const { return static_cast<bool>(gameObject); }
};

class BaseEventData {
 public:
  virtual ~BaseEventData() = default;
  // Marks the event as handled (handlers may check it).
  void Use() { used = true; }
  bool used = false;
};

class PointerEventData : public BaseEventData {
 public:
  int pointerId = 0;         // finger id of the touch; -1 for the hovering mouse
  Vector2 position{0};       // pixels, origin bottom-left
  Vector2 delta{0};          // moved since the previous frame, pixels
  Vector2 pressPosition{0};  // where the press began
  PointerButton button = PointerButton::Left;
  float clickTime = 0;  // unscaled time of the last press
  int clickCount = 0;   // presses in quick succession on the same object

  Ref<GameObject> pointerEnter;     // object the pointer is over
  Ref<GameObject> pointerPress;     // object that took the press (down or click handler)
  Ref<GameObject> rawPointerPress;  // object hit at the press
  Ref<GameObject> lastPress;
  Ref<GameObject> pointerDrag;  // object receiving drag events
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  std::vector<Ref<GameObject>> hovered;  // objects that got an enter without an exit
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;

  Camera* enterEventCamera() const { return pointerCurrentRaycast.eventCamera.Get(); }
  Camera* pressEventCamera() const { return pointerPressRaycast.eventCamera.Get(); }
  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

}  // namespace engine
