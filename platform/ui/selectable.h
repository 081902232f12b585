#pragma once
// Selectable: base of the UI controls (buttons, toggles). It tracks the
// pointer and selection and shows its selection state on its target
// graphic:
//   Disabled     not interactable (itself, or a canvas group above)
//   Pressed      a pointer went down on it and is not released yet
//   Selected     it is the event system's selected object (the last one pressed)
//   Highlighted  a pointer is over it
//   Normal       otherwise
// in that order of precedence. The state is shown by DoStateTransition
// (once per change, and instantly when the control is enabled), which
// derived controls may override to show it their own way: the
// colour-tint transition cross-fades the target graphic's tint to the
// state's colour x colorMultiplier over fadeDuration seconds of real time;
// the sprite-swap transition shows the state's sprite on the target image
// (the image's own sprite for Normal or when the state has none).

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/ui/event_handlers.h"

namespace engine {

class Graphic;
class UIImage;
class Sprite;

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.0f;  // 1..5, scales the state colours
  float fadeDuration = 0.1f;     // seconds, real time
};

struct SpriteState {
  Ref<Sprite> highlightedSprite;
  Ref<Sprite> pressedSprite;
  Ref<Sprite> selectedSprite;
  Ref<Sprite> disabledSprite;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class Transition { None, ColorTint, SpriteSwap };

  Selectable();
  Selectable(const Selectable& other);

  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  SpriteState spriteState;
  // The graphic showing the state; the graphic on the same object when not set.
  Ref<Graphic> targetGraphic;

  bool interactable() const { return _interactable; }
  void SetInteractable(bool value);
  // Interactable, and every canvas group above allows interaction.
  virtual bool IsInteractable() const;
  bool IsActive() const { return isActiveAndEnabled(); }
  // targetGraphic when it is an image.
  UIImage* image() const;

  // Makes this the event system's selected object.
  void Select();
  SelectionState currentSelectionState() const;
  bool isPointerInside() const { return _isPointerInside; }
  bool isPointerDown() const { return _isPointerDown; }
  bool hasSelection() const { return _hasSelection; }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;
  void OnSelect(BaseEventData& eventData) override;
  void OnDeselect(BaseEventData& eventData) override;
  // A canvas group above changed its interactable flag.
  void OnCanvasGroupChanged();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Shows `state`; `instant` skips fades. Called on every state change and
  // when the control is enabled (instantly).
  virtual void DoStateTransition(SelectionState state, bool instant);
  // Forgets pointer and selection state and shows Normal at once.
  virtual void InstantClearState();
  void EvaluateAndTransitionToSelectionState();

 private:
  void StartColorTween(Color target, bool instant);
  void DoSpriteSwap(Sprite* sprite);

  bool _interactable = true;
  bool _groupsAllowInteraction = true;
  bool _isPointerInside = false;
  bool _isPointerDown = false;
  bool _hasSelection = false;
  SelectionState _shownState = SelectionState::Normal;  // last state passed to DoStateTransition
};

}  // namespace engine
