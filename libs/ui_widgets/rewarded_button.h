#pragma once
// RewardedButton: the rewarded-offer button, a GenericButton with a shine
// sweeping across it. Its object carries a ShinyEffect (added when it
// wakes, if missing), taken on its first frame. Each frame, after the press
// scale: disabled, the shine stands at location 0; otherwise it advances by
// frame time x ShinyEffectSpeed and wraps from 1 to 0, crossing the button
// every 2 s of game time.

#include "libs/ui_widgets/generic_button.h"
#include "libs/ui_widgets/shiny_effect.h"
#include "platform/core/ref.h"

namespace Quorvel::UI::Widgets {

class RewardedButton : public GenericButton {
 public:
  static constexpr float ShinyEffectSpeed = 0.5f;  // sweeps per second

  RewardedButton() = default;
  RewardedButton(const RewardedButton& other) : GenericButton(other) {}

  ShinyEffect* shinyEffect() const { return _shinyEffect.Get(); }

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  engine::Ref<ShinyEffect> _shinyEffect;
};

}  // namespace Quorvel::UI::Widgets
