#pragma once
// RecordingHaptics: a haptics backend for tests; it keeps every haptic that
// reached it, in order, and does nothing else.

#include <algorithm>
#include <vector>

#include "platform/services/haptics.h"

namespace engine {

class RecordingHaptics : public HapticsBackend {
 public:
  void Play(HapticType type) override { played.push_back(type); }

  int Count(HapticType type) const { return static_cast<int>(std::count(played.begin(), played.end(), type)); }

  std::vector<HapticType> played;
};

}  // namespace engine
