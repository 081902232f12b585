#pragma once
// Haptics: the world's haptic feedback. Every haptic of the game goes
// through it, so its global switch (the player's vibration setting) silences
// them all: while it is off, calls reach no backend and leave no trace.
//
// The backend decides what a haptic does: SdlRumbleHaptics (the default)
// rumbles a device where one exists and writes a log line otherwise;
// RecordingHaptics keeps the calls for tests. Main thread only.

#include <memory>
#include <utility>

#include "platform/core/world.h"

namespace engine {

enum class HapticType { Success, Failure, LightImpact };

const char* HapticTypeName(HapticType type);

class HapticsBackend {
 public:
  virtual ~HapticsBackend() = default;
  virtual void Play(HapticType type) = 0;
};

class Haptics : public WorldService {
 public:
  explicit Haptics(World& world);
  ~Haptics() override;
  Haptics(const Haptics&) = delete;

  // The current world's haptics.
  static Haptics& Current();

  // The global switch; on by default.
  bool isActive() const { return _active; }
  void SetActive(bool active) { _active = active; }

  void Success() { Play(HapticType::Success); }
  void Failure() { Play(HapticType::Failure); }
  void LightImpact() { Play(HapticType::LightImpact); }
  void Play(HapticType type);

  // Replaces the backend with a new T built from `args`; returns it (it
  // lives as long as this service or until replaced again).
  template <class T, class... A>
  T& UseBackend(A&&... args) {
    auto backend = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *backend;
    _backend = std::move(backend);
    return ref;
  }
  HapticsBackend& backend() const { return *_backend; }

 private:
  std::unique_ptr<HapticsBackend> _backend;
  bool _active = true;
};

}  // namespace engine
