/*
 * Reads the current World's clock, so these calls need a World, except realtimeSinceStartup.
 * Inside a fixed step, time and deltaTime switch to the fixed values, which lets the same game
 * code run in either kind of update.
 */
#include "platform/core/time.h"

#include <chrono>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {
namespace {
// Taken during static initialisation, before any World is asked for.
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();
World::Clock& C() { return World::Current().clock; }
}  // namespace

// The clock is narrowed to float here: past 131072 seconds neighbouring values are 1/64 s apart.
float Time::time() { return static_cast<float>(C().inFixedStep ? C().fixedTime : C().time); }
double Time::timeAsDouble() { return C().inFixedStep ? C().fixedTime : C().time; }
float Time::unscaledTime() { return static_cast<float>(C().unscaledTime); }
float Time::deltaTime() { return C().inFixedStep ? C().fixedDeltaTime : C().deltaTime; }
float Time::unscaledDeltaTime() { return C().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return C().fixedDeltaTime; }
float Time::fixedTime() { return static_cast<float>(C().fixedTime); }
float Time::timeScale() { return C().timeScale; }
void Time::SetTimeScale(float scale) {
  if (scale < 0) {
    Debug::LogWarning("Time.timeScale cannot be negative; using 0");
    scale = 0;
  }
  C().timeScale = scale;
}
int Time::frameCount() { return C().frameCount; }
bool Time::inFixedTimeStep() { return C().inFixedStep; }
double Time::realtimeSinceStartup() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - kProcessStart).count();
}

}  // namespace engine
