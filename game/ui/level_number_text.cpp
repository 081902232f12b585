/*
 * Polls the gameplay controller each update and passes a changed level number to the text and the
 * debug panel.
 */
#include "game/ui/level_number_text.h"

#include "game/core/game_manager.h"
#include "game/core/gameplay_controller.h"
#include "platform/core/game_object.h"
#include "platform/reflect/type_builder.h"
#include "platform/services/debug_panel.h"
#include "platform/ui/text.h"

using namespace engine;

void LevelNumberText::Update() {
  GameplayController* controller = GameManager::Gameplay();
  // _shown starts at -1, so a first count of 0 or more is written; after that an unchanged number
  // costs just this comparison.
  if (!controller || controller->levelCount == _shown) return;
  _shown = controller->levelCount;
  if (Text* text = GetComponent<Text>()) text->SetText(prefix + std::to_string(_shown));
  DebugPanel::Current().SetLevel(_shown);
}

QUORVEL_TYPE(LevelNumberText, "LevelNumberText") { QUORVEL_FIELDS(type, prefix); }
