#pragma once
// QuitSignals: SIGINT and SIGTERM turn into a quit request the main loop
// takes at its next event poll. The first signal only sets a flag; a second
// one, while that quit is under way, ends the program the default way.
// Install saves the handlers it replaces and Restore puts them back.

namespace engine {

class QuitSignals {
 public:
  static void Install();
  static void Restore();
  // True once after a signal arrived; clears the flag.
  static bool Take();
};

}  // namespace engine
