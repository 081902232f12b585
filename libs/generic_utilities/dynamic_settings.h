#pragma once
// DynamicSettings: measures whether the device reaches a minimum frame rate
// and remembers the verdict across launches, so quality can be lowered on
// weak devices once and for all. A stored verdict for the same minimum is
// reported by Initialize and makes the test unnecessary.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/event.h"

namespace Quorvel::Utility::GenericUtilities {

class DynamicSettings : public engine::Component {
 public:
  enum class TestResult : std::int32_t { None = 0, Failed = 1, Passed = 2 };

  static constexpr const char* kSavedTestResultKey = "DynamicSettingsSavedTestResult";
  static constexpr const char* kSavedTestMinRequiredFPSKey = "DynamicSettingsSavedTestMinRequiredFPS";

  engine::Event<bool> OnTestFinished;  // testPassed

  bool IsTestActive() const { return _isTestActive; }
  int MinRequiredFPS() const { return _minRequiredFPS; }
  float TestDuration() const { return _testDuration; }  // seconds; 0: runs until StopTest
  bool IsSelfFinishedTest() const { return _testDuration > 0; }

  static TestResult SavedTestResult();
  static void SetSavedTestResult(TestResult result);
  static int SavedTestMinRequiredFPS();
  static void SetSavedTestMinRequiredFPS(int fps);
  bool IsTestNotRequired() const;

  // Stores both values; with a stored verdict for this minimum, raises
  // OnTestFinished at once (subscribe first).
  void Initialize(int minRequiredFPS = 40, float testDuration = 0);
  void StartTest();
  void StopTest();

  void Update() override;

 private:
  bool _isTestActive = false;
  int _minRequiredFPS = 40;
  float _testDuration = 0;
  double _testStartTime = 0;  // game time, seconds
  std::int32_t _frameCountAvg = 0;
};

}  // namespace Quorvel::Utility::GenericUtilities
