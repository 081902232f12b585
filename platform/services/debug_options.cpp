/*
 * Builds debug options and passes reads and edits on to the game's functions. A factory makes an
 * option of one kind and fills in the functions of that kind; the others stay empty, which is why
 * the accessors assert the kind before calling. No current value is stored, so a read gives what
 * the getter returns at that moment.
 */
#include "platform/services/debug_options.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

namespace engine {

DebugOption DebugOption::Slider(std::string name, float min, float max, std::function<float()> get,
                                std::function<void(float)> set) {
  assert(min <= max && "DebugOption::Slider: min must not exceed max");
  assert(get && set && "DebugOption::Slider: give both a getter and a setter");
  DebugOption option(DebugOptionKind::Slider, std::move(name));
  option._min = min;
  option._max = max;
  option._getFloat = std::move(get);
  option._setFloat = std::move(set);
  return option;
}

DebugOption DebugOption::Toggle(std::string name, std::function<bool()> get, std::function<void(bool)> set) {
  assert(get && set && "DebugOption::Toggle: give both a getter and a setter");
  DebugOption option(DebugOptionKind::Toggle, std::move(name));
  option._getBool = std::move(get);
  option._setBool = std::move(set);
  return option;
}

DebugOption DebugOption::Button(std::string name, std::function<void()> press) {
  assert(press && "DebugOption::Button: give the action to run");
  DebugOption option(DebugOptionKind::Button, std::move(name));
  option._press = std::move(press);
  return option;
}

float DebugOption::GetFloat() const {
  assert(_kind == DebugOptionKind::Slider && "DebugOption::GetFloat: only sliders hold a float");
  return _getFloat();
}

void DebugOption::SetFloat(float value) const {
  assert(_kind == DebugOptionKind::Slider && "DebugOption::SetFloat: only sliders hold a float");
  // The range comes from Slider, whose assert on min and max also meets std::clamp's own
  // precondition. With a range of 0 to 1, a value of 1.5 reaches the setter as 1.
  _setFloat(std::clamp(value, _min, _max));
}

bool DebugOption::GetBool() const {
  assert(_kind == DebugOptionKind::Toggle && "DebugOption::GetBool: only toggles hold a bool");
  return _getBool();
}

void DebugOption::SetBool(bool value) const {
  assert(_kind == DebugOptionKind::Toggle && "DebugOption::SetBool: only toggles hold a bool");
  _setBool(value);
}

void DebugOption::Press() const {
  assert(_kind == DebugOptionKind::Button && "DebugOption::Press: only buttons can be pressed");
  _press();
}

std::string DebugOption::ValueText() const {
  switch (_kind) {
    case DebugOptionKind::Slider: {
      char text[32];
      // snprintf keeps at most 31 characters and the terminator, so a huge value is cut short
      // instead of overrunning the buffer.
      std::snprintf(text, sizeof text, "%.2f", _getFloat());
      return text;
    }
    case DebugOptionKind::Toggle: return _getBool() ? "on" : "off";
    case DebugOptionKind::Button: return "";
  }
  return "";
}

const DebugOption* DebugOptionsContainer::Find(std::string_view name) const {
  // The result points into the vector, so a later Add may move the options and leave it dangling.
  for (const DebugOption& option : _options)
    if (option.name() == name) return &option;
  return nullptr;
}

DebugOptionsContainer& DebugOptionsContainer::Add(DebugOption option) {
  // Find returns the first match, so a second option of the same name could not be reached through
  // it.
  assert(!Find(option.name()) && "DebugOptionsContainer::Add: an option of that name is already there");
  _options.push_back(std::move(option));
  return *this;
}

}  // namespace engine
