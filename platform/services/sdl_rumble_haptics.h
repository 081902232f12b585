#pragma once
// SdlRumbleHaptics: haptics on the desktop. At the first haptic it opens the
// first SDL haptic device that can rumble and plays each haptic as a rumble
// of the type's pattern; with no such device, and always in headless runs,
// each haptic becomes one line at the log's debug level, the trace level
// ("trace: Haptic: Success (no rumble device)"): written only while tracing
// is on (--trace), so a device-less run prints nothing per haptic. A failed
// rumble is noted the same way. Main thread only.

#include <array>

#include "platform/services/haptics.h"

struct _SDL_Haptic;

namespace engine {

class SdlRumbleHaptics : public HapticsBackend {
 public:
  struct Pattern {
    float strength;  // 0..1
    int duration;    // milliseconds
  };
  // Per HapticType, in enum order.
  std::array<Pattern, 3> patterns{{
      {0.6f, 120},  // Success, default 0.6 for 120 ms
      {1.0f, 300},  // Failure, default 1.0 for 300 ms
      {0.3f, 35},   // LightImpact, default 0.3 for 35 ms
  }};

  SdlRumbleHaptics() = default;
  ~SdlRumbleHaptics() override;
  SdlRumbleHaptics(const SdlRumbleHaptics&) = delete;

  void Play(HapticType type) override;
  bool hasDevice() const { return _device != nullptr; }

 private:
  void Open();

  bool _tried = false;
  bool _sdlHaptic = false;
  _SDL_Haptic* _device = nullptr;
};

}  // namespace engine
