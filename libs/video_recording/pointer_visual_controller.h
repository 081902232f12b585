#pragma once
// PointerVisualController: the root of the pointer template
// (assets/recording/pointer_visual.json), holding the three hands. Waking,
// it hides all three; SetPointerStyle shows the hand of a style, and the
// other calls go to that hand.

#include "libs/video_recording/pointer_visual_widget.h"
#include "libs/video_recording/recording_enums.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace Quorvel::Creative::VideoRecording {

class PointerVisualController : public engine::Component {
 public:
  engine::Ref<PointerVisualWidget> handCartoonWhiteWidget;
  engine::Ref<PointerVisualWidget> handCartoonSkinWidget;
  engine::Ref<PointerVisualWidget> handRealisticWomanWidget;

  // Hides every hand and shows the one of `style`; for a value outside the
  // enumeration the hand active before stays active and is shown.
  void SetPointerStyle(PointerStyle style);
  void SetClickStyle(ClickStyle clickStyle);
  void SetSize(int size);
  void SetPosition(engine::Vector2 screenPosition);
  void SetPointerDown();
  void SetPointerUp();

  PointerVisualWidget* activePointerWidget() const { return _activePointerWidget.Get(); }

  void Awake() override;

 private:
  void DeactivateAllPointerImages();

  engine::Ref<PointerVisualWidget> _activePointerWidget;
};

}  // namespace Quorvel::Creative::VideoRecording
