#pragma once
// The game's remotely tunable values. Remote configuration finds this class
// by its marker and treats each public static field as one remote value
// keyed by the field's name, its initial value being the default. The game
// reads them once, when loading ends.

struct RemoteConfigs {
  static inline int TargetFrameRate = 60;    // frames per second the engine aims at
  static inline int PerformanceMinFPS = 40;  // the frame-rate test's minimum
};
