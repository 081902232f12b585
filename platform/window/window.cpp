/*
 * Starts SDL video, makes the window and reports its size and density to Screen. For a visible
 * window, Open checks the environment before touching SDL, then checks the driver SDL picked, and
 * only then creates the window with the attributes from GlContext. A failed Open may leave video
 * running; _videoStarted records that, so Close, which the next Open and the destructor call, can
 * undo it.
 */
#include "platform/window/window.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/window/gl_context.h"

namespace engine {
namespace {

// A variable set to an empty string counts as not set.
bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

bool IsInvisibleDriver(const char* driver) {
  return driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0 ||
                    SDL_strcasecmp(driver, "evdev") == 0);
}

constexpr const char* kHeadlessHint = "; run with --headless to play without a window";

}  // namespace

bool Window::Open(const std::string& title, int width, int height, bool hidden) {
  Close();
  _hidden = hidden;
  if (!hidden) {
    // SDL falls back to its invisible offscreen driver when no display server
    // answers; a windowed run must not silently become one.
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    if (IsInvisibleDriver(requested)) {
      Debug::LogError(std::string("Display: SDL_VIDEODRIVER=") + requested + " shows no window" + kHeadlessHint);
      return false;
    }
    // The environment is checked for X11, Wayland or no named driver; another named driver goes
    // straight to SDL, as it may work without a display server.
    const bool wantsServer = !requested || !*requested || SDL_strcasecmp(requested, "x11") == 0 ||
                             SDL_strcasecmp(requested, "wayland") == 0;
#ifdef __EMSCRIPTEN__
    const bool hasServer = true;  // the page's canvas
#else
    const bool hasServer = EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY");
#endif
    if (wantsServer && !hasServer) {
      Debug::LogError(
          std::string("Display: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)") +
          kHeadlessHint);
      return false;
    }
  }

  // SDL would otherwise install its own SIGINT and SIGTERM handlers during start-up; these signals
  // are left to QuitSignals.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Override priority beats an SDL_VIDEODRIVER set in the environment, which a plain hint would
  // not.
  if (hidden) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Debug::LogError(std::string("Display: cannot start SDL video: ") + SDL_GetError() + (hidden ? "" : kHeadlessHint));
    return false;
  }
  _videoStarted = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  // DISPLAY can be set while no server answers, so the driver SDL ended up with is checked too.
  if (!hidden && IsInvisibleDriver(driver)) {
    Debug::LogError(std::string("Display: no display to open a window on (SDL found only its ") +
                    (driver ? driver : "?") + " driver)" + kHeadlessHint);
    return false;
  }

  GlContext::RequestAttributes();
  Uint32 flags = SDL_WINDOW_OPENGL;
  flags |= hidden ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!_window) {
    Debug::LogError(std::string("Display: cannot create the window: ") + SDL_GetError());
    return false;
  }
  return true;
}

void Window::Close() {
  if (_window) {
    SDL_DestroyWindow(_window);
    _window = nullptr;
  }
  if (_videoStarted) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    _videoStarted = false;
    // The last SDL user also lets SDL drop what it keeps process-wide (its
    // D-Bus connection among others); other subsystems still in use keep it.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }
}

void Window::WindowSize(int& width, int& height) const {
  width = height = 0;
  if (_window) SDL_GetWindowSize(_window, &width, &height);
}

void Window::PixelSize(int& width, int& height) const {
  width = height = 0;
  if (_window) SDL_GL_GetDrawableSize(_window, &width, &height);
}

void Window::UpdateScreen() const {
  if (!_window) return;
  int pw = 0, ph = 0;
  PixelSize(pw, ph);
  // A zero width or height leaves Screen at its last size.
  if (pw > 0 && ph > 0) Screen::SetSize(pw, ph);
  float dpi = 0;
  const int displayIndex = SDL_GetWindowDisplayIndex(_window);
  // Example: 96 dpi with a 1080-pixel drawable across 540 window units gives 96 * 1080 / 540 =
  // 192.
  if (!_hidden && displayIndex >= 0 && SDL_GetDisplayDPI(displayIndex, &dpi, nullptr, nullptr) == 0 && dpi > 0) {
    int ww = 0, wh = 0;
    WindowSize(ww, wh);
    // SDL reports dots per inch of window coordinates; the screen counts pixels.
    Screen::SetDpi(ww > 0 && pw > 0 ? dpi * static_cast<float>(pw) / static_cast<float>(ww) : dpi);
  } else {
    Screen::SetDpi(Screen::kDefaultDpi);
  }
}

}  // namespace engine
