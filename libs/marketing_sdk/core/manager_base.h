#pragma once
// ManagerBase: the common base of the SDK's managers. The facade creates
// each manager at its creation and initialises it on the schedule the
// manager sets in its constructor:
//   InitializeTime   when the wait starts: on the facade's first frame
//                    (SDKInitialize), once the internet check succeeded
//                    (InternetConnected) or once the consent result is known
//                    (ConsentResult)
//   InitializeDelay  then: > 0 seconds of game time; < 0 that many frames,
//                    rounded to the nearest integer (-1: the next frame,
//                    -0.4: no wait); about 0: no wait
// Managers run their timed work as routines or delayed calls on the facade
// component (MonoHandler), so it ends with the facade.

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"

namespace Quorvel::MarketingSDK::Core {

class Settings;

enum class ManagerInitializeTime : int { SDKInitialize = 0, InternetConnected = 1, ConsentResult = 2 };

// UTC time, in 100-ns ticks since 0001-01-01 (the stored first-session form).
using UtcTicks = std::int64_t;

class ManagerBase {
 public:
  ManagerBase(engine::Component& monoHandler, const Core::Settings& settings)
      : _monoHandler(monoHandler), _settings(settings) {}
  virtual ~ManagerBase() = default;
  ManagerBase(const ManagerBase&) = delete;

  ManagerInitializeTime InitializeTime = ManagerInitializeTime::SDKInitialize;
  float InitializeDelay = 0;  // see the header comment
  bool DataSharable = false;  // user data may be shared (the consent result)

  engine::Component& MonoHandler() const { return _monoHandler; }
  const Core::Settings& Settings() const { return _settings; }

  // `firstSessionTime`: UTC ticks of the first session.
  virtual void Initialize(bool dataSharable, bool isFirstSession, UtcTicks firstSessionTime) = 0;
  virtual void OnDataSharableChanged(bool dataSharable) = 0;
  virtual void OnApplicationPause(bool pause) {}
  // Raises OnShowUserMessage; the facade shows it in the info panel.
  virtual void ShowUserMessage(const std::string& message) { OnShowUserMessage.Invoke(message); }

  // Sets DataSharable, then calls OnDataSharableChanged.
  void DataSharableChanged(bool dataSharable) {
    DataSharable = dataSharable;
    OnDataSharableChanged(dataSharable);
  }

  engine::Event<std::string> OnShowUserMessage;

 private:
  engine::Component& _monoHandler;
  const Core::Settings& _settings;
};

}  // namespace Quorvel::MarketingSDK::Core
