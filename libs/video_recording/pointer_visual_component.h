#pragma once
// PointerVisualComponent: draws a hand where the player touches
// (enablePointerVisual). On initialisation it instantiates the pointer
// template below the host, picks the hand of pointerVisualStyle and sets its
// click style and size. Each frame, with the engine's primary pointer
// (left mouse button, first finger):
//   position  FullPointerFollow: the hand follows the pointer every frame;
//             ClickPointerFollow: it jumps to where the pointer went down,
//             in that frame only; any other mode moves nothing;
//   press     unless the click style is None: down -> SetPointerDown,
//             up -> SetPointerUp (both in one frame: down first).

#include "libs/video_recording/component_base.h"
#include "libs/video_recording/pointer_visual_controller.h"
#include "libs/video_recording/recording_enums.h"
#include "platform/core/ref.h"

namespace Quorvel::Creative::VideoRecording {


class PointerVisualComponent : public ComponentBase {
 public:
  using PointerStyle = VideoRecording::PointerStyle;
  using ClickStyle = VideoRecording::ClickStyle;
  using PointerMode = VideoRecording::PointerMode;

  void OnInitialize() override;
  void Update() override;

  PointerVisualController* pointerVisualController() const { return _pointerVisualController.Get(); }

 private:
  engine::Ref<PointerVisualController> _pointerVisualController;
};

}  // namespace Quorvel::Creative::VideoRecording
