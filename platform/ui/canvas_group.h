#pragma once
// CanvasGroup: fades and switches a whole UI subtree at once. Groups nest:
// the alpha of every group from the element up to the root (or up to a
// group with ignoreParentGroups) multiplies; the element is interactable
// only when every such group is interactable and is hit by raycasts only
// when every such group blocks raycasts. A disabled group counts as absent.

#include "platform/core/component.h"
#include "platform/ui/raycast_filter.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component, public ICanvasRaycastFilter {
 public:
  CanvasGroup() = default;
  CanvasGroup(const CanvasGroup& other);

  // Opacity multiplied into everything below, 0..1 (values outside are
  // clamped); default 1.
  float alpha() const { return _alpha; }
  void SetAlpha(float alpha);
  // Controls below accept input; default true.
  bool interactable() const { return _interactable; }
  void SetInteractable(bool value);
  // Graphics below can be hit by pointer raycasts; default true.
  bool blocksRaycasts() const { return _blocksRaycasts; }
  void SetBlocksRaycasts(bool value);
  // Groups above this one are ignored; default false.
  bool ignoreParentGroups() const { return _ignoreParentGroups; }
  void SetIgnoreParentGroups(bool value);

  bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const override;

  void OnEnable() override;
  void OnDisable() override;

  // The combined values for `object`, from its own groups up.
  static float CombinedAlpha(const GameObject& object);
  static bool AllowsInteraction(const GameObject& object);
  static bool AllowsRaycasts(const GameObject& object);

 private:
  // Tells the controls below that interactability may have changed.
  void NotifyChanged();

  float _alpha = 1.0f;
  bool _interactable = true;
  bool _blocksRaycasts = true;
  bool _ignoreParentGroups = false;
};

}  // namespace engine
