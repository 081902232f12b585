#pragma once
// LoadingPanel: the first screen. Each time it is shown it waits
// loadingDuration seconds of game time (a routine on the panel, so time
// scale 0 holds it) and raises OnLoadingFinished(false); ExtendLoading waits
// extendedDuration once more and raises OnLoadingFinished(true).

#include "game/ui/ui_panel.h"
#include "platform/core/event.h"

class LoadingPanel : public UIPanel {
 public:
  float loadingDuration = 3.0f;   // seconds, first wait
  float extendedDuration = 3.0f;  // seconds, the one extra wait

  engine::Event<bool> OnLoadingFinished;  // extended

  void ExtendLoading();
  void Update() override;

 protected:
  void OnShowPanel() override;

 private:
  void StartWait(bool extended);
  float _spinnerAngle = 0;  // degrees
};
