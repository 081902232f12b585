/*
 * Drains SDL's event queue in one call, turning quit and window-close events into
 * Application::Quit() and passing everything but SDL_QUIT on to the input queue with the current
 * window sizes.
 */
#include "platform/window/event_pump.h"

#include <SDL.h>

#include "platform/core/application.h"
#include "platform/input/sdl_input.h"
#include "platform/window/window.h"

namespace engine {
namespace {

SdlWindowMetrics MetricsOf(const Window& window) {
  SdlWindowMetrics metrics;
  window.WindowSize(metrics.windowWidth, metrics.windowHeight);
  window.PixelSize(metrics.pixelWidth, metrics.pixelHeight);
  return metrics;
}

}  // namespace

void PumpEvents(const Window& window, InputSystem* input) {
  SdlWindowMetrics metrics = MetricsOf(window);
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) {
      Application::Quit();
      continue;
    }
    if (event.type == SDL_WINDOWEVENT) {
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) Application::Quit();
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
        window.UpdateScreen();
        // Input events later in the same drain are then queued with the new sizes rather than
        // those read before the loop.
        metrics = MetricsOf(window);
      }
    }
    if (input) QueueSdlEvent(*input, event, metrics);
  }
}

}  // namespace engine
