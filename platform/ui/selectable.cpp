/*
 * Turns pointer, selection and canvas-group changes into one visible state on the target graphic.
 * The handlers record a flag and then call EvaluateAndTransitionToSelectionState, which derives
 * the state from the flags through currentSelectionState and goes on to DoStateTransition only if
 * it differs from _shownState. DoStateTransition picks a tint and a sprite for the state and shows
 * one of them, depending on the transition mode. OnEnable and InstantClearState set _shownState
 * themselves and show their result without that comparison.
 */
#include "platform/ui/selectable.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_image.h"

namespace engine {

Selectable::Selectable() { RegisterSpriteLoader(); }

// Takes over the settings only. Pointer, selection and group flags start at their defaults, and
// OnEnable works out the group flag and the shown state for the new object.
Selectable::Selectable(const Selectable& other)
    : Component(other),
      transition(other.transition),
      colors(other.colors),
      spriteState(other.spriteState),
      targetGraphic(other.targetGraphic),
      _interactable(other._interactable) {}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
}

void Selectable::OnEnable() {
  // Must come before the state is computed, because currentSelectionState reads this flag through
  // IsInteractable.
  _groupsAllowInteraction = CanvasGroup::AllowsInteraction(gameObject());
  // InstantClearState dropped the flag when the control was disabled, so it is recovered from the
  // event system here.
  if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == &gameObject())
    _hasSelection = true;
  // Shown without comparing: after InstantClearState the stored state is already Normal, and a
  // comparison would leave the plain white tint instead of normalColor.
  _shownState = currentSelectionState();
  DoStateTransition(_shownState, true);
}

void Selectable::OnDisable() { InstantClearState(); }

void Selectable::SetInteractable(bool value) {
  if (_interactable == value) return;
  _interactable = value;
  // The control gives up the selection when switched off. As _interactable is already false, an
  // OnDeselect arriving during this call evaluates to Disabled.
  if (!value) {
    if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == &gameObject())
      es->SetSelectedGameObject(nullptr);
  }
  EvaluateAndTransitionToSelectionState();
}

bool Selectable::IsInteractable() const { return _interactable && _groupsAllowInteraction; }

UIImage* Selectable::image() const { return dynamic_cast<UIImage*>(targetGraphic.Get()); }

void Selectable::OnCanvasGroupChanged() {
  const bool allowed = CanvasGroup::AllowsInteraction(gameObject());
  if (allowed == _groupsAllowInteraction) return;
  // Stored even while the control is inactive; only the display is held back, by the IsActive
  // check in the evaluation.
  _groupsAllowInteraction = allowed;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::Select() {
  EventSystem* es = EventSystem::current();
  if (!es || !IsInteractable()) return;
  es->SetSelectedGameObject(&gameObject());
}

SelectionState Selectable::currentSelectionState() const {
  // The order of the tests is the precedence: a control that is held, selected and hovered gives
  // Pressed, and after release Selected rather than Highlighted.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (_isPointerDown) return SelectionState::Pressed;
  if (_hasSelection) return SelectionState::Selected;
  if (_isPointerInside) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::EvaluateAndTransitionToSelectionState() {
  if (!IsActive()) return;
  const SelectionState state = currentSelectionState();
  // An unchanged state stops here, so repeated events do not restart a fade that is under way.
  if (state == _shownState) return;
  _shownState = state;
  DoStateTransition(state, false);
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Left) return;
  _isPointerDown = true;  // before selecting, so the selection shows Pressed at once
  // The pointer flag is kept even when the control is not interactable, so one enabled while still
  // held shows Pressed.
  if (IsInteractable()) Select();
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
  if (eventData.button != PointerButton::Left) return;
  _isPointerDown = false;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  _isPointerInside = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerExit(PointerEventData&) {
  _isPointerInside = false;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnSelect(BaseEventData&) {
  _hasSelection = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnDeselect(BaseEventData&) {
  _hasSelection = false;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::InstantClearState() {
  _isPointerInside = false;
  _isPointerDown = false;
  _hasSelection = false;
  _shownState = SelectionState::Normal;
  switch (transition) {
    case Transition::ColorTint:
      // Resets to plain white, not normalColor. The tween is called directly because
      // DoStateTransition returns early once the object is inactive in the hierarchy.
      StartColorTween(Color{1, 1, 1, 1}, true);
      break;
    case Transition::SpriteSwap:
      DoSpriteSwap(nullptr);
      break;
    case Transition::None:
      break;
  }
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  if (!gameObject().activeInHierarchy()) return;
  Color tint = colors.normalColor;
  // Stays null for Normal, which removes the override sprite in DoSpriteSwap.
  Sprite* sprite = nullptr;
  switch (state) {
    case SelectionState::Normal:
      break;
    case SelectionState::Highlighted:
      tint = colors.highlightedColor;
      sprite = spriteState.highlightedSprite.Get();
      break;
    case SelectionState::Pressed:
      tint = colors.pressedColor;
      sprite = spriteState.pressedSprite.Get();
      break;
    case SelectionState::Selected:
      tint = colors.selectedColor;
      sprite = spriteState.selectedSprite.Get();
      break;
    case SelectionState::Disabled:
      tint = colors.disabledColor;
      sprite = spriteState.disabledSprite.Get();
      break;
  }
  switch (transition) {
    case Transition::ColorTint: {
      // The multiplier scales alpha too: the default disabled colour (0.78 grey, alpha 0.5) with a
      // multiplier of 2 becomes 1.56 grey with alpha 1.
      const float k = colors.colorMultiplier;
      StartColorTween(Color{tint.r * k, tint.g * k, tint.b * k, tint.a * k}, instant);
      break;
    }
    case Transition::SpriteSwap:
      DoSpriteSwap(sprite);
      break;
    case Transition::None:
      break;
  }
}

void Selectable::StartColorTween(Color target, bool instant) {
  Graphic* g = targetGraphic.Get();
  if (!g) return;
  g->CrossFadeColor(target, instant ? 0.0f : colors.fadeDuration, true, true);
}

void Selectable::DoSpriteSwap(Sprite* sprite) {
  // Has no effect when the target graphic is unset or is not a UIImage.
  if (UIImage* img = image()) img->SetOverrideSprite(sprite);
}

}  // namespace engine
