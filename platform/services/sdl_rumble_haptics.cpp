/*
 * Finds a rumble device at the first Play and keeps it open until the destructor, so later calls
 * only look up a pattern and start it.
 */
#include "platform/services/sdl_rumble_haptics.h"

#include <SDL.h>

#include <string>

#include "platform/core/application.h"
#include "platform/core/log.h"

namespace engine {

// The device is closed before the subsystem it came from is shut down.
SdlRumbleHaptics::~SdlRumbleHaptics() {
  if (_device) SDL_HapticClose(_device);
  if (_sdlHaptic) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlRumbleHaptics::Open() {
  // Set before any early return, so a failed search is not repeated at each haptic.
  _tried = true;
  if (Application::isHeadless()) return;
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
  _sdlHaptic = true;
  for (int i = 0; i < SDL_NumHaptics() && !_device; ++i) {
    SDL_Haptic* device = SDL_HapticOpen(i);
    if (!device) continue;
    if (SDL_HapticRumbleSupported(device) == SDL_TRUE && SDL_HapticRumbleInit(device) == 0) {
      _device = device;
    } else {
      SDL_HapticClose(device);
    }
  }
}

void SdlRumbleHaptics::Play(HapticType type) {
  if (!_tried) Open();
  // The enum value is the index, so `patterns` must follow HapticType's order.
  const Pattern& pattern = patterns[static_cast<int>(type)];
  if (!_device) {
    Debug::Trace("Haptic: ", HapticTypeName(type), " (no rumble device)");
    return;
  }
  if (SDL_HapticRumblePlay(_device, pattern.strength, static_cast<Uint32>(pattern.duration)) != 0)
    Debug::Trace("Haptic: ", HapticTypeName(type), " (rumble failed: ", SDL_GetError(), ")");
}

}  // namespace engine
