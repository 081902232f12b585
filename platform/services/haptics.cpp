/*
 * Passes haptic calls to the current backend while the switch is on, and drops them otherwise.
 */
#include "platform/services/haptics.h"

#include "platform/services/sdl_rumble_haptics.h"

namespace engine {

const char* HapticTypeName(HapticType type) {
  switch (type) {
    case HapticType::Success: return "Success";
    case HapticType::Failure: return "Failure";
    case HapticType::LightImpact: return "LightImpact";
  }
  return "Unknown";
}

// A backend is there from the start, so Play and backend() have one to use before any UseBackend
// call.
Haptics::Haptics(World&) : _backend(std::make_unique<SdlRumbleHaptics>()) {}

Haptics::~Haptics() = default;

Haptics& Haptics::Current() { return World::Current().GetService<Haptics>(); }

void Haptics::Play(HapticType type) {
  if (!_active) return;
  _backend->Play(type);
}

}  // namespace engine
