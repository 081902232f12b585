#pragma once
// InputScriptWriter: writes what the player does in a session as an input
// script (platform/input/input_script.h), so a play in a window can be
// replayed headless with --input-script. After each frame it reads the
// frame's input state and writes, for that frame number:
//   the primary pointer (left mouse button, first finger) going down, moving
//   while held, and going up: "F down X Y", "F move X Y", "F up X Y";
//   keys going down and up: "F keydown NAME", "F keyup NAME".
// Positions are written exactly (shortest round-trip form). The file is
// created by Open and each frame's lines are flushed as they are written, so
// a session that ends abruptly keeps what was played.

#include <cstdio>
#include <string>

#include "platform/core/math.h"

namespace engine {
class InputSystem;
}

namespace app {

class InputScriptWriter {
 public:
  InputScriptWriter() = default;
  ~InputScriptWriter();
  InputScriptWriter(const InputScriptWriter&) = delete;

  // False, with the reason in `error`, when the file cannot be created.
  bool Open(const std::string& path, std::string& error);
  // Records frame `frame`'s input state.
  void Capture(int frame, const engine::InputSystem& input);
  // False when a write failed.
  bool Close();

 private:
  void Line(int frame, const char* verb, engine::Vector2 p);

  std::FILE* _file = nullptr;
  bool _held = false;
  engine::Vector2 _last{0};
  bool _ok = true;
};

}  // namespace app
