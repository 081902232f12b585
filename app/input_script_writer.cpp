/*
 * Turns per-frame input state into lines of a text script. Open creates the file and must succeed
 * before Capture writes anything; Capture compares the pointer with the previous frame's position,
 * and Close reports whether a write failed. A failure is remembered in _ok rather than stopping
 * the session.
 */
#include "app/input_script_writer.h"

#include <charconv>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "platform/input/input_system.h"
#include "platform/input/key_code.h"

namespace app {
namespace {

std::string Number(float v) {
  char text[32];
#ifdef __EMSCRIPTEN__
  // The web's C++ library has no floating-point to_chars: the shortest %g
  // text that reads back as the same float.
  for (int digits = 1; digits <= 9; ++digits) {
    // 270.5 gives "3e+02", "2.7e+02" and "270" before four digits read back equal. Nine
    // significant digits are enough for any finite float, so the loop ends with an exact text.
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(v));
    if (std::strtof(text, nullptr) == v) break;
  }
  return text;
#else
  auto [end, ec] = std::to_chars(text, text + sizeof text, v);
  return ec == std::errc() ? std::string(text, end) : std::string("0");
#endif
}

}  // namespace

InputScriptWriter::~InputScriptWriter() { Close(); }

bool InputScriptWriter::Open(const std::string& path, std::string& error) {
  _file = std::fopen(path.c_str(), "w");
  if (!_file) {
    error = "cannot write the input script '" + path + "': " + std::strerror(errno);
    return false;
  }
  std::fputs("# input script written by quorvel-game --save-input; replay with --input-script\n", _file);
  return true;
}

void InputScriptWriter::Line(int frame, const char* verb, engine::Vector2 p) {
  if (std::fprintf(_file, "%d %s %s %s\n", frame, verb, Number(p.x).c_str(), Number(p.y).c_str()) < 0) _ok = false;
}

void InputScriptWriter::Capture(int frame, const engine::InputSystem& input) {
  if (!_file) return;
  const engine::Vector2 p = input.mousePosition();
  // The down line already carries the position, so a press writes no move in its own frame. A
  // press and release within one frame write both down and up.
  if (input.buttonDown(engine::MouseButton::Primary)) {
    Line(frame, "down", p);
    _held = true;
  } else if (_held && input.button(engine::MouseButton::Primary) && p != _last) {
    Line(frame, "move", p);
  }
  if (input.buttonUp(engine::MouseButton::Primary)) {
    Line(frame, "up", p);
    _held = false;
  }
  // Updated while nothing is held too, so a move is always judged against the frame just before.
  _last = p;
  for (int k = 1; k < engine::kKeyCodeCount; ++k) {
    const auto key = static_cast<engine::KeyCode>(k);
    const char* verb = input.keyDown(key) ? "keydown" : input.keyUp(key) ? "keyup" : nullptr;
    if (verb && std::fprintf(_file, "%d %s %s\n", frame, verb, std::string(engine::KeyCodeName(key)).c_str()) < 0)
      _ok = false;
  }
  std::fflush(_file);
}

bool InputScriptWriter::Close() {
  // A repeated call, such as the destructor's after an explicit Close, returns the earlier result
  // and does not close the file twice.
  if (!_file) return _ok;
  // fclose writes out what is still buffered, so its failure counts as a failed write.
  if (std::fclose(_file) != 0) _ok = false;
  _file = nullptr;
  return _ok;
}

}  // namespace app
