#pragma once
// EventSystem: turns the pointers of the frame (the touches of Input, the
// mouse's left button among them, and the hovering mouse) into UI events on
// the topmost raycast-target graphic under each pointer. It runs at
// FramePhase::Input right after input is sampled, so handlers (button
// clicks, toggles) run before FixedUpdate and Update of the same frame, and
// IsPointerOverGameObject answers for this frame's pointers during Update.
//
// The hovering mouse (pointer id kMousePointerId) sends Enter and Exit only:
// it starts when the mouse moves with no button held and stops while a
// finger or button is down (the pressed mouse is the touch of finger 0).
//
// Raycasts: canvases are tested from the top (overlays first, higher
// sortingOrder first); within a canvas graphics from the last drawn. A
// graphic is hit when it is active, a raycastTarget, the point lies in its
// rectangle, every canvas group above blocks raycasts and every raycast
// filter above accepts the point (masks, alpha tests). The first hit is the
// pointer's target: what lies below it receives nothing.
//
// The world gets one EventSystem, made with the first canvas. Main thread only.

#include <memory>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/component_cast.h"
#include "platform/ui/event_data.h"
#include "platform/ui/event_handlers.h"

namespace engine {

class Canvas;
class CanvasSystem;
struct Touch;

class EventSystem : public WorldService {
 public:
  static constexpr int kProcessOrder = frame_slot::kUiEvents.order;  // FramePhase::Input
  static constexpr int kMousePointerId = -1;

  explicit EventSystem(World& world);
  ~EventSystem() override;
  EventSystem(const EventSystem&) = delete;

  // The current world's event system, or nullptr when it has none.
  static EventSystem* current();

  bool sendEvents = true;       // off: pointers are not processed
  int pixelDragThreshold = 10;  // pixels a press moves before it becomes a drag

  // True while the pointer (a touch's finger id, or kMousePointerId) is
  // over a UI graphic that takes raycasts. A touch counts from the frame it
  // begins until the frame it ends (exclusive: it is released then).
  bool IsPointerOverGameObject(int pointerId = kMousePointerId) const;

  GameObject* currentSelectedGameObject() const { return _selected.Get(); }
  // Sends Deselect to the old selection and Select to the new one.
  void SetSelectedGameObject(GameObject* selected);

  // Every graphic under `screenPosition`, topmost first.
  void RaycastAll(Vector2 screenPosition, std::vector<RaycastResult>& results);

  // Processes this frame's pointers. Run by the Input phase.
  void Process();

  // Makes room, ahead of the next pointer, for raycasts over `canvases`
  // canvases and `graphics` drawn graphics (in all of them together), and
  // for pointers over objects `depth` levels deep (the scene root's
  // children are level 1). The canvas system calls it after every update
  // with the sizes of its draw lists, so that the first touch of a run
  // allocates nothing. Only grows.
  void ReserveRaycasts(std::size_t canvases, std::size_t graphics, std::size_t depth);

 private:
  struct Pointer {
    PointerEventData data;
    bool live = false;
  };
  Pointer& GetPointer(int id);
  const Pointer* FindPointer(int id) const;
  void ProcessTouch(const Touch& touch);
  void ProcessHover(Vector2 position);
  void UpdateRaycast(PointerEventData& data);
  void ProcessPress(PointerEventData& data, bool pressed, bool released, bool canceled);
  void ProcessDrag(PointerEventData& data);
  void HandleEnterExit(PointerEventData& data, GameObject* newEnter);
  void DeselectIfSelectionChanged(GameObject* currentOver);

  World& _world;
  int _hook = -1;
  std::vector<std::unique_ptr<Pointer>> _pointers;  // in the order first seen
  // Records made with the system for the pointers to come: one for the
  // mouse and one for each finger InputSystem can report.
  std::vector<std::unique_ptr<Pointer>> _spare;
  std::size_t _hoverDepth = 0;  // room in every record's hovered list
  std::vector<RaycastResult> _results;
  std::vector<Canvas*> _roots;        // scratch of RaycastAll
  std::vector<CanvasEntry> _entries;  // scratch of RaycastAll
  Ref<GameObject> _selected;
  Vector2 _lastMousePosition{0};
  bool _hovering = false;  // the mouse moved with no button held since the last touch
};

// Finding and calling handlers.
namespace ui_events {

// The first object from `start` up through its ancestors with an active,
// enabled component implementing H; nullptr when none has one.
template <class H>
GameObject* GetEventHandler(GameObject* start) {
  for (GameObject* o = start; o; o = o->parent())
    for (const auto& c : o->components())
      if (ui_detail::As<H>(c.get()) && c->isActiveAndEnabled()) return o;
  return nullptr;
}

// Calls `call(handler)` on every active, enabled component of `target`
// implementing H, in component order. Returns whether there was one.
template <class H, class F>
bool Execute(GameObject* target, F&& call) {
  if (!target) return false;
  Ref<GameObject> alive(target);
  bool handled = false;
  // By index: a handler may add components to the object.
  for (std::size_t i = 0; alive && i < target->components().size(); ++i) {
    Component* c = target->components()[i].get();
    auto* h = ui_detail::As<H>(c);
    if (!h || !c->isActiveAndEnabled()) continue;
    Ref<Component> guard(c);
    call(*h);
    handled = true;
  }
  return handled;
}

// Execute on the nearest handler at or above `start`; returns that object.
template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* start, F&& call) {
  GameObject* target = GetEventHandler<H>(start);
  if (target) Execute<H>(target, std::forward<F>(call));
  return target;
}

}  // namespace ui_events
}  // namespace engine
