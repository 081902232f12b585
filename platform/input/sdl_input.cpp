/*
 * Turns SDL window events into calls on an InputSystem. QueueSdlEvent picks the branch by event
 * type, converts positions to drawable pixels measured from the bottom-left, maps buttons and keys
 * to engine values, and queues the result. Mouse and finger positions take separate conversions
 * because SDL gives them in different units. The code keeps no state, so the caller supplies the
 * current window metrics with each event.
 */
#include "platform/input/sdl_input.h"

namespace engine {
namespace {

// Centre of the window point (x, y) (origin top-left) in pixels with the
// origin at the bottom-left.
Vector2 MousePixels(int x, int y, const SdlWindowMetrics& m) {
  // A window side of 0 is replaced by 1, so the division is defined whatever metrics come in.
  float sx = static_cast<float>(m.pixelWidth) / static_cast<float>(m.windowWidth > 0 ? m.windowWidth : 1);
  float sy = static_cast<float>(m.pixelHeight) / static_cast<float>(m.windowHeight > 0 ? m.windowHeight : 1);
  // The half point is added before scaling, and y is flipped last. With 100 points shown on 200
  // pixels, y = 0 gives 200 - 0.5 * 2 = 199 and y = 99 gives 1.
  return {(static_cast<float>(x) + 0.5f) * sx, static_cast<float>(m.pixelHeight) - (static_cast<float>(y) + 0.5f) * sy};
}

// SDL reports fingers as fractions of the window from 0 to 1, so only the pixel size matters here.
// On a drawable 800 pixels high, y = 0.25 from the top becomes 600 from the bottom.
Vector2 FingerPixels(float x, float y, const SdlWindowMetrics& m) {
  return {x * static_cast<float>(m.pixelWidth), (1.0f - y) * static_cast<float>(m.pixelHeight)};
}

std::int64_t FingerSource(const SDL_TouchFingerEvent& f) {
  // Device and finger together; never the mouse's source id.
  std::int64_t source = (static_cast<std::int64_t>(f.touchId) << 24) ^ static_cast<std::int64_t>(f.fingerId);
  // The id depends on nothing but the device and finger, so the down, move and up events of one
  // contact agree on it.
  return source == InputSystem::kMouseSource ? source - 1 : source;
}

}  // namespace

KeyCode KeyCodeFromSdl(SDL_Keycode key) {
  // Letters, digits and F1 to F12 are mapped by offset, so KeyCode must keep each of these runs
  // contiguous and in SDL's order: SDLK_c is A + 2.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
  switch (key) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_MINUS: return KeyCode::Minus;
    case SDLK_EQUALS: return KeyCode::Equals;
    case SDLK_COMMA: return KeyCode::Comma;
    case SDLK_PERIOD: return KeyCode::Period;
    case SDLK_SLASH: return KeyCode::Slash;
    case SDLK_BACKQUOTE: return KeyCode::BackQuote;
    default: return KeyCode::None;
  }
}

bool QueueSdlEvent(InputSystem& input, const SDL_Event& event, const SdlWindowMetrics& m) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
      input.QueueMouseMove(MousePixels(event.motion.x, event.motion.y, m));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID) return false;
      MouseButton button;
      switch (event.button.button) {
        case SDL_BUTTON_LEFT: button = MouseButton::Primary; break;
        case SDL_BUTTON_RIGHT: button = MouseButton::Secondary; break;
        case SDL_BUTTON_MIDDLE: button = MouseButton::Middle; break;
        // Further buttons, such as the side buttons, have no MouseButton here and are reported as
        // not handled.
        default: return false;
      }
      input.QueueMouseButton(button, event.type == SDL_MOUSEBUTTONDOWN,
                             MousePixels(event.button.x, event.button.y, m));
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
      std::int64_t source = FingerSource(event.tfinger);
      Vector2 p = FingerPixels(event.tfinger.x, event.tfinger.y, m);
      if (event.type == SDL_FINGERDOWN)
        input.QueuePointerDown(source, p);
      else if (event.type == SDL_FINGERMOTION)
        input.QueuePointerMove(source, p);
      else
        input.QueuePointerUp(source, p);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      KeyCode key = KeyCodeFromSdl(event.key.keysym.sym);
      if (key == KeyCode::None) return false;
      // The repeat flag is not looked at, so the key-downs SDL sends while a key is held are
      // queued too.
      input.QueueKey(key, event.type == SDL_KEYDOWN);
      return true;
    }
    case SDL_WINDOWEVENT:
      // Releases may go to another window once focus is lost, so input still held is cancelled
      // instead of waiting for them.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST || event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        input.QueueCancelAll();
        return true;
      }
      return false;
    default: return false;
  }
}

}  // namespace engine
