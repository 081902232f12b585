/*
 * Holds the settings of one group and answers what all groups from an object upwards add up to.
 * Alpha and raycast blocking are read when needed, while changes that can affect interactability
 * are pushed to the Selectables below. The three combined queries share one upward walk,
 * ForEachGroup.
 */
#include "platform/ui/canvas_group.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/ui/component_cast.h"
#include "platform/ui/selectable.h"

namespace engine {

CanvasGroup::CanvasGroup(const CanvasGroup& other)
    : Component(other),
      _alpha(other._alpha),
      _interactable(other._interactable),
      _blocksRaycasts(other._blocksRaycasts),
      _ignoreParentGroups(other._ignoreParentGroups) {}

// Needs no notification, because CanvasSystem reads the alpha afresh on its walk each frame.
void CanvasGroup::SetAlpha(float alpha) { _alpha = std::clamp(alpha, 0.0f, 1.0f); }

void CanvasGroup::SetInteractable(bool value) {
  // An unchanged value skips the search through the subtree.
  if (_interactable == value) return;
  _interactable = value;
  NotifyChanged();
}

void CanvasGroup::SetBlocksRaycasts(bool value) { _blocksRaycasts = value; }

void CanvasGroup::SetIgnoreParentGroups(bool value) {
  // Changes which groups above count, so the interactability of the controls below may change with
  // it.
  if (_ignoreParentGroups == value) return;
  _ignoreParentGroups = value;
  NotifyChanged();
}

bool CanvasGroup::IsRaycastLocationValid(Vector2, const Camera*) const { return _blocksRaycasts; }

void CanvasGroup::OnEnable() { NotifyChanged(); }
void CanvasGroup::OnDisable() { NotifyChanged(); }

void CanvasGroup::NotifyChanged() {
  if (!gameObject().activeInHierarchy()) return;
  for (Selectable* s : gameObject().GetComponentsInChildren<Selectable>()) s->OnCanvasGroupChanged();
}

namespace {

// Walks the groups that apply to `object`; `visit` returns false to stop.
template <class F>
void ForEachGroup(const GameObject& object, F&& visit) {
  for (const GameObject* o = &object; o; o = o->parent()) {
    bool stop = false;
    for (const auto& c : o->components()) {
      auto* group = ui_detail::As<const CanvasGroup>(c.get());
      if (!group || !group->isActiveAndEnabled()) continue;
      if (!visit(*group)) return;
      // Only noted here, so that other groups on the same object still count before the walk ends.
      stop |= group->ignoreParentGroups();
    }
    if (stop) return;
  }
}

}  // namespace

float CanvasGroup::CombinedAlpha(const GameObject& object) {
  // Two nested groups at 0.5 give 0.25; with no group the result is 1.
  float alpha = 1.0f;
  ForEachGroup(object, [&](const CanvasGroup& g) {
    alpha *= g.alpha();
    return true;
  });
  return alpha;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
  bool allowed = true;
  ForEachGroup(object, [&](const CanvasGroup& g) {
    // The first group that refuses settles the answer and ends the walk; with no group,
    // interaction is allowed.
    allowed = g.interactable();
    return allowed;
  });
  return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object) {
  bool allowed = true;
  ForEachGroup(object, [&](const CanvasGroup& g) {
    allowed = g.blocksRaycasts();
    return allowed;
  });
  return allowed;
}

}  // namespace engine
