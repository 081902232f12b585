/*
 * Turns each frame's touches and mouse hover into handler calls on UI objects. Process gives every
 * touch, or else the hovering mouse, a Pointer record found by its id, raycasts at its position,
 * and compares the hit with what the record kept from earlier frames to decide on press, enter,
 * exit and drag events. Raycasts read the canvas system's own draw lists backwards, so the hit
 * order matches what is seen. Handlers may destroy objects or change the selection, so state that
 * outlives a call is held in Ref handles and often read again after one.
 */
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/input/touch.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rect_transform_utility.h"

namespace engine {

namespace {

constexpr float kDoubleClickTime = 0.3f;  // seconds between presses that count as one series

// Climbs from `a` and returns the first object that is also `b` or above it, so the result is the
// nearest shared one. Two children of one panel give the panel; if `a` is itself above `b`, the
// result is `a`. Null when either is null or they share no ancestor.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
  for (GameObject* x = a; x; x = x->parent())
    for (GameObject* y = b; y; y = y->parent())
      if (x == y) return x;
  return nullptr;
}

}  // namespace

EventSystem::EventSystem(World& world) : _world(world) {
  _hook = world.AddHook(frame_slot::kUiEvents, [this] { Process(); });
  constexpr int kRecords = InputSystem::kMaxTouches + 1;  // the fingers and the hovering mouse
  _pointers.reserve(kRecords);
  _spare.reserve(kRecords);
  // Made ahead so that GetPointer can take a record without allocating when a finger first lands.
  for (int i = 0; i < kRecords; ++i) _spare.push_back(std::make_unique<Pointer>());
}

EventSystem::~EventSystem() { _world.RemoveHook(_hook); }

EventSystem* EventSystem::current() { return World::Exists() ? World::Current().FindService<EventSystem>() : nullptr; }

// A finger id that comes back finds its earlier record, so lastPress and clickTime outlast the
// lift and repeated clicks can be counted. Records sit behind unique_ptr, so a returned reference
// stays good when the vector grows.
EventSystem::Pointer& EventSystem::GetPointer(int id) {
  for (auto& p : _pointers)
    if (p->data.pointerId == id) return *p;
  std::unique_ptr<Pointer> record;
  if (_spare.empty()) {
    record = std::make_unique<Pointer>();
    record->data.hovered.reserve(_hoverDepth);
  } else {
    record = std::move(_spare.back());
    _spare.pop_back();
  }
  record->data.pointerId = id;
  return *_pointers.emplace_back(std::move(record));
}

const EventSystem::Pointer* EventSystem::FindPointer(int id) const {
  for (const auto& p : _pointers)
    if (p->data.pointerId == id) return p.get();
  return nullptr;
}

// A lifted finger is not live, so it counts as over nothing even though its record remains.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  const Pointer* p = FindPointer(pointerId);
  return p && p->live && p->data.pointerEnter;
}

void EventSystem::SetSelectedGameObject(GameObject* selected) {
  if (_selected.Get() == selected) return;
  BaseEventData data;
  GameObject* old = _selected.Get();
  // Stored before OnDeselect is sent, so a handler that asks for the selection sees the new one.
  // If that handler selects something else, the test below fails and the outdated OnSelect is
  // dropped.
  _selected = Ref<GameObject>(selected);
  ui_events::Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(data); });
  if (_selected.Get() == selected)
    ui_events::Execute<ISelectHandler>(selected, [&](ISelectHandler& h) { h.OnSelect(data); });
}

// Fills `results` topmost first: canvases come topmost first, and each draw list is read from its
// end, where the last drawn graphic lies on top. Callers can therefore take the front element as
// the visible hit.
void EventSystem::RaycastAll(Vector2 screenPosition, std::vector<RaycastResult>& results) {
  results.clear();
  CanvasSystem* canvases = _world.FindService<CanvasSystem>();
  if (!canvases) return;
  std::vector<Canvas*>& roots = _roots;
  std::vector<CanvasEntry>& entries = _entries;
  canvases->SortedRoots(roots, true);
  for (Canvas* canvas : roots) {
    Camera* camera = canvas->eventCamera();
    if (camera) {
      const Rect r = camera->pixelRect();
      // A canvas with a camera can only be hit inside that camera's part of the screen; points on
      // the edge count as inside.
      if (screenPosition.x < r.x || screenPosition.y < r.y || screenPosition.x > r.x + r.width ||
          screenPosition.y > r.y + r.height)
        continue;
    }
    const Ray ray = RectTransformUtility::ScreenPointToRay(camera, screenPosition);
    canvases->Collect(*canvas, entries);
    for (std::size_t i = entries.size(); i-- > 0;) {
      const CanvasEntry& e = entries[i];
      Graphic* g = e.graphic;
      // An unmask entry is a mask's second pass after its children, not another graphic to hit.
      if (e.unmask || !g->raycastTarget || !e.blocksRaycasts) continue;
      const RectTransform* rt = g->rectTransform();
      if (!rt) continue;
      Vector3 world;
      if (!RectTransformUtility::ScreenPointToWorldPointInRectangle(*rt, screenPosition, camera, world)) continue;
      if (!RectTransformUtility::RectangleContainsScreenPoint(*rt, screenPosition, camera)) continue;
      if (!g->Raycast(screenPosition, camera)) continue;
      // Length along the ray from its origin to the hit. For a camera, hits before the near plane
      // are dropped, which also covers points behind it.
      const float distance = glm::dot(world - ray.origin, ray.direction);
      if (camera && distance < camera->nearClipPlane) continue;
      RaycastResult r;
      r.gameObject = Ref<GameObject>(&g->gameObject());
      r.graphic = Ref<Graphic>(g);
      r.canvas = Ref<Canvas>(canvas);
      r.eventCamera = Ref<Camera>(camera);
      // The place in the draw list, not the mask depth: entry 7 gets depth 7 and lies above entry
      // 6.
      r.depth = static_cast<int>(i);
      r.sortingOrder = canvas->sortingOrder;
      r.distance = distance;
      r.screenPosition = screenPosition;
      r.worldPosition = world;
      r.index = static_cast<int>(results.size());
      results.push_back(r);
    }
  }
}

// Each draw list entry yields at most one result, so both lists get the same room. The hover room
// only grows and is given to spare records too, because `hovered` takes one object per hierarchy
// level.
void EventSystem::ReserveRaycasts(std::size_t canvases, std::size_t graphics, std::size_t depth) {
  _roots.reserve(canvases);
  _entries.reserve(graphics);
  _results.reserve(graphics);
  if (depth <= _hoverDepth) return;
  _hoverDepth = depth;
  for (auto& p : _pointers) p->data.hovered.reserve(depth);
  for (auto& p : _spare) p->data.hovered.reserve(depth);
}

void EventSystem::Process() {
  // Cleared first and set again by each pointer handled below; whatever is still not live at the
  // end gets its exits. With sendEvents off, the exits wait until events are on again.
  for (auto& p : _pointers) p->live = false;
  if (!sendEvents) return;
  const InputSystem* input = _world.FindService<InputSystem>();
  if (!input) return;
  const Vector2 mouse = input->mousePosition();
  if (input->touchCount() > 0) {
    // A finger (or the pressed mouse) ends hovering until the mouse moves
    // again with no button held.
    _hovering = false;
    for (int i = 0; i < input->touchCount(); ++i) ProcessTouch(input->touch(i));
  } else {
    // Once hovering, a still mouse is raycast every frame too, so objects that move under it get
    // their enter and exit.
    if (mouse != _lastMousePosition) _hovering = true;
    if (_hovering) ProcessHover(mouse);
  }
  // Saved in touch frames as well, so mouse movement during a touch doesn't start hovering after
  // it.
  _lastMousePosition = mouse;
  // Pointers that were not seen this frame leave what they were over.
  for (auto& p : _pointers)
    if (!p->live && p->data.pointerEnter) HandleEnterExit(p->data, nullptr);
}

// No hit leaves an empty result, whose object handle is null. The result is copied because the
// next pointer reuses the list.
void EventSystem::UpdateRaycast(PointerEventData& data) {
  RaycastAll(data.position, _results);
  data.pointerCurrentRaycast = _results.empty() ? RaycastResult{} : _results.front();
}

void EventSystem::ProcessHover(Vector2 position) {
  Pointer& p = GetPointer(kMousePointerId);
  p.live = true;
  PointerEventData& data = p.data;
  data.delta = position - data.position;
  data.position = position;
  data.button = PointerButton::Left;
  UpdateRaycast(data);
  HandleEnterExit(data, data.pointerCurrentRaycast.gameObject.Get());
}

// Press and release come before enter, exit and drag. A press sends its own Enter first, and a
// release has already sent the exits, so the last part is skipped then. In the press frame
// ProcessDrag does nothing, as delta is zero.
void EventSystem::ProcessTouch(const Touch& touch) {
  Pointer& p = GetPointer(touch.fingerId);
  p.live = touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled;
  PointerEventData& data = p.data;
  data.position = touch.position;
  data.delta = touch.phase == TouchPhase::Began ? Vector2(0) : touch.deltaPosition;
  data.button = PointerButton::Left;
  data.used = false;
  UpdateRaycast(data);
  const bool pressed = touch.phase == TouchPhase::Began;
  const bool canceled = touch.phase == TouchPhase::Canceled;
  const bool released = touch.phase == TouchPhase::Ended || canceled;
  ProcessPress(data, pressed, released, canceled);
  if (!released) {
    HandleEnterExit(data, data.pointerCurrentRaycast.gameObject.Get());
    ProcessDrag(data);
  }
}

// Only ever clears the selection. A press on a child of the selected object finds that object as
// the nearest handler and keeps it; a press on empty space finds null and deselects.
void EventSystem::DeselectIfSelectionChanged(GameObject* currentOver) {
  GameObject* handler = ui_events::GetEventHandler<ISelectHandler>(currentOver);
  if (handler != _selected.Get()) SetSelectedGameObject(nullptr);
}

void EventSystem::ProcessPress(PointerEventData& data, bool pressed, bool released, bool canceled) {
  GameObject* over = data.pointerCurrentRaycast.gameObject.Get();
  if (pressed) {
    data.eligibleForClick = true;
    data.delta = Vector2(0);
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    DeselectIfSelectionChanged(over);
    // Enter has to reach the object before Down, also on a touch's first frame.
    if (data.pointerEnter.Get() != over) HandleEnterExit(data, over);
    over = data.pointerCurrentRaycast.gameObject.Get();  // handlers may have destroyed it
    GameObject* pressTarget =
        ui_events::ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // An object with a click handler but no down handler anywhere above it still takes the press,
    // or it could never be clicked.
    if (!pressTarget) pressTarget = ui_events::GetEventHandler<IPointerClickHandler>(over);
    const float now = Time::unscaledTime();
    // Measured from the previous press, not the first: presses on one object at 1.0, 1.2 and 1.4 s
    // count 1, 2, 3, and one at 1.8 s starts again at 1.
    if (pressTarget && pressTarget == data.lastPress.Get() && now - data.clickTime < kDoubleClickTime)
      ++data.clickCount;
    else
      data.clickCount = 1;
    data.clickTime = now;
    data.pointerPress = Ref<GameObject>(pressTarget);
    data.rawPointerPress = Ref<GameObject>(over);
    data.lastPress = data.pointerPress;
    // Looked up apart from the press target, so a button inside a draggable list can take the
    // press while the list takes the drag.
    data.pointerDrag = Ref<GameObject>(ui_events::GetEventHandler<IDragHandler>(over));
    if (GameObject* drag = data.pointerDrag.Get())
      ui_events::Execute<IInitializePotentialDragHandler>(
          drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
  }
  if (released) {
    over = data.pointerCurrentRaycast.gameObject.Get();
    GameObject* press = data.pointerPress.Get();
    ui_events::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    GameObject* clickHandler = ui_events::GetEventHandler<IPointerClickHandler>(over);
    press = data.pointerPress.Get();
    // A click needs the release to be over the same click handler that took the press. It also
    // wins over a drop: an object that handles both click and drag, released over itself, gets
    // Click and no Drop.
    if (!canceled && press && press == clickHandler && data.eligibleForClick) {
      ui_events::Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    } else if (!canceled && data.pointerDrag && data.dragging) {
      ui_events::ExecuteHierarchy<IDropHandler>(data.pointerCurrentRaycast.gameObject.Get(),
                                                [&](IDropHandler& h) { h.OnDrop(data); });
    }
    data.eligibleForClick = false;
    data.pointerPress.Reset();
    data.rawPointerPress.Reset();
    // EndDrag follows Drop and is sent for a canceled touch too, so a handler that saw BeginDrag
    // can finish.
    if (data.pointerDrag && data.dragging)
      ui_events::Execute<IEndDragHandler>(data.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    data.dragging = false;
    data.pointerDrag.Reset();
    // A finger that leaves the screen leaves what it was over.
    HandleEnterExit(data, nullptr);
  }
}

void EventSystem::ProcessDrag(PointerEventData& data) {
  if (!data.IsPointerMoving() || !data.pointerDrag) return;
  if (!data.dragging) {
    const Vector2 moved = data.position - data.pressPosition;
    const float threshold = static_cast<float>(pixelDragThreshold);
    // Squared lengths are compared: with a threshold of 10, a move of (6, 8) gives 100, which is
    // not below 100, so the drag begins. An OnInitializePotentialDrag handler can turn
    // useDragThreshold off to start at the first movement.
    if (data.useDragThreshold && glm::dot(moved, moved) < threshold * threshold) return;
    ui_events::Execute<IBeginDragHandler>(data.pointerDrag.Get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    // Set after the call, so OnBeginDrag still sees `dragging` as false. The first Drag follows in
    // the same frame.
    data.dragging = true;
  }
  if (data.pointerPress && data.pointerPress.Get() != data.pointerDrag.Get()) {
    // The drag takes the press over: no click follows.
    ui_events::Execute<IPointerUpHandler>(data.pointerPress.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    data.eligibleForClick = false;
    data.pointerPress.Reset();
    data.rawPointerPress.Reset();
  }
  ui_events::Execute<IDragHandler>(data.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(data); });
}

// Exits climb from the old object and enters from the new one, both stopping below their common
// ancestor, which gets neither. Moving from A to B under one panel sends Exit to A and Enter to B;
// the panel stays hovered.
void EventSystem::HandleEnterExit(PointerEventData& data, GameObject* newEnter) {
  GameObject* oldEnter = data.pointerEnter.Get();
  // With no old object the hovered list may still hold its ancestors, for example when it was
  // destroyed, so everything listed gets its exit before a fresh start.
  if (!newEnter || !oldEnter) {
    for (const Ref<GameObject>& h : data.hovered)
      ui_events::Execute<IPointerExitHandler>(h.Get(), [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
    data.hovered.clear();
    data.pointerEnter.Reset();
    if (!newEnter) return;
    oldEnter = nullptr;
  }
  if (oldEnter == newEnter) return;
  GameObject* common = CommonRoot(oldEnter, newEnter);
  for (GameObject* o = oldEnter; o && o != common; o = o->parent()) {
    ui_events::Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
    // Also drops handles of objects destroyed meanwhile.
    std::erase_if(data.hovered, [o](const Ref<GameObject>& h) { return h.Get() == o || !h; });
  }
  data.pointerEnter = Ref<GameObject>(newEnter);
  for (GameObject* o = newEnter; o && o != common; o = o->parent()) {
    ui_events::Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& x) { x.OnPointerEnter(data); });
    // Listed whether or not it has an enter handler, so a later exit reaches every level that was
    // entered.
    data.hovered.push_back(Ref<GameObject>(o));
  }
}

}  // namespace engine
