/*
 * Connects the menu's buttons: start asks the game manager to begin gameplay, settings opens the
 * popup, and both play the tap first.
 */
#include "game/ui/menu_panel.h"

#include "game/core/game_audio.h"
#include "game/core/game_manager.h"
#include "game/ui/settings_popup.h"
#include "platform/core/game_object.h"
#include "platform/reflect/type_builder.h"
#include "platform/ui/button.h"

using namespace engine;

void MenuPanel::Awake() {
  // Makes the popup start hidden whatever its canvas group was set to. This works even before the
  // popup's own Awake, since Hide looks the group up itself.
  if (SettingsPopup* popup = settingsPopup.Get()) popup->Hide();
  if (Button* b = startButton.Get()) b->onClick.Subscribe(*this, [this] { StartButtonClicked(); });
  if (Button* b = settingsButton.Get()) b->onClick.Subscribe(*this, [this] { SettingsButtonClicked(); });
}

void MenuPanel::StartButtonClicked() {
  GameAudio::Play(GameAudio::Tap);
  // Without a manager, as before Initialize, the click has no effect beyond the tap.
  if (GameManager* manager = gameManager()) manager->StartGameplay();
}

void MenuPanel::SettingsButtonClicked() {
  GameAudio::Play(GameAudio::Tap);
  if (SettingsPopup* popup = settingsPopup.Get()) popup->Show();
}

QUORVEL_TYPE(MenuPanel, "MenuPanel") {
  type.Base<UIPanel>();
  QUORVEL_FIELDS(type, startButton, settingsButton, settingsPopup);
}
