/*
 * Creates the end card at start-up and triggers it from the game clock. The widget reference stays
 * empty when the feature is off or the template is missing or has no EndCardWidgetBase, and Update
 * then does nothing.
 */
#include "libs/video_recording/end_card_component.h"

#include "libs/video_recording/creative_video_recording.h"
#include "libs/video_recording/end_card_widget_base.h"
#include "libs/video_recording/video_recording_settings.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace Quorvel::Creative::VideoRecording {

void EndCardComponent::OnInitialize() {
  VideoRecordingSettings& s = *Settings();
  if (!s.enableEndCard) return;
  engine::GameObject* prefab = s.endCardSettings.standardEndCardWidget.Get();
  if (!prefab) return;
  engine::GameObject* instance = engine::Instantiate(*prefab, &MonoHandler()->transform());
  if (!instance) return;
  _endCardWidget = instance->GetComponent<EndCardWidgetBase>();
  if (_endCardWidget) _endCardWidget->Initialize(&s, _gameIcon.Get());
}

void EndCardComponent::Update() {
  VideoRecordingSettings& s = *Settings();
  EndCardWidgetBase* card = _endCardWidget.Get();
  // Play sets IsPlaying and nothing clears it again, so this test limits the card to one start.
  if (!s.enableEndCard || !card || card->IsPlaying()) return;
  if (engine::Time::timeAsDouble() >= static_cast<double>(s.endCardShowTime)) card->Play();
}

}  // namespace Quorvel::Creative::VideoRecording
