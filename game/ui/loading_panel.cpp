/*
 * Times the loading screen: both the first wait and the extension go through StartWait, whose
 * routine raises OnLoadingFinished with the flag telling which wait ended. Update turns the
 * spinner independently of that routine.
 */
#include "game/ui/loading_panel.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/reflect/type_builder.h"
#include "platform/routine/routine.h"
#include "platform/routine/routine_scheduler.h"

using namespace engine;

void LoadingPanel::OnShowPanel() {
  UIPanel::OnShowPanel();
  StartWait(false);
}

void LoadingPanel::ExtendLoading() { StartWait(true); }

void LoadingPanel::StartWait(bool extended) {
  float duration = extended ? extendedDuration : loadingDuration;
  // The lambda captures nothing on purpose: its closure is gone after this statement, while
  // parameters live in the coroutine frame across the wait.
  StartRoutine(*this, [](LoadingPanel& self, float seconds, bool ext) -> Routine {
    co_await WaitForSeconds{seconds};
    self.OnLoadingFinished.Invoke(ext);
  }(*this, duration, extended));
}

void LoadingPanel::Update() {
  // The spinner: a child called "Spinner" turns while the panel is shown.
  if (!IsShown()) return;
  if (Transform* spinner = transform().Find("Spinner")) {
    // 240 degrees per second is one turn in 1.5 s, downwards and wrapped: from 10, a frame of 0.1
    // s gives -14, kept as 346. Unscaled time keeps it turning at time scale 0.
    _spinnerAngle = math::Repeat360(_spinnerAngle - 240.0f * Time::unscaledDeltaTime());
    spinner->SetLocalEulerAngles({0, 0, _spinnerAngle});
  }
}

QUORVEL_TYPE(LoadingPanel, "LoadingPanel") {
  type.Base<UIPanel>();
  QUORVEL_FIELDS(type, loadingDuration, extendedDuration);
  type.Method("ExtendLoading", &LoadingPanel::ExtendLoading);
  type.UnitOf("loadingDuration", "s");
  type.UnitOf("extendedDuration", "s");
}
