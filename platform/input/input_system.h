#pragma once
// InputSystem: the world's input state. Platform events (SDL mouse, touch,
// keyboard) and input scripts queue raw events; at FramePhase::Input (order
// kSampleOrder) the system turns them into one consistent state for the
// frame, read through Input (input.h).
//
// Per frame, queued events are applied in arrival order. An event that
// would give a touch, button or key a second change in the same frame (a
// press and its release, a release and a new press) waits for the next
// frame together with everything queued after it, so a quick tap is seen as
// Began on one frame and Ended on the next and nothing is lost. Touches that
// ended or were canceled are dropped at the start of the next frame.
//
// Main thread only.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/input/input_script.h"
#include "platform/input/key_code.h"
#include "platform/input/touch.h"

namespace engine {

enum class MouseButton { Primary = 0, Secondary = 1, Middle = 2 };

class InputSystem : public WorldService {
 public:
  static constexpr int kSampleOrder = frame_slot::kInputSample.order;
  static constexpr int kMaxTouches = 10;
  // Source id of the mouse pointer in the Queue* calls (finger sources are
  // any other value the platform gives).
  static constexpr std::int64_t kMouseSource = -1;

  explicit InputSystem(World& world);
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;

  // Raw events, applied at the next Input phase. Positions are pixels with
  // the origin at the bottom-left.
  // A finger (or the mouse's left button) touching, moving and leaving.
  void QueuePointerDown(std::int64_t source, Vector2 position);
  void QueuePointerMove(std::int64_t source, Vector2 position);
  void QueuePointerUp(std::int64_t source, Vector2 position);
  // The mouse moved (with or without a button held).
  void QueueMouseMove(Vector2 position);
  // A mouse button; the primary (left) button also acts as a finger.
  void QueueMouseButton(MouseButton button, bool down, Vector2 position);
  void QueueKey(KeyCode key, bool down);
  // Focus lost: every touch is canceled, every key and button released.
  void QueueCancelAll();

  // Replays `script` from now on: events of frame F are queued at the start
  // of frame F's Input phase (Time::frameCount() == F), after the platform
  // events already queued; events of frames already past are queued at
  // once. Replaces any script still playing.
  void PlayScript(InputScript script);
  bool isScriptPlaying() const { return _scriptNext < _script.events().size(); }

  // State of the current frame (see Input for the meaning).
  int touchCount() const { return static_cast<int>(_touches.size()); }
  const Touch& touch(int index) const { return _touches[index].touch; }
  bool button(MouseButton b) const { return _buttons[Index(b)].held; }
  bool buttonDown(MouseButton b) const { return _buttons[Index(b)].down; }
  bool buttonUp(MouseButton b) const { return _buttons[Index(b)].up; }
  bool key(KeyCode k) const { return _keys[Index(k)].held; }
  bool keyDown(KeyCode k) const { return _keys[Index(k)].down; }
  bool keyUp(KeyCode k) const { return _keys[Index(k)].up; }
  bool anyKey() const { return _anyKey; }
  bool anyKeyDown() const { return _anyKeyDown; }
  Vector2 mousePosition() const { return _mousePosition; }

  // Samples the queue into this frame's state. Run by the Input phase;
  // public for tools that drive input without a frame loop.
  void Sample();

 private:
  enum class RawKind : std::uint8_t { PointerDown, PointerMove, PointerUp, MouseMove, Button, Key, CancelAll };
  struct RawEvent {
    RawKind kind;
    bool down = false;
    MouseButton button = MouseButton::Primary;
    KeyCode key = KeyCode::None;
    std::int64_t source = 0;
    Vector2 position{0};
  };
  struct Toggle {
    bool held = false, down = false, up = false;
  };
  struct TouchSlot {
    std::int64_t source;
    Touch touch;
    Vector2 startPosition;  // position at the start of the frame
  };

  static int Index(MouseButton b) { return static_cast<int>(b); }
  static int Index(KeyCode k) { return static_cast<int>(k); }

  void Queue(const RawEvent& e);
  void QueueScriptEvents();
  void BeginFrame();
  // Applies one event; false when it must wait for the next frame.
  bool Apply(const RawEvent& e);
  bool ApplyToggle(Toggle& t, bool down);
  TouchSlot* FindTouch(std::int64_t source);
  bool PointerDown(std::int64_t source, Vector2 position);
  bool PointerMove(std::int64_t source, Vector2 position);
  bool PointerEnd(std::int64_t source, Vector2 position, TouchPhase phase);
  void FinishFrame();

  World& _world;
  int _hook = -1;
  std::vector<RawEvent> _queue;
  std::vector<TouchSlot> _touches;
  std::array<Toggle, 3> _buttons{};
  std::array<Toggle, kKeyCodeCount> _keys{};
  bool _anyKey = false, _anyKeyDown = false;
  bool _contact = false;  // a finger was down at the end of the previous frame
  Vector2 _mousePosition{0};
  Vector2 _hoverPosition{0};
  InputScript _script;
  std::size_t _scriptNext = 0;
};

}  // namespace engine
