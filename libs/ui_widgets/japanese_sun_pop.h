#pragma once
// JapaneseSunPop: a radiant sun burst behind a reward. It pops from 1 % to
// full size and keeps its ray images turning, neighbours in opposite
// directions.
//   At creation, with popDuration > 0: scale 0.01 and alpha 0 (hidden
//   until it pops).
//   Enabled with playPopOnEnable: PlayPop().
//   PlayPop(): scale 0.01, alpha 1, the pop starts now.
//   Each frame (game time): while popping, the widget's uniform scale is
//   lerp(0.01, 1, clamp01(elapsed / popDuration)), the pop ending at 1; ray
//   i turns about the screen axis by turnSpeed x frame time degrees,
//   positive for even i, negative for odd i.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_image.h"

namespace Quorvel::UI::Widgets {

class JapaneseSunPop : public engine::Component {
 public:
  engine::Ref<engine::CanvasGroup> parentCanvasGroup;
  std::vector<engine::Ref<engine::UIImage>> sunImages;  // the rays
  bool playPopOnEnable = false;  // default false
  float popDuration = 0.3f;      // seconds, default 0.3
  float turnSpeed = 10.0f;       // degrees per second, default 10

  void PlayPop();
  bool isPopAnimationActive() const { return _isPopAnimationActive; }

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  static constexpr float kStartScale = 0.01f;
  void SetScale(float s);
  void SetAlpha(float a);

  bool _isPopAnimationActive = false;
  float _popAnimationStartTime = 0;
};

}  // namespace Quorvel::UI::Widgets
