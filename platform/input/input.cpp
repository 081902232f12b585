/*
 * Answers gameplay's input queries by forwarding them to the current world's InputSystem, looked
 * up again on each call, so no device state is kept here. Each query guards first: without a
 * system, or with a button or key out of range, it gives false or a zero value instead of reaching
 * the system. The axis query is built on the key query, and its only state is the set of unknown
 * names already reported.
 */
#include "platform/input/input.h"

#include <cassert>
#include <set>
#include <string>

#include "platform/core/log.h"

namespace engine {
namespace {

// InputSystem indexes a three-element array with this number, so the check must come before the
// cast to MouseButton.
bool ValidButton(int button) { return button >= 0 && button <= 2; }

}  // namespace

const InputSystem* Input::System() {
  return World::Exists() ? World::Current().FindService<InputSystem>() : nullptr;
}

int Input::touchCount() {
  const InputSystem* s = System();
  return s ? s->touchCount() : 0;
}

Touch Input::GetTouch(int index) {
  const InputSystem* s = System();
  const int count = s ? s->touchCount() : 0;
  assert(index >= 0 && index < count && "Input::GetTouch: index out of range; check Input::touchCount() first");
  // Where asserts are compiled out, this still keeps a bad index from the touch list. Without a
  // system count is 0, so every index returns here and `s` is not dereferenced.
  if (index < 0 || index >= count) return Touch{};
  return s->touch(index);
}

bool Input::GetMouseButton(int button) {
  const InputSystem* s = System();
  return s && ValidButton(button) && s->button(static_cast<MouseButton>(button));
}

bool Input::GetMouseButtonDown(int button) {
  const InputSystem* s = System();
  return s && ValidButton(button) && s->buttonDown(static_cast<MouseButton>(button));
}

bool Input::GetMouseButtonUp(int button) {
  const InputSystem* s = System();
  return s && ValidButton(button) && s->buttonUp(static_cast<MouseButton>(button));
}

Vector3 Input::mousePosition() {
  const InputSystem* s = System();
  if (!s) return Vector3(0);
  Vector2 p = s->mousePosition();
  return {p.x, p.y, 0};
}

bool Input::GetKey(KeyCode key) {
  const InputSystem* s = System();
  // Count is the size of the key array, so it must be refused before the lookup. None passes and
  // reads a slot that QueueKey never sets.
  return s && key < KeyCode::Count && s->key(key);
}

bool Input::GetKeyDown(KeyCode key) {
  const InputSystem* s = System();
  return s && key < KeyCode::Count && s->keyDown(key);
}

bool Input::GetKeyUp(KeyCode key) {
  const InputSystem* s = System();
  return s && key < KeyCode::Count && s->keyUp(key);
}

bool Input::anyKey() {
  const InputSystem* s = System();
  return s && s->anyKey();
}

bool Input::anyKeyDown() {
  const InputSystem* s = System();
  return s && s->anyKeyDown();
}

float Input::GetAxisRaw(std::string_view axisName) {
  // Two keys of one side count once: D and RightArrow together give 1, not 2. With both sides held
  // the result is 1 - 1 = 0.
  auto pair = [](KeyCode positive, KeyCode positiveAlt, KeyCode negative, KeyCode negativeAlt) {
    bool pos = GetKey(positive) || GetKey(positiveAlt);
    bool neg = GetKey(negative) || GetKey(negativeAlt);
    return static_cast<float>(pos) - static_cast<float>(neg);
  };
  if (axisName == "Horizontal") return pair(KeyCode::RightArrow, KeyCode::D, KeyCode::LeftArrow, KeyCode::A);
  if (axisName == "Vertical") return pair(KeyCode::UpArrow, KeyCode::W, KeyCode::DownArrow, KeyCode::S);
  // std::less<> lets find() compare the string_view directly, so a name already reported builds no
  // string.
  static std::set<std::string, std::less<>> reported;
  if (reported.find(axisName) == reported.end()) {
    reported.emplace(axisName);
    Debug::LogError("Input::GetAxisRaw: no input axis named '" + std::string(axisName) +
                    "' (axes: Horizontal, Vertical)");
  }
  return 0;
}

}  // namespace engine
