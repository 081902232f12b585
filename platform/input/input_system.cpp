/*
 * Turns queued raw events into one input state per frame. The Queue calls only append; Sample, run
 * by a world hook, adds the script events that are due, clears the previous frame's changes,
 * applies the queue from the front until an event has to wait, and then derives the primary
 * button, pointer position and any-key flags. Apply and its helpers share one contract: true means
 * the event is consumed, even if it had no effect, and false leaves it at the front of the queue
 * for the next frame.
 */
#include "platform/input/input_system.h"

#include <algorithm>

#include "platform/core/time.h"

namespace engine {

InputSystem::InputSystem(World& world) : _world(world) {
  _queue.reserve(64);
  _touches.reserve(kMaxTouches);
  _hook = world.AddHook(frame_slot::kInputSample, [this] { Sample(); });
}

// The hook captures `this`, so it must go before the object does, and the world must outlive this
// service.
InputSystem::~InputSystem() { _world.RemoveHook(_hook); }

void InputSystem::Queue(const RawEvent& e) { _queue.push_back(e); }

void InputSystem::QueuePointerDown(std::int64_t source, Vector2 position) {
  Queue({.kind = RawKind::PointerDown, .source = source, .position = position});
}
void InputSystem::QueuePointerMove(std::int64_t source, Vector2 position) {
  Queue({.kind = RawKind::PointerMove, .source = source, .position = position});
}
void InputSystem::QueuePointerUp(std::int64_t source, Vector2 position) {
  Queue({.kind = RawKind::PointerUp, .source = source, .position = position});
}
void InputSystem::QueueMouseMove(Vector2 position) {
  Queue({.kind = RawKind::MouseMove, .source = kMouseSource, .position = position});
}
void InputSystem::QueueMouseButton(MouseButton button, bool down, Vector2 position) {
  // Primary is not queued as a Button event, because FinishFrame derives its toggle from the
  // touches and would overwrite it. The move goes first: for a tap within one frame it still
  // applies while the touch is Began, and only the release waits.
  if (button == MouseButton::Primary) {
    Queue({.kind = RawKind::MouseMove, .source = kMouseSource, .position = position});
    Queue({.kind = down ? RawKind::PointerDown : RawKind::PointerUp, .source = kMouseSource, .position = position});
    return;
  }
  Queue({.kind = RawKind::Button, .down = down, .button = button, .position = position});
}
void InputSystem::QueueKey(KeyCode key, bool down) {
  // Count would index one past the end of _keys.
  if (key == KeyCode::None || key == KeyCode::Count) return;
  Queue({.kind = RawKind::Key, .down = down, .key = key});
}
void InputSystem::QueueCancelAll() { Queue({.kind = RawKind::CancelAll}); }

void InputSystem::PlayScript(InputScript script) {
  _script = std::move(script);
  // Only the script position restarts: events the earlier script has already queued stay in the
  // queue, and keys it holds down stay held.
  _scriptNext = 0;
}

void InputSystem::QueueScriptEvents() {
  const auto& events = _script.events();
  const int frame = Time::frameCount();
  // _scriptNext only moves forward, which relies on the events being sorted by frame.
  for (; _scriptNext < events.size() && events[_scriptNext].frame <= frame; ++_scriptNext) {
    const InputScriptEvent& e = events[_scriptNext];
    switch (e.kind) {
      case InputScriptEvent::Kind::Down: QueueMouseButton(MouseButton::Primary, true, e.position); break;
      case InputScriptEvent::Kind::Move: QueueMouseMove(e.position); break;
      case InputScriptEvent::Kind::Up: QueueMouseButton(MouseButton::Primary, false, e.position); break;
      case InputScriptEvent::Kind::Cancel: QueueCancelAll(); break;
      case InputScriptEvent::Kind::Key:
        // Both changes are queued at once; ApplyToggle holds the release back, so a key event of
        // frame 5 normally goes down in 5 and up in 6.
        QueueKey(e.key, true);
        QueueKey(e.key, false);
        break;
      case InputScriptEvent::Kind::KeyDown: QueueKey(e.key, true); break;
      case InputScriptEvent::Kind::KeyUp: QueueKey(e.key, false); break;
    }
  }
}

void InputSystem::Sample() {
  QueueScriptEvents();
  // Must run before the first Apply, whose helpers read phases and down/up flags to tell what has
  // already changed in this frame.
  BeginFrame();
  std::size_t applied = 0;
  while (applied < _queue.size() && Apply(_queue[applied])) ++applied;
  // Only the applied front part goes. With A down, A up, B down queued, A up has to wait and B
  // down waits behind it, which keeps the arrival order.
  _queue.erase(_queue.begin(), _queue.begin() + static_cast<std::ptrdiff_t>(applied));
  FinishFrame();
}

void InputSystem::BeginFrame() {
  // Erasing keeps the remaining touches in order, so index 0 is still the one down longest.
  std::erase_if(_touches, [](const TouchSlot& s) {
    return s.touch.phase == TouchPhase::Ended || s.touch.phase == TouchPhase::Canceled;
  });
  for (TouchSlot& s : _touches) {
    s.touch.phase = TouchPhase::Stationary;
    s.touch.deltaPosition = Vector2(0);
    // Deltas are measured from here, not from the last event: moves from x = 10 to 14 and then 11
    // within a frame give a delta of 1.
    s.startPosition = s.touch.position;
  }
  for (Toggle& t : _buttons) t.down = t.up = false;
  for (Toggle& t : _keys) t.down = t.up = false;
}

InputSystem::TouchSlot* InputSystem::FindTouch(std::int64_t source) {
  for (TouchSlot& s : _touches)
    if (s.source == source) return &s;
  return nullptr;
}

bool InputSystem::PointerDown(std::int64_t source, Vector2 position) {
  if (source == kMouseSource) _hoverPosition = position;
  if (TouchSlot* s = FindTouch(source)) {
    // A release this frame: the new press waits. A second press of a finger
    // already down (a lost release) moves it.
    if (s->touch.phase == TouchPhase::Ended || s->touch.phase == TouchPhase::Canceled) return false;
    return PointerMove(source, position);
  }
  // With every slot taken the press is consumed and dropped. Returning false would block the
  // queue, including the releases that could free a slot. Later moves and the release of this
  // finger find no slot and do nothing.
  if (static_cast<int>(_touches.size()) >= kMaxTouches) return true;
  // Finds the lowest fingerId not in use: with 0 and 2 taken, the new touch gets 1. The break
  // skips ++id, so `id` stays at the free number. Touches that ended this frame still hold theirs.
  int id = 0;
  for (bool used = true; used; ++id) {
    used = false;
    for (const TouchSlot& s : _touches) used |= s.touch.fingerId == id;
    if (!used) break;
  }
  TouchSlot slot{source, Touch{id, position, Vector2(0), TouchPhase::Began}, position};
  _touches.push_back(slot);
  return true;
}

bool InputSystem::PointerMove(std::int64_t source, Vector2 position) {
  if (source == kMouseSource) _hoverPosition = position;
  TouchSlot* s = FindTouch(source);
  if (!s) return true;
  if (s->touch.phase == TouchPhase::Ended || s->touch.phase == TouchPhase::Canceled) return false;
  s->touch.position = position;
  // A touch that began this frame stays Began with a zero delta even when it moves; only its
  // position follows. Otherwise, moving away and back within a frame ends as Stationary.
  if (s->touch.phase != TouchPhase::Began) {
    s->touch.deltaPosition = position - s->startPosition;
    s->touch.phase = position == s->startPosition ? TouchPhase::Stationary : TouchPhase::Moved;
  }
  return true;
}

bool InputSystem::PointerEnd(std::int64_t source, Vector2 position, TouchPhase phase) {
  if (source == kMouseSource && phase == TouchPhase::Ended) _hoverPosition = position;
  TouchSlot* s = FindTouch(source);
  if (!s) return true;
  if (s->touch.phase == TouchPhase::Began) return false;
  // The first end wins: a second release, or a cancel after a release, is consumed without
  // changing position or phase.
  if (s->touch.phase == TouchPhase::Ended || s->touch.phase == TouchPhase::Canceled) return true;
  if (phase == TouchPhase::Ended) {
    s->touch.position = position;
    s->touch.deltaPosition = position - s->startPosition;
  }
  s->touch.phase = phase;
  return true;
}

// `held` is the lasting state; `down` and `up` mark this frame's change. An event that repeats the
// state is consumed, and one that would reverse this frame's change waits. Down, up, down queued
// together therefore take three frames.
bool InputSystem::ApplyToggle(Toggle& t, bool down) {
  if (down) {
    if (t.held) return true;  // key repeat
    if (t.up) return false;
    t.held = t.down = true;
  } else {
    if (!t.held) return true;
    if (t.down) return false;
    t.held = false;
    t.up = true;
  }
  return true;
}

bool InputSystem::Apply(const RawEvent& e) {
  switch (e.kind) {
    case RawKind::PointerDown: return PointerDown(e.source, e.position);
    case RawKind::PointerMove: return PointerMove(e.source, e.position);
    case RawKind::PointerUp: return PointerEnd(e.source, e.position, TouchPhase::Ended);
    case RawKind::MouseMove:
      _hoverPosition = e.position;
      return PointerMove(kMouseSource, e.position);
    case RawKind::Button: return ApplyToggle(_buttons[Index(e.button)], e.down);
    case RawKind::Key: return ApplyToggle(_keys[Index(e.key)], e.down);
    case RawKind::CancelAll: {
      // Everything that changed this frame settles first.
      for (const TouchSlot& s : _touches)
        if (s.touch.phase == TouchPhase::Began) return false;
      for (const Toggle& t : _buttons)
        if (t.down) return false;
      for (const Toggle& t : _keys)
        if (t.down) return false;
      // The checks above ruled out Began touches and fresh presses, so none of these calls can
      // return false and the cancel is applied as a whole.
      for (TouchSlot& s : _touches) PointerEnd(s.source, s.touch.position, TouchPhase::Canceled);
      // Starts at 1 because the primary button follows the touches, just canceled, in FinishFrame.
      for (std::size_t i = 1; i < _buttons.size(); ++i) ApplyToggle(_buttons[i], false);
      for (Toggle& t : _keys) ApplyToggle(t, false);
      return true;
    }
  }
  return true;
}

void InputSystem::FinishFrame() {
  bool contact = false;
  for (const TouchSlot& s : _touches)
    contact |= s.touch.phase != TouchPhase::Ended && s.touch.phase != TouchPhase::Canceled;
  Toggle& primary = _buttons[Index(MouseButton::Primary)];
  // Lifting one of two fingers keeps `contact` true, so there is no up. If one finger leaves while
  // another lands in the same frame, neither down nor up is set.
  primary.held = contact;
  primary.down = contact && !_contact;
  primary.up = !contact && _contact;
  _contact = contact;

  // An ended touch is still listed, so the up frame reads its release position. From the next
  // frame on, with no touch left, the hover position counts, and only mouse events set that.
  _mousePosition = _touches.empty() ? _hoverPosition : _touches.front().touch.position;
  _anyKey = _anyKeyDown = false;
  for (const Toggle& t : _keys) {
    _anyKey |= t.held;
    _anyKeyDown |= t.down;
  }
  for (std::size_t i = 1; i < _buttons.size(); ++i) {
    _anyKey |= _buttons[i].held;
    _anyKeyDown |= _buttons[i].down;
  }
  _anyKey |= primary.held;
  _anyKeyDown |= primary.down;
}

}  // namespace engine
