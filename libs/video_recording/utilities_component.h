#pragma once
// UtilitiesComponent: hides the game's own UI at the start of a recording
// (hideGameUI). It initialises last, after the overlays exist.
//
// HideGameUI: every canvas enabled and active at that moment whose object is
// not inside the host's hierarchy (the overlays are) gets alpha 0 on the
// canvas group of its object (one is added where there is none). Only the
// alpha changes, so the hidden UI still takes touches; canvases created
// later are not hidden.

#include "libs/video_recording/component_base.h"

namespace Quorvel::Creative::VideoRecording {

class UtilitiesComponent : public ComponentBase {
 public:
  void OnInitialize() override;
  void HideGameUI();
};

}  // namespace Quorvel::Creative::VideoRecording
