#pragma once
// Window: SDL's video subsystem and the one SDL window of the process, made
// for an OpenGL context (gl_context.h sets what the context needs before the
// window is made).
//
// A visible window refuses, naming --headless, when there is no display to
// show it on rather than running invisibly on SDL's offscreen driver. A
// hidden window (headless runs with graphics) always uses the offscreen
// driver, so no X server is needed.

#include <string>

struct SDL_Window;

namespace engine {

class Window {
 public:
  Window() = default;
  ~Window() { Close(); }
  Window(const Window&) = delete;

  // Starts SDL video and makes the window; false with one error line.
  bool Open(const std::string& title, int width, int height, bool hidden);
  // Destroys the window and stops SDL video (and SDL itself when nothing
  // else of it is in use).
  void Close();

  bool isOpen() const { return _window != nullptr; }
  bool videoStarted() const { return _videoStarted; }
  SDL_Window* handle() const { return _window; }

  // Sizes in window coordinates and in pixels of the drawable (they differ on
  // high-density screens); 0 without a window.
  void WindowSize(int& width, int& height) const;
  void PixelSize(int& width, int& height) const;

  // Screen::width()/height() from the drawable, Screen::dpi() from the
  // platform's density (Screen::kDefaultDpi where it reports none or for a
  // hidden window).
  void UpdateScreen() const;

 private:
  SDL_Window* _window = nullptr;
  bool _videoStarted = false;
  bool _hidden = false;
};

}  // namespace engine
