#pragma once
// PumpEvents: takes every pending SDL event. A closed window or SDL's quit
// event becomes Application::Quit(), a resized window or one moved to
// another screen updates Screen, and every event goes on to `input` (when
// given) through the input module's SDL seam (platform/input/sdl_input.h),
// with the window's sizes for touch and mouse coordinates.

namespace engine {

class InputSystem;
class Window;

void PumpEvents(const Window& window, InputSystem* input);

}  // namespace engine
