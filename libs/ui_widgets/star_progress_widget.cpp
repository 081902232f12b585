/*
 * Shows a star rating either at once or through staggered tween sequences. Play stores the clamped
 * count and picks the path; the fly-in hands over to the fill step, or raises the finish event
 * itself. Each star has its own sequence, started in the same call and offset by a growing delay,
 * so only the last one carries the completion handler. Awake must run first, because fading goes
 * through the canvas groups it stores.
 */
#include "libs/ui_widgets/star_progress_widget.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/reflect/type_builder.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui_tweens.h"

using namespace engine;

namespace Quorvel::UI::Widgets {

void StarProgressWidget::StarItem::Initialize() {
  if (RectTransform* star = parentTransform.Get()) {
    // An existing group is reused, so the object does not get a second one.
    CanvasGroup* group = star->gameObject().GetComponent<CanvasGroup>();
    canvasGroup = group ? group : &star->gameObject().AddComponent<CanvasGroup>();
  }
  SetFill(0);
}

void StarProgressWidget::StarItem::Reset(bool hide) {
  SetFill(0);
  if (hide) SetAlpha(0);
}

void StarProgressWidget::StarItem::SetFill(float amount) const {
  if (UIImage* fill = fillImage.Get()) fill->SetFillAmount(amount);
}

void StarProgressWidget::StarItem::SetAlpha(float alpha) const {
  if (CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(alpha);
}

void StarProgressWidget::Awake() {
  for (StarItem& star : starItems) {
    star.Initialize();
    // Must follow Initialize, which sets the canvas group that SetAlpha writes to.
    if (useStartAnimation) star.SetAlpha(0);
  }
}

void StarProgressWidget::Reset() {
  for (StarItem& star : starItems) star.Reset(useStartAnimation);
}

void StarProgressWidget::SetFills(int fullCount) {
  for (int i = 0; i < static_cast<int>(starItems.size()); ++i) starItems[i].SetFill(i < fullCount ? 1.0f : 0.0f);
}

void StarProgressWidget::Play(int filledStarCount) {
  // With three stars, 5 becomes 3 and -1 becomes 0.
  _filledStarCount = std::clamp(filledStarCount, 0, static_cast<int>(starItems.size()));
  if (useStartAnimation) {
    // With the fill animation to follow, all stars fly in empty; otherwise they already carry the
    // final rating.
    SetFills(useFillAnimation ? 0 : _filledStarCount);
    RunStartAnimation();
  } else if (useFillAnimation) {
    RunFillAnimation();
  } else {
    SetFills(_filledStarCount);
    OnPlayFinished.Invoke();
  }
}

void StarProgressWidget::RunStartAnimation() {
  Ref<StarProgressWidget> self(this);
  const int count = _filledStarCount;
  // The count is captured because another Play can change _filledStarCount during the fly-in; the
  // handler writes it back so that its own rating gets filled.
  auto finished = [self, count] {
    StarProgressWidget* widget = self.Get();
    if (!widget) return;
    if (widget->useFillAnimation) {
      widget->_filledStarCount = count;
      widget->RunFillAnimation();
    } else {
      widget->OnPlayFinished.Invoke();
    }
  };
  // Without stars there is no last sequence to carry the handler, so it is called directly.
  if (starItems.empty()) {
    finished();
    return;
  }
  const float d = startAnimItemDuration;
  for (int i = 0; i < static_cast<int>(starItems.size()); ++i) {
    const StarItem& star = starItems[i];
    // The start pose is set here rather than in the sequence, so stars still waiting for their
    // turn are already hidden, enlarged and turned.
    star.SetAlpha(0);
    RectTransform* rect = star.parentTransform.Get();
    CanvasGroup* group = star.canvasGroup.Get();
    if (rect) {
      rect->SetLocalScale(Vector3(2));
      rect->SetLocalEulerAngles({0, 0, 60});
    }
    Sequence sequence = tween::NewSequence();
    sequence.AppendInterval(d * static_cast<float>(i));
    if (rect) {
      sequence.Append(tween::Scale(*rect, 1.0f, d));
      sequence.Join(tween::RotateLocal(*rect, Vector3(0), d));
    } else {
      // Stands in for the missing scale step, so this star still takes its time slot and the
      // finish comes no earlier.
      sequence.AppendInterval(d);
    }
    if (group) sequence.Join(tween::Fade(*group, 1.0f, d));
    // The last star has the longest delay and the same animation length as the others, so its
    // completion ends the whole fly-in.
    if (i + 1 == static_cast<int>(starItems.size())) sequence.OnComplete(finished);
  }
}

void StarProgressWidget::RunFillAnimation() {
  const int n = _filledStarCount;
  // With no star to fill, no sequence would be made to raise the event.
  if (n == 0) {
    OnPlayFinished.Invoke();
    return;
  }
  Ref<StarProgressWidget> self(this);
  const float d = fillAnimItemDuration;
  for (int i = 0; i < n; ++i) {
    const StarItem& star = starItems[i];
    star.SetFill(0);
    Sequence sequence = tween::NewSequence();
    // At 0.75 s per star, star 2 waits 1.5 s and is full at 2.25 s.
    sequence.AppendInterval(d * static_cast<float>(i));
    if (UIImage* fill = star.fillImage.Get()) sequence.Append(tween::Fill(*fill, 1.0f, d));
    else sequence.AppendInterval(d);
    if (i == n - 1)
      sequence.OnComplete([self] {
        if (StarProgressWidget* widget = self.Get()) widget->OnPlayFinished.Invoke();
      });
  }
}

QUORVEL_TYPE(StarProgressWidget::StarItem, "Quorvel.UI.Widgets.StarProgressWidget.StarItem") {
  QUORVEL_FIELDS(type, parentTransform, fillImage, canvasGroup);
}

QUORVEL_TYPE(StarProgressWidget, "Quorvel.UI.Widgets.StarProgressWidget") {
  QUORVEL_FIELDS(type, starItems, useStartAnimation, startAnimItemDuration, useFillAnimation, fillAnimItemDuration);
  type.Method("Play", &StarProgressWidget::Play).Method("Reset", &StarProgressWidget::Reset);
  type.UnitOf("startAnimItemDuration", "s");
  type.UnitOf("fillAnimItemDuration", "s");
}

}  // namespace Quorvel::UI::Widgets
