#pragma once
// The game's top-level states, in the order a run visits them.

#include <cstdint>

enum class GameState : std::int32_t {
  None = 0,           // before the game manager's first frame
  Loading = 1,        // loading panel; waiting for the loading time and remote values
  Menu = 2,           // main menu; a level is instantiated and waiting
  Gameplay = 3,       // the level is being played
  FinishSuccess = 4,  // the level was won
  FinishFail = 5,     // the level was lost
};

const char* GameStateName(GameState state);
