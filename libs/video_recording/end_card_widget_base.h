#pragma once
// EndCardWidgetBase: base of the end card templates. Its object also
// carries a CanvasGroup (added when the card wakes if the template has
// none); waking, the card sets the group's alpha to 0, so it stays invisible
// until it plays.
//
//   Initialize(settings, gameIcon)  stores both, then OnInitialize() fills
//                                   the card from the settings
//   Play()                          IsPlaying becomes true, then OnPlay()
//                                   shows and animates the card

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/sprite.h"

namespace Quorvel::Creative::VideoRecording {

class VideoRecordingSettings;

class EndCardWidgetBase : public engine::Component {
 public:
  EndCardWidgetBase() = default;
  EndCardWidgetBase(const EndCardWidgetBase& other) : engine::Component(other) {}

  engine::CanvasGroup* CanvasGroup();
  bool IsPlaying() const { return _isPlaying; }
  VideoRecordingSettings* Settings() const { return _settings.Get(); }
  engine::Sprite* GameIcon() const { return _gameIcon.Get(); }

  void Initialize(VideoRecordingSettings* settings, engine::Sprite* gameIcon);
  void Play();

  virtual void OnPlay() = 0;
  virtual void OnInitialize() = 0;

  void Awake() override;

 private:
  engine::Ref<engine::CanvasGroup> _canvasGroup;
  engine::Ref<VideoRecordingSettings> _settings;
  engine::Ref<engine::Sprite> _gameIcon;
  bool _isPlaying = false;
};

}  // namespace Quorvel::Creative::VideoRecording
