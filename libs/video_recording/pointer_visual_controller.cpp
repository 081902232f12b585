/*
 * Keeps one of three hand pictures on screen and passes pointer calls on to it. Awake hides the
 * hands, SetPointerStyle picks the one to show, and the remaining calls go through
 * _activePointerWidget, so they do nothing before a first style is set. No click style or size is
 * remembered here: each goes to the hand active at that moment, so after a change of style both
 * must be given again to reach the new hand.
 */
#include "libs/video_recording/pointer_visual_controller.h"

#include "platform/core/game_object.h"
#include "platform/reflect/type_builder.h"

namespace Quorvel::Creative::VideoRecording {

void PointerVisualController::Awake() { DeactivateAllPointerImages(); }

void PointerVisualController::DeactivateAllPointerImages() {
  // A hand left unset in the template is skipped.
  for (auto* hand : {handCartoonWhiteWidget.Get(), handCartoonSkinWidget.Get(), handRealisticWomanWidget.Get()})
    if (hand) hand->gameObject().SetActive(false);
}

void PointerVisualController::SetPointerStyle(PointerStyle style) {
  // Hiding all hands first keeps two from showing at once when the style changes.
  DeactivateAllPointerImages();
  switch (style) {
    case PointerStyle::HandCartoonWhite: _activePointerWidget = handCartoonWhiteWidget; break;
    case PointerStyle::HandCartoonSkin: _activePointerWidget = handCartoonSkinWidget; break;
    case PointerStyle::HandRealisticWoman: _activePointerWidget = handRealisticWomanWidget; break;
  }
  if (_activePointerWidget) _activePointerWidget->gameObject().SetActive(true);
}

void PointerVisualController::SetClickStyle(ClickStyle clickStyle) {
  if (_activePointerWidget) _activePointerWidget->SetClickStyle(clickStyle);
}

void PointerVisualController::SetSize(int size) {
  if (_activePointerWidget) _activePointerWidget->SetSize(size);
}

void PointerVisualController::SetPosition(engine::Vector2 screenPosition) {
  if (_activePointerWidget) _activePointerWidget->SetPosition(screenPosition);
}

void PointerVisualController::SetPointerDown() {
  if (_activePointerWidget) _activePointerWidget->SetPointerDown();
}

void PointerVisualController::SetPointerUp() {
  if (_activePointerWidget) _activePointerWidget->SetPointerUp();
}

QUORVEL_TYPE(PointerVisualController, "Quorvel.Creative.VideoRecording.PointerVisualController") {
  QUORVEL_FIELDS(type, handCartoonWhiteWidget, handCartoonSkinWidget, handRealisticWomanWidget);
}

}  // namespace Quorvel::Creative::VideoRecording
