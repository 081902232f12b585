#pragma once
// StageProgressWidget: progress through a short series of stages, shown as
// a horizontal row of knobs joined by fill bars. Passed stages carry a
// check mark, the current one has the active knob background; passing a
// stage stamps the check mark onto the current knob, then fills the bar to
// the next knob, then makes that knob current.
//
// The row is built from one sample knob and one sample bar placed in the
// scene, under one parent; they are also knob 0 and bar 0. At creation
// (Awake) the lists are [knobSample] and [fillBarSample]; they grow, never
// shrink: Initialize copies the samples as needed (bars become the parent's
// first children, so they draw behind the knobs; knobs its last) and hides
// the surplus.
//
// Initialize(itemCount, activeItemIndex):
//   itemCount <= 0 (or no icons): the error kItemCountError; nothing changes.
//   ActiveItemIndex = activeItemIndex clamped to 0..itemCount (itemCount:
//   every stage passed); TotalItemCount = itemCount.
//   Layout, w = the knob sample's rectangle width, step = w + knobDistance:
//   knob i at anchored (i - (itemCount - 1) / 2) x step, 0, icon hidden;
//   bar i at (i - (itemCount - 2) / 2) x step, 0, width knobDistance +
//   fillBarSizeOffset (height kept): the row is centred on the parent.
//   States, from the activeItemIndex argument as given: bar i full when
//   i < activeItemIndex; knob i active when i == activeItemIndex and
//   checked when i < activeItemIndex.
// PlayStagePassAnimation(callback): the knob step on the current knob
// (knobAnimationDuration), then, unless it is the last stage, the bar step
// on the bar at the current index (fillBarAnimationDuration); then, unless
// it was the last stage, ActiveItemIndex advances and the next knob becomes
// current; the callback runs last. A pass while one runs logs
// kAlreadyPlayingError and is dropped (its callback never runs). With every
// stage passed (ActiveItemIndex == TotalItemCount) there is nothing to pass:
// the callback runs at once. The knob and bar animate in their own Update,
// so they must be active for a pass to end. Passed knobs keep their
// background sprite until the next Initialize. Main thread only.

#include <functional>
#include <vector>

#include "libs/ui_widgets/stage_progress_widget_fill_bar.h"
#include "libs/ui_widgets/stage_progress_widget_knob.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/sprite.h"

namespace Quorvel::UI::Widgets {

class StageProgressWidget : public engine::Component {
 public:
  static constexpr const char* kItemCountError =
      "Item count must be at least 1! Canceling Stage Progress Widget initialization.";
  static constexpr const char* kAlreadyPlayingError =
      "Stage pass animation is working already. Can't start new one without finishing previous.";

  engine::Ref<StageProgressWidgetFillBar> fillBarSample;  // the sample bar; also bar 0
  engine::Ref<StageProgressWidgetKnob> knobSample;        // the sample knob; also knob 0; its width sets the spacing
  float knobDistance = 100.0f;             // UI units, default 100: gap between neighbouring knobs
  float fillBarSizeOffset = 10.0f;         // UI units, default 10: extra bar length beyond the gap
  float knobAnimationDuration = 0.3f;      // seconds, default 0.3: the check-mark stamp
  float knobAnimationStartScale = 3.0f;    // default 3: scale the check mark starts at
  float fillBarAnimationDuration = 0.5f;   // seconds, default 0.5: the bar fill

  void Initialize(int itemCount, int activeItemIndex);
  // One knob per icon (empty icons hide the knob's icon).
  void Initialize(const std::vector<engine::Sprite*>& itemIcons, int activeItemIndex);
  void SetItemIcon(int itemIndex, engine::Sprite* itemIcon);
  void PlayStagePassAnimation(std::function<void()> finishCallback);

  int ActiveItemIndex() const { return _activeItemIndex; }
  int TotalItemCount() const { return _totalItemCount; }
  bool IsStagePassAnimationActive() const { return _isStagePassAnimationActive; }
  // Every knob and bar made so far, samples first (handles).
  const std::vector<engine::Ref<StageProgressWidgetKnob>>& knobs() const { return _knobs; }
  const std::vector<engine::Ref<StageProgressWidgetFillBar>>& fillBars() const { return _fillBars; }

  void Awake() override;

 private:
  StageProgressWidgetKnob* ActiveItemKnob() const;
  StageProgressWidgetFillBar* ActiveItemFillBar() const;
  bool EnsureElements(int itemCount);
  void PlayFillBarStep();
  void FinishStagePass();

  int _activeItemIndex = 0;
  int _totalItemCount = 0;
  bool _isStagePassAnimationActive = false;
  std::vector<engine::Ref<StageProgressWidgetFillBar>> _fillBars;
  std::vector<engine::Ref<StageProgressWidgetKnob>> _knobs;
  std::function<void()> _stagePassAnimationFinishCallback;
};

}  // namespace Quorvel::UI::Widgets
