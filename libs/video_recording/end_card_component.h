#pragma once
// EndCardComponent: the last scene of the recording (enableEndCard). On
// initialisation it instantiates endCardSettings.standardEndCardWidget below
// the host (invisible from its creation) and initialises it with the
// settings and the host's game icon. Each frame, once the game time since
// the application started (Time::time, not the host's age) reaches
// endCardShowTime, the card plays, once; it stays on screen from then on.

#include "libs/video_recording/component_base.h"
#include "libs/video_recording/end_card_widget_base.h"
#include "platform/core/ref.h"
#include "platform/ui/sprite.h"

namespace Quorvel::Creative::VideoRecording {


class EndCardComponent : public ComponentBase {
 public:
  explicit EndCardComponent(engine::Sprite* gameIcon) : _gameIcon(gameIcon) {}

  void OnInitialize() override;
  void Update() override;

  EndCardWidgetBase* endCardWidget() const { return _endCardWidget.Get(); }

 private:
  engine::Ref<EndCardWidgetBase> _endCardWidget;
  engine::Ref<engine::Sprite> _gameIcon;
};

}  // namespace Quorvel::Creative::VideoRecording
