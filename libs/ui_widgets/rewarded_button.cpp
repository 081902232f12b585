/*
 * Moves the shine of a ShinyEffect across the button while it is interactable. Awake makes sure
 * the component exists, Start stores the reference, and Update does nothing with the shine until
 * that reference is set.
 */
#include "libs/ui_widgets/rewarded_button.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/reflect/type_builder.h"

using namespace engine;

namespace Quorvel::UI::Widgets {

void RewardedButton::Awake() {
  GenericButton::Awake();
  if (!gameObject().GetComponent<ShinyEffect>()) gameObject().AddComponent<ShinyEffect>();
}

void RewardedButton::Start() {
  GenericButton::Start();
  _shinyEffect = gameObject().GetComponent<ShinyEffect>();
}

void RewardedButton::Update() {
  GenericButton::Update();
  ShinyEffect* shine = _shinyEffect.Get();
  if (!shine) return;
  if (!IsInteractable()) {
    shine->SetLocation(0);
    return;
  }
  float location = shine->location() + Time::deltaTime() * ShinyEffectSpeed;
  // Subtracting 1 keeps the overshoot, so the speed stays even: 0.99 + 0.02 becomes 0.01.
  if (location > 1) location -= 1;
  shine->SetLocation(location);
}

QUORVEL_TYPE(RewardedButton, "Quorvel.UI.Widgets.RewardedButton") { type.Base<GenericButton>(); }

}  // namespace Quorvel::UI::Widgets
