#pragma once
// Game time. The World advances it once per frame:
//   unscaledDeltaTime = frame time, capped at maximumDeltaTime (1/3 s)
//   deltaTime         = unscaledDeltaTime x timeScale
// Fixed steps of fixedDeltaTime (0.02 s) follow game time; inside a fixed
// step deltaTime reads fixedDeltaTime and time reads fixedTime. The frame
// counter is 1 during the first frame.

namespace engine {

class Time {
 public:
  static float time();
  // Game time in double precision, for long runs and exact averages.
  static double timeAsDouble();
  static float unscaledTime();
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static float fixedTime();
  static float timeScale();
  // Negative values are refused (kept at 0).
  static void SetTimeScale(float scale);
  static int frameCount();
  static bool inFixedTimeStep();
  // Wall-clock seconds since the world started (not the simulated clock).
  static double realtimeSinceStartup();

  static constexpr float maximumDeltaTime = 1.0f / 3.0f;
};

}  // namespace engine
