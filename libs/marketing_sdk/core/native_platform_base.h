#pragma once
// NativePlatformBase: one native feature set behind the NativeController
// (global namespace, as the platform classes look it up). Its routines run
// on the facade component (MonoHandler) and end with it.

#include "platform/core/component.h"

class NativePlatformBase {
 public:
  explicit NativePlatformBase(engine::Component& monoHandler) : _monoHandler(monoHandler) {}
  virtual ~NativePlatformBase() = default;
  NativePlatformBase(const NativePlatformBase&) = delete;

  engine::Component& MonoHandler() const { return _monoHandler; }
  // Asks the store to offer the rating card; returns at once, no result.
  virtual void ShowRateUsPopup() = 0;

 private:
  engine::Component& _monoHandler;
};
