#pragma once
// Translation of SDL events into InputSystem raw events, for the window
// backend. Mouse events SDL synthesises from touches (and touches it
// synthesises from the mouse) are skipped, so each contact counts once.

#include <SDL_events.h>

#include "platform/input/input_system.h"

namespace engine {

struct SdlWindowMetrics {
  int windowWidth = 1, windowHeight = 1;  // SDL window coordinates (points)
  int pixelWidth = 1, pixelHeight = 1;    // drawable size in pixels
};

// Queues the input carried by `event`; returns false when it carries none.
bool QueueSdlEvent(InputSystem& input, const SDL_Event& event, const SdlWindowMetrics& metrics);

// The engine key of an SDL key symbol; KeyCode::None for keys it does not know.
KeyCode KeyCodeFromSdl(SDL_Keycode key);

}  // namespace engine
