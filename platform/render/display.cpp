/*
 * Owns the SDL window and OpenGL context and connects them to the engine's input, screen size and
 * finished frames. Open() applies the options, creates what they call for and then claims the
 * process-wide signal handlers; a failure at any step runs through Close(), which undoes just the
 * parts that exist. In the main loop, PollEvents() turns signals and SDL events into quit
 * requests, size updates and input, and Present() copies the render system's frame to the window
 * and then waits for the frame pace. File-level flags hold the process to one open display at a
 * time.
 */
#include "platform/render/display.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/input/sdl_input.h"
#include "platform/render/graphics_device.h"
#include "platform/render/render_system.h"

namespace engine {
namespace {

// The type the language lets a signal handler write. It carries the request from OnQuitSignal() to
// PollEvents().
volatile std::sig_atomic_t g_quitSignal = 0;
struct sigaction g_previousInt {};
struct sigaction g_previousTerm {};
bool g_handlersInstalled = false;
bool g_displayOpen = false;

// Sets a flag and nothing more, since a signal can interrupt any call midway; PollEvents() does
// the quitting later, on the normal path.
void OnQuitSignal(int) { g_quitSignal = 1; }

void InstallSignalHandlers() {
  // A second installation would save OnQuitSignal itself as the previous handler, and the real one
  // could no longer be restored.
  if (g_handlersInstalled) return;
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // A second signal, while the first one's quit is under way, ends the
  // program the default way.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, &g_previousInt);
  sigaction(SIGTERM, &action, &g_previousTerm);
  g_handlersInstalled = true;
  g_quitSignal = 0;
}

void RestoreSignalHandlers() {
  if (!g_handlersInstalled) return;
  sigaction(SIGINT, &g_previousInt, nullptr);
  sigaction(SIGTERM, &g_previousTerm, nullptr);
  g_handlersInstalled = false;
}

// A variable that is set but empty counts as not set.
bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

bool IsInvisibleDriver(const char* driver) {
  return driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0 ||
                    SDL_strcasecmp(driver, "evdev") == 0);
}

// Starts with a semicolon because it is appended to error messages that a headless run would
// avoid.
constexpr const char* kHeadlessHint = "; run with --headless to play without a window";

}  // namespace

Display::Display() = default;

Display::~Display() { Close(); }

bool Display::Open(const DisplayOptions& options) {
  // Reopening the same object closes it first, so the flag tested next can only belong to another
  // Display.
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
  // These values hold as they are when no window is made; otherwise UpdateScreen() replaces the
  // size with the drawable's real one.
  Application::SetHeadless(options.headless);
  Screen::SetSize(options.width, options.height);
  Screen::SetDpi(Screen::kDefaultDpi);
  Screen::SetSafeArea({});

  bool ok = true;
  // Headless without graphics takes neither branch: SDL is never started and opening succeeds.
  if (!options.headless)
    ok = OpenWindowed();
  else if (options.graphics)
    ok = OpenGraphics(true);
  if (!ok) {
    // _open is still false here, so Close() frees the SDL objects but leaves the signal handlers
    // and the global flag alone.
    Close();
    return false;
  }
  InstallSignalHandlers();
  _open = true;
  g_displayOpen = true;
  // A fresh limiter carries no timing over from an earlier run.
  _limiter = FrameLimiter();
  return true;
}

bool Display::OpenWindowed() {
  // SDL falls back to its invisible offscreen driver when no display server
  // answers; a windowed run must not silently become one.
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  if (IsInvisibleDriver(requested)) {
    Debug::LogError(std::string("Display: SDL_VIDEODRIVER=") + requested + " shows no window" + kHeadlessHint);
    return false;
  }
  // A driver named explicitly, other than x11 or wayland, may work without a display server
  // (kmsdrm, for one), so the environment check is skipped for it.
  const bool wantsServer = !requested || !*requested || SDL_strcasecmp(requested, "x11") == 0 ||
                           SDL_strcasecmp(requested, "wayland") == 0;
  if (wantsServer && !EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY")) {
    Debug::LogError(std::string("Display: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)") +
                    kHeadlessHint);
    return false;
  }
  return OpenGraphics(false);
}

// On failure it returns with whatever was created so far still in the members; the caller, Open(),
// cleans up through Close().
bool Display::OpenGraphics(bool headless) {
  // Has to precede the SDL start, or SDL would install its own SIGINT and SIGTERM handlers.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The override priority is needed to win over an SDL_VIDEODRIVER set in the environment.
  if (headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Debug::LogError(std::string("Display: cannot start SDL video: ") + SDL_GetError() +
                    (headless ? "" : kHeadlessHint));
    return false;
  }
  // Recorded at once, so that Close() balances this start even if a later step fails.
  _videoInitialized = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  // Checks SDL's actual choice, as the earlier test of the environment cannot foresee a fallback.
  if (!headless && IsInvisibleDriver(driver)) {
    Debug::LogError(std::string("Display: no display to open a window on (SDL found only its ") +
                    (driver ? driver : "?") + " driver)" + kHeadlessHint);
    return false;
  }

  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The window's own buffer just receives a finished colour image in Present(), so it needs no
  // depth, stencil or multisampling.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

  Uint32 flags = SDL_WINDOW_OPENGL;
  flags |= headless ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  _window = SDL_CreateWindow(_options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, _options.width,
                             _options.height, flags);
  if (!_window) {
    Debug::LogError(std::string("Display: cannot create the window: ") + SDL_GetError());
    return false;
  }
  _context = SDL_GL_CreateContext(_window);
  if (!_context) {
    Debug::LogError(std::string("Display: no OpenGL 3.3 core context: ") + SDL_GetError());
    return false;
  }
  SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context));
  // The version is coded as major * 10 + minor, so 3.3 is 33. The query needs a current context,
  // hence its place after SDL_GL_MakeCurrent.
  if (epoxy_gl_version() < 33) {
    Debug::LogError("Display: the OpenGL driver offers version " + std::to_string(epoxy_gl_version() / 10) + "." +
                    std::to_string(epoxy_gl_version() % 10) + ", 3.3 is needed");
    return false;
  }
  GraphicsDevice::ContextCreated();
  UpdateScreen();
  UpdateSwapInterval();
  return true;
}

// Takes things down in reverse order of creation and resets each member, so it can be called
// repeatedly or after a partly failed Open().
void Display::Close() {
  if (_context) {
    // The device is told while the context still exists.
    GraphicsDevice::ContextDestroyed();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    _context = nullptr;
  }
  if (_window) {
    SDL_DestroyWindow(_window);
    _window = nullptr;
  }
  if (_videoInitialized) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    _videoInitialized = false;
    // The last SDL user also lets SDL drop what it keeps process-wide (its
    // D-Bus connection among others); other subsystems still in use keep it.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }
  if (_open) {
    // Done only by a display that opened fully; a failed Open() must not release the flag or
    // handlers of another one.
    RestoreSignalHandlers();
    g_displayOpen = false;
  }
  _open = false;
  // Matches neither 0 nor 1, so the next context is sure to have its interval set.
  _swapInterval = -2;
}

// Asks for both services up front, because PollEvents() and Present() merely look them up: without
// them, input is dropped and the window stays black.
void Display::Attach(World& world) {
  world.GetService<InputSystem>();
  world.GetService<RenderSystem>();
}

void Display::UpdateScreen() {
  if (!_window) return;
  int pw = 0, ph = 0;
  SDL_GL_GetDrawableSize(_window, &pw, &ph);
  // A drawable of zero size leaves the last usable screen size in place.
  if (pw > 0 && ph > 0) Screen::SetSize(pw, ph);
  float dpi = 0;
  int displayIndex = SDL_GetWindowDisplayIndex(_window);
  if (!_options.headless && displayIndex >= 0 && SDL_GetDisplayDPI(displayIndex, &dpi, nullptr, nullptr) == 0 &&
      dpi > 0) {
    // On a high-density display, a window 1280 units wide with 2560 pixels turns 96 dpi into 192.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(_window, &ww, &wh);
    // SDL reports dots per inch of window coordinates; the screen counts pixels.
    Screen::SetDpi(ww > 0 && pw > 0 ? dpi * static_cast<float>(pw) / static_cast<float>(ww) : dpi);
  } else {
    Screen::SetDpi(Screen::kDefaultDpi);
  }
}

void Display::UpdateSwapInterval() {
  if (!_context || _options.headless) return;
  // Without a target the display's refresh paces the loop; with one the
  // frame limiter does.
  int wanted = Application::targetFrameRate() > 0 ? 0 : 1;
  if (wanted == _swapInterval) return;
  // An interval of -1 asks for adaptive sync, where a late frame is shown at once instead of
  // waiting for the next refresh. If the driver refuses it, plain sync follows below.
  if (wanted == 1 && SDL_GL_SetSwapInterval(-1) == 0) {
    _swapInterval = 1;
    return;
  }
  SDL_GL_SetSwapInterval(wanted);
  // Stored whatever the driver answered, so a refusal is not retried every frame.
  _swapInterval = wanted;
}

void Display::PollEvents() {
  // Comes before the early return so that signals also end a run without SDL video.
  if (g_quitSignal) {
    g_quitSignal = 0;
    Application::Quit();
  }
  if (!_videoInitialized) return;
  InputSystem* input = nullptr;
  if (!_options.headless && World::Exists()) input = World::Current().FindService<InputSystem>();
  SdlWindowMetrics metrics;
  if (_window) {
    SDL_GetWindowSize(_window, &metrics.windowWidth, &metrics.windowHeight);
    SDL_GL_GetDrawableSize(_window, &metrics.pixelWidth, &metrics.pixelHeight);
  }
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) {
      Application::Quit();
      continue;
    }
    if (event.type == SDL_WINDOWEVENT) {
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) Application::Quit();
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
        // The metrics are refreshed inside the loop, so later events of the same batch are
        // converted with the new size.
        UpdateScreen();
        SDL_GetWindowSize(_window, &metrics.windowWidth, &metrics.windowHeight);
        SDL_GL_GetDrawableSize(_window, &metrics.pixelWidth, &metrics.pixelHeight);
      }
    }
    if (input) QueueSdlEvent(*input, event, metrics);
  }
}

float Display::Present() {
  // Headless frames are not shown, and the target frame rate is not applied; ReadFrame() can still
  // fetch the image.
  if (_options.headless) return _limiter.Wait(0);
  if (_context) {
    const RenderSystem* rs = World::Exists() ? World::Current().FindService<RenderSystem>() : nullptr;
    int pw = 0, ph = 0;
    SDL_GL_GetDrawableSize(_window, &pw, &ph);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, pw, ph);
    if (rs && rs->hasFrame()) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, rs->frameFramebuffer());
      // Scales when the frame and window sizes differ, as can happen around a resize.
      glBlitFramebuffer(0, 0, rs->frameWidth(), rs->frameHeight(), 0, 0, pw, ph, GL_COLOR_BUFFER_BIT, GL_LINEAR);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    } else {
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    // Set before the swap, so a changed target frame rate affects this very frame.
    UpdateSwapInterval();
    SDL_GL_SwapWindow(_window);
  }
  return _limiter.Wait(Application::targetFrameRate());
}

Image Display::ReadFrame() const {
  const RenderSystem* rs = World::Exists() ? World::Current().FindService<RenderSystem>() : nullptr;
  return rs ? rs->ReadFrame() : Image{};
}

bool Display::SaveScreenshot(const std::string& path) const {
  // Needs a context, not a visible window: the pixels come from the render system, so headless
  // runs with graphics can save images too.
  if (!_context) {
    Debug::LogError("Screenshot '" + path + "': no frames are rendered without graphics");
    return false;
  }
  Image image = ReadFrame();
  if (image.empty()) {
    Debug::LogError("Screenshot '" + path + "': no frame has been rendered yet");
    return false;
  }
  return image.WritePng(path);
}

}  // namespace engine
