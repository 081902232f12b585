/*
 * Keeps the state end cards share and fixes the order around the template's hooks: settings and
 * icon are stored before OnInitialize, and the playing flag is set before OnPlay.
 */
#include "libs/video_recording/end_card_widget_base.h"

#include "libs/video_recording/video_recording_settings.h"
#include "platform/core/game_object.h"
#include "platform/reflect/type_builder.h"

namespace Quorvel::Creative::VideoRecording {

engine::CanvasGroup* EndCardWidgetBase::CanvasGroup() {
  // Looked up on first use and again if the cached group is gone; adding a missing one lets Awake
  // use the result unchecked.
  if (!_canvasGroup) {
    engine::CanvasGroup* group = GetComponent<engine::CanvasGroup>();
    if (!group) group = &gameObject().AddComponent<engine::CanvasGroup>();
    _canvasGroup = group;
  }
  return _canvasGroup.Get();
}

void EndCardWidgetBase::Awake() { CanvasGroup()->SetAlpha(0.0f); }

void EndCardWidgetBase::Initialize(VideoRecordingSettings* settings, engine::Sprite* gameIcon) {
  _settings = settings;
  _gameIcon = gameIcon;
  OnInitialize();
}

void EndCardWidgetBase::Play() {
  _isPlaying = true;
  OnPlay();
}

QUORVEL_TYPE(EndCardWidgetBase, "Quorvel.Creative.VideoRecording.EndCardWidgetBase") {}

}  // namespace Quorvel::Creative::VideoRecording
