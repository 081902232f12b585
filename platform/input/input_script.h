#pragma once
// InputScript: timed input read from a text file, replayed by InputSystem so
// that tests, benchmarks and bots feed exactly the input a player would.
//
// One event per line, `FRAME VERB ARGS`, FRAME being the frame counter
// (Time::frameCount(), 1 on the first frame) at which the event arrives:
//   FRAME down X Y      the first finger (left mouse button) touches at X Y
//   FRAME move X Y      it moves to X Y
//   FRAME up X Y        it leaves the screen at X Y
//   FRAME cancel        the platform cancels every touch
//   FRAME key NAME      key NAME is pressed this frame and released the next
//   FRAME keydown NAME  key NAME goes down and stays down ...
//   FRAME keyup NAME    ... until this frame
// X and Y are screen pixels with the origin at the bottom-left; NAME is a
// KeyCode name (key_code.h). Blank lines and text after '#' are ignored.
// Events keep their file order within a frame; lines need not be sorted.
// A script holds at most kMaxBytes, a line at most kMaxLineLength bytes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/key_code.h"

namespace engine {

struct InputScriptEvent {
  enum class Kind { Down, Move, Up, Cancel, Key, KeyDown, KeyUp };
  int frame = 1;
  Kind kind = Kind::Down;
  Vector2 position{0};
  KeyCode key = KeyCode::None;
};

class InputScript {
 public:
  static constexpr std::size_t kMaxBytes = 16 * 1024 * 1024;
  static constexpr std::size_t kMaxLineLength = 4096;

  InputScript() = default;

  // Reads a script. A bad line refuses the whole script: nullopt and one
  // error line naming `sourceName`, the line number and what is wrong.
  static std::optional<InputScript> Parse(std::string_view text, std::string_view sourceName = "<text>");
  // Parse of the file at `path`; an unreadable file is refused the same way,
  // and so is one larger than kMaxBytes (reading stops there, so a device
  // such as /dev/zero is refused too).
  static std::optional<InputScript> Load(const std::string& path);

  // Sorted by frame, file order kept within a frame.
  const std::vector<InputScriptEvent>& events() const { return _events; }

 private:
  std::vector<InputScriptEvent> _events;
};

}  // namespace engine
