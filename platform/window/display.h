#pragma once
// Display: the program's window (or its headless stand-in), its OpenGL
// context and the platform side of the main loop: window and input events,
// quitting on window close or SIGINT/SIGTERM, presenting frames at
// Application::targetFrameRate, and screenshots.
//
// Windowed: an SDL window (540x960 by default, resizable) with an OpenGL
// 3.3 core context. Opening refuses, naming --headless, when there is no
// display to show it on rather than running invisibly on SDL's offscreen
// driver. Headless: no window and no input devices; with `graphics` a GL
// context on SDL's offscreen driver (Mesa, no X server) renders frames for
// screenshots; without it neither SDL video nor GL is touched.
//
// Typical main loop:
//   Display display;
//   if (!display.Open(options)) return 1;     // the reason is logged
//   World world;
//   display.Attach(world);
//   while (!Application::quitRequested()) {
//     display.PollEvents();
//     world.Step(headless ? fixedDelta : frameTime);
//     frameTime = display.Present();
//   }
//   display.SaveScreenshot(path);             // before the world goes
//
// Screen::width()/height() follow the window's drawable size, Screen::dpi()
// the platform's density (Screen::kDefaultDpi where it reports none) and
// Screen::safeArea() is the full screen. One Display at a time; main thread
// only.
//
// Display puts together the parts of this module: Window (SDL window),
// GlContext (its GL context), PumpEvents (events to input and Screen),
// FramePacing (vsync and the frame limiter), QuitSignals and the screenshot
// read-back. It makes no GL call: the frame reaches the window through
// render's PresentFrame, and screenshots are read by RenderSystem::ReadFrame.

#include <memory>
#include <string>

#include "platform/render/image.h"
#include "platform/window/frame_pacing.h"
#include "platform/window/gl_context.h"
#include "platform/window/window.h"

namespace engine {

class World;

struct DisplayOptions {
  bool headless = false;
  // Headless only: make a GL context so frames are rendered (for
  // screenshots). Windowed runs always have one.
  bool graphics = true;
  int width = 540;   // pixels
  int height = 960;  // pixels
  std::string title = "Quorvel";
};

class Display {
 public:
  Display();
  ~Display();
  Display(const Display&) = delete;

  // Opens the window or headless stand-in, sets Screen and installs the
  // SIGINT/SIGTERM handlers. False, with one error line saying why, when it
  // cannot (no display for a window, no GL 3.3 context, bad size).
  bool Open(const DisplayOptions& options);
  void Close();

  bool isOpen() const { return _open; }
  bool isHeadless() const { return _options.headless; }
  bool hasGraphics() const { return _context.isCreated(); }

  // Creates the world's InputSystem and RenderSystem so both take part in
  // its frames.
  void Attach(World& world);

  // Takes the pending window and input events: input goes to the current
  // world's InputSystem (windowed only), window resizes to Screen, and a
  // closed window or a received SIGINT/SIGTERM to Application::Quit().
  void PollEvents();

  // Shows the frame just rendered (windowed), then waits as
  // Application::targetFrameRate asks (windowed; -1 follows the display's
  // refresh). Returns the real seconds since the previous Present (or Open).
  // Headless runs return at once.
  float Present();

  // The current world's last rendered frame, and that frame as a PNG file.
  // False with one error line when there is no frame (no GL context, nothing
  // rendered yet) or the file cannot be written.
  Image ReadFrame() const;
  bool SaveScreenshot(const std::string& path) const;

  // Real seconds the last Open spent starting SDL video and making the
  // window, and making the GL context (0 for what it did not make); for
  // start-up timing lines.
  struct OpenTimes {
    double window = 0;
    double context = 0;
  };
  const OpenTimes& openTimes() const { return _openTimes; }

 private:
  DisplayOptions _options;
  OpenTimes _openTimes;
  bool _open = false;
  Window _window;
  GlContext _context;
  FramePacing _pacing;
};

}  // namespace engine
