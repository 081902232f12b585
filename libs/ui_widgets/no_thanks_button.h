#pragma once
// NoThanksButton: the decline link under an offer, which fades in late so
// that it is not pressed by accident. It fades parentCanvasGroup (alpha and
// interactable flag).
//   At creation, with fadeInDuration > 0: alpha 0, not interactable (with 0
//   the authored look stays).
//   Enabled with playFadeInOnEnable: PlayFadeIn().
//   PlayFadeIn(): alpha 0, not interactable, the fade starts now.
//   Each frame while fading (game time): t = (now - start - fadeInDelay) /
//   fadeInDuration, alpha = clamp01(t); at t >= 1 the group becomes
//   interactable and the fade ends. With fadeInDuration 0 the link appears
//   at once when the delay has passed.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/canvas_group.h"

namespace Quorvel::UI::Widgets {

class NoThanksButton : public engine::Component {
 public:
  engine::Ref<engine::CanvasGroup> parentCanvasGroup;  // the link's group
  bool playFadeInOnEnable = false;  // default false
  float fadeInDelay = 1.0f;         // seconds before the fade, default 1
  float fadeInDuration = 1.0f;      // seconds of the fade, default 1

  void PlayFadeIn();
  bool isFadeInAnimationActive() const { return _isFadeInAnimationActive; }

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  bool _isFadeInAnimationActive = false;
  float _fadeInAnimationStartTime = 0;
};

}  // namespace Quorvel::UI::Widgets
