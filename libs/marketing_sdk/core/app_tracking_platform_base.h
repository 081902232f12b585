#pragma once
// AppTrackingPlatformBase: one install-attribution platform behind the
// AppTrackingManager, chosen by full type name
// (Settings::AppTrackingPlatformTypeName). Calls arrive on the main thread;
// a platform answers ShowATTDialogOrGetStatus's callback on the main thread,
// at once or later.

#include <functional>
#include <string>

#include "platform/core/component.h"

namespace Quorvel::MarketingSDK::Core {

class Settings;

// The operating system's app-tracking permission.
enum class ATTStatus : int { NotAvailable = -1, NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };
const char* ATTStatusName(ATTStatus status);

class AppTrackingPlatformBase {
 public:
  AppTrackingPlatformBase(engine::Component& monoHandler, const Core::Settings& settings)
      : _monoHandler(monoHandler), _settings(settings) {}
  virtual ~AppTrackingPlatformBase() = default;
  AppTrackingPlatformBase(const AppTrackingPlatformBase&) = delete;

  virtual void Initialize(bool dataSharable) = 0;
  virtual void DataSharableChanged(bool dataSharable) = 0;
  // `eventKey`: the attribution event token from the settings (may be empty).
  virtual void TrackEvent(const std::string& eventKey) = 0;
  // 0 to 63.
  virtual void UpdateConversionValue(int conversionValue) = 0;
  virtual void ShowATTDialogOrGetStatus(std::function<void(ATTStatus)> callback) = 0;
  virtual ATTStatus GetATTStatus() = 0;

  bool IsInitialized() const { return _isInitialized; }
  engine::Component& MonoHandler() const { return _monoHandler; }
  const Core::Settings& Settings() const { return _settings; }

 protected:
  void SetInitialized(bool value) { _isInitialized = value; }

 private:
  engine::Component& _monoHandler;
  const Core::Settings& _settings;
  bool _isInitialized = false;
};

}  // namespace Quorvel::MarketingSDK::Core
