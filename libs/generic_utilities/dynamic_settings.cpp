/*
 * Counts Update calls between StartTest and StopTest and divides them by the elapsed game time to
 * get an average frame rate. Initialize belongs first, since it sets the minimum and the duration
 * the test works with. The verdict goes into PlayerPrefs together with the minimum it was measured
 * against, and that pair decides whether StartTest does anything. With a positive duration Update
 * ends the test itself; otherwise StopTest has to be called.
 */
#include "libs/generic_utilities/dynamic_settings.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/services/player_prefs.h"

namespace Quorvel::Utility::GenericUtilities {

using engine::PlayerPrefs;

DynamicSettings::TestResult DynamicSettings::SavedTestResult() {
  return static_cast<TestResult>(PlayerPrefs::GetInt(kSavedTestResultKey, 0));
}
void DynamicSettings::SetSavedTestResult(TestResult result) {
  PlayerPrefs::SetInt(kSavedTestResultKey, static_cast<int>(result));
}
int DynamicSettings::SavedTestMinRequiredFPS() { return PlayerPrefs::GetInt(kSavedTestMinRequiredFPSKey, 0); }
void DynamicSettings::SetSavedTestMinRequiredFPS(int fps) { PlayerPrefs::SetInt(kSavedTestMinRequiredFPSKey, fps); }

// A verdict saved for a minimum of 30 does not count for 40, so changing the minimum makes the
// test run again.
bool DynamicSettings::IsTestNotRequired() const {
  return _minRequiredFPS == SavedTestMinRequiredFPS() && SavedTestResult() != TestResult::None;
}

void DynamicSettings::Initialize(int minRequiredFPS, float testDuration) {
  _minRequiredFPS = minRequiredFPS;
  _testDuration = testDuration;
  if (IsTestNotRequired()) OnTestFinished.Invoke(SavedTestResult() == TestResult::Passed);
}

void DynamicSettings::StartTest() {
  if (IsTestNotRequired()) return;
  _frameCountAvg = 0;
  _testStartTime = engine::Time::timeAsDouble();
  _isTestActive = true;
}

void DynamicSettings::Update() {
  if (!_isTestActive) return;
  ++_frameCountAvg;
  if (_testDuration > 0 && engine::Time::timeAsDouble() - _testStartTime >= _testDuration) StopTest();
}

void DynamicSettings::StopTest() {
  if (!_isTestActive) return;
  double elapsed = engine::Time::timeAsDouble() - _testStartTime;
  // A test stopped in the frame it started has no elapsed time: it measured nothing and fails.
  float average = elapsed > 0 ? static_cast<float>(_frameCountAvg / elapsed) : 0.0f;
  engine::Debug::Log("AverageFPS:" + std::to_string(static_cast<int>(average)));
  // Strictly greater: with a minimum of 40, 400 frames in 10 s average 40 and fail, while 401
  // pass.
  bool passed = average > static_cast<float>(_minRequiredFPS);
  // Both values are saved before the event, so a listener that reads them gets this test's
  // outcome.
  SetSavedTestResult(passed ? TestResult::Passed : TestResult::Failed);
  SetSavedTestMinRequiredFPS(_minRequiredFPS);
  OnTestFinished.Invoke(passed);
  _isTestActive = false;
}

}  // namespace Quorvel::Utility::GenericUtilities

#include "platform/reflect/type_builder.h"

namespace Quorvel::Utility::GenericUtilities {
QUORVEL_TYPE(DynamicSettings, "Quorvel.Utility.GenericUtilities.DynamicSettings") {
  type.Method("StartTest", &DynamicSettings::StartTest).Method("StopTest", &DynamicSettings::StopTest);
}
}  // namespace Quorvel::Utility::GenericUtilities
