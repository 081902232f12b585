/*
 * Opens, drives and closes the process's one display, with or without a window. After Open, Attach
 * requests the services that PollEvents and Present later look up in the current world, and those
 * two run once per frame. Close undoes Open and also serves its failure path and the destructor.
 */
#include "platform/window/display.h"

#include <chrono>
#include <string>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/render/frame_presenter.h"
#include "platform/render/render_system.h"
#include "platform/window/event_pump.h"
#include "platform/window/quit_signals.h"
#include "platform/window/screenshot.h"

namespace engine {
namespace {

// Set only when Open succeeds, and cleared only by the display that set it.
bool g_displayOpen = false;

}  // namespace

Display::Display() = default;

Display::~Display() { Close(); }

bool Display::Open(const DisplayOptions& options) {
  // Reopening must close first, or this display's own flag would fail the next check. A refused
  // size therefore leaves it closed.
  if (_open) Close();
  if (g_displayOpen) {
    Debug::LogError("Display: another display is open; close it first");
    return false;
  }
  if (options.width <= 0 || options.height <= 0 || options.width > 16384 || options.height > 16384) {
    Debug::LogError("Display: window size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
                    " is not usable (1..16384 pixels each way)");
    return false;
  }
  _options = options;
  Application::SetHeadless(options.headless);
  Screen::SetSize(options.width, options.height);
  Screen::SetDpi(Screen::kDefaultDpi);
  Screen::SetSafeArea({});
  _pacing.Reset();

  _openTimes = {};
  // Headless without graphics makes neither window nor context.
  if (!options.headless || options.graphics) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    bool ok = _window.Open(options.title, options.width, options.height, options.headless);
    const Clock::time_point windowMade = Clock::now();
    ok = ok && _context.Create(_window.handle());
    _openTimes.window = std::chrono::duration<double>(windowMade - started).count();
    _openTimes.context = std::chrono::duration<double>(Clock::now() - windowMade).count();
    if (!ok) {
      // _open is still false here, so Close releases the window and context but leaves the quit
      // signals and the shared flag alone.
      Close();
      return false;
    }
    _window.UpdateScreen();
    if (!options.headless) _pacing.UpdateSwapInterval();
  }
  QuitSignals::Install();
  _open = true;
  g_displayOpen = true;
  _pacing.RestartClock();
  return true;
}

void Display::Close() {
  // The context was created from the window's handle, so it goes first.
  _context.Destroy();
  _window.Close();
  if (_open) {
    QuitSignals::Restore();
    g_displayOpen = false;
  }
  _open = false;
}

void Display::Attach(World& world) {
  world.GetService<InputSystem>();
  world.GetService<RenderSystem>();
}

void Display::PollEvents() {
  // Taken before the early return, so a run without a window can still be told to quit.
  if (QuitSignals::Take()) Application::Quit();
  if (!_window.videoStarted()) return;
  InputSystem* input = nullptr;
  if (!_options.headless && World::Exists()) input = World::Current().FindService<InputSystem>();
  PumpEvents(_window, input);
}

float Display::Present() {
  // Headless frames are paced but not shown, even when a context exists.
  if (_options.headless) return _pacing.Wait(true);
  if (_context.isCreated()) {
    const RenderSystem* rs = World::Exists() ? World::Current().FindService<RenderSystem>() : nullptr;
    int pw = 0, ph = 0;
    _window.PixelSize(pw, ph);
    PresentFrame(rs, pw, ph);
    _pacing.UpdateSwapInterval();
    _context.Swap();
  }
  return _pacing.Wait(false);
}

Image Display::ReadFrame() const { return ReadRenderedFrame(); }

bool Display::SaveScreenshot(const std::string& path) const {
  // Qualified because the member's name hides the free function.
  return engine::SaveScreenshot(path, _context.isCreated());
}

}  // namespace engine
