/*
 * Maps each game state to a fixed name for trace lines; a value outside the enum reads as "None".
 */
#include "game/core/game_state.h"

const char* GameStateName(GameState state) {
  switch (state) {
    case GameState::None: return "None";
    case GameState::Loading: return "Loading";
    case GameState::Menu: return "Menu";
    case GameState::Gameplay: return "Gameplay";
    case GameState::FinishSuccess: return "FinishSuccess";
    case GameState::FinishFail: return "FinishFail";
  }
  return "None";
}
