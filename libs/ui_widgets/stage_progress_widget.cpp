/*
 * Lays out a row of knobs and bars cloned from two samples, and runs a stage pass as a chain of
 * callbacks. Initialize grows the lists through EnsureElements, then places and resets the
 * elements. PlayStagePassAnimation starts the current knob, whose completion leads to
 * PlayFillBarStep and then FinishStagePass, where the index advances. The active flag spans that
 * chain and keeps a second pass from starting inside it.
 */
#include "libs/ui_widgets/stage_progress_widget.h"

#include <algorithm>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/reflect/type_builder.h"
#include "platform/ui/rect_transform.h"

using namespace engine;

namespace Quorvel::UI::Widgets {
namespace {

// Clones the sample's whole game object beside it and returns the clone's T component, or null
// when there is no clone. Sibling order decides what draws on top.
template <class T>
T* CopyUnder(const T& sample, bool first) {
  Transform* parent = sample.transform().parent();
  GameObject* copy = Instantiate(sample.gameObject(), parent);
  if (!copy) return nullptr;
  if (first) copy->transform().SetAsFirstSibling();
  else copy->transform().SetAsLastSibling();
  return copy->template GetComponent<T>();
}

// Sets y to 0 as well, so a vertical offset given to the sample is not kept. Without a
// RectTransform nothing moves.
void Place(Component& c, float x) {
  if (auto* rt = dynamic_cast<RectTransform*>(&c.transform())) rt->SetAnchoredPosition({x, 0});
}

}  // namespace

void StageProgressWidget::Awake() {
  _fillBars.assign(1, fillBarSample);
  _knobs.assign(1, knobSample);
}

// The range check matters because the index may equal the item count once every stage is passed,
// which can lie past the end of the list.
StageProgressWidgetKnob* StageProgressWidget::ActiveItemKnob() const {
  return _activeItemIndex >= 0 && _activeItemIndex < static_cast<int>(_knobs.size()) ? _knobs[_activeItemIndex].Get()
                                                                                     : nullptr;
}

StageProgressWidgetFillBar* StageProgressWidget::ActiveItemFillBar() const {
  return _activeItemIndex >= 0 && _activeItemIndex < static_cast<int>(_fillBars.size())
             ? _fillBars[_activeItemIndex].Get()
             : nullptr;
}

// Example: four items on fresh lists add two bars and three knobs, since the samples already count
// as the first of each. A false return makes Initialize stop before it touches the index, count or
// layout.
bool StageProgressWidget::EnsureElements(int itemCount) {
  // Empty lists mean Awake has not filled them yet, so Initialize can also be called before it.
  if (_knobs.empty()) Awake();
  StageProgressWidgetFillBar* barSample = fillBarSample.Get();
  StageProgressWidgetKnob* sample = knobSample.Get();
  if (!barSample || !sample) {
    Debug::LogError(type().name + " '" + name() + "': knobSample and fillBarSample must both be set");
    return false;
  }
  while (static_cast<int>(_fillBars.size()) < itemCount - 1) {
    StageProgressWidgetFillBar* copy = CopyUnder(*barSample, true);
    if (!copy) return false;
    _fillBars.emplace_back(copy);
  }
  while (static_cast<int>(_knobs.size()) < itemCount) {
    StageProgressWidgetKnob* copy = CopyUnder(*sample, false);
    if (!copy) return false;
    _knobs.emplace_back(copy);
  }
  return true;
}

void StageProgressWidget::Initialize(int itemCount, int activeItemIndex) {
  if (itemCount <= 0) {
    Debug::LogError(kItemCountError);
    return;
  }
  if (!EnsureElements(itemCount)) return;
  _activeItemIndex = std::clamp(activeItemIndex, 0, itemCount);
  _totalItemCount = itemCount;

  const auto* sampleRect = dynamic_cast<const RectTransform*>(&knobSample->transform());
  const float w = sampleRect ? sampleRect->rect().width : 0.0f;
  const float step = w + knobDistance;
  // Runs over the whole list, not just itemCount, so knobs left from a longer row get hidden.
  for (int i = 0; i < static_cast<int>(_knobs.size()); ++i) {
    StageProgressWidgetKnob* knob = _knobs[i].Get();
    if (!knob) continue;
    const bool shown = i < itemCount;
    knob->gameObject().SetActive(shown);
    if (!shown) continue;
    knob->SetIcon(nullptr);
    // Example: four knobs 50 wide with a distance of 100 give step 150 and positions -225, -75,
    // 75, 225; the three bars below land midway at -150, 0, 150.
    Place(*knob, (static_cast<float>(i) - static_cast<float>(itemCount - 1) * 0.5f) * step);
    knob->Initialize(i == activeItemIndex, i < activeItemIndex, knobAnimationDuration, knobAnimationStartScale);
  }
  for (int i = 0; i < static_cast<int>(_fillBars.size()); ++i) {
    StageProgressWidgetFillBar* bar = _fillBars[i].Get();
    if (!bar) continue;
    const bool shown = i < itemCount - 1;
    bar->gameObject().SetActive(shown);
    if (shown) {
      Place(*bar, (static_cast<float>(i) - static_cast<float>(itemCount - 2) * 0.5f) * step);
      if (auto* rt = dynamic_cast<RectTransform*>(&bar->transform()))
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, knobDistance + fillBarSizeOffset);
    }
    bar->Initialize(i < activeItemIndex, fillBarAnimationDuration);
  }
}

void StageProgressWidget::Initialize(const std::vector<Sprite*>& itemIcons, int activeItemIndex) {
  if (itemIcons.empty()) {
    Debug::LogError(kItemCountError);
    return;
  }
  // Icons are set after this call because it clears the icon of each knob it shows.
  Initialize(static_cast<int>(itemIcons.size()), activeItemIndex);
  if (_totalItemCount != static_cast<int>(itemIcons.size())) return;  // refused
  for (int i = 0; i < static_cast<int>(itemIcons.size()); ++i) SetItemIcon(i, itemIcons[i]);
}

// The limit is the list size, so hidden knobs accept icons too; other indices are ignored
// silently.
void StageProgressWidget::SetItemIcon(int itemIndex, Sprite* itemIcon) {
  if (itemIndex < 0 || itemIndex >= static_cast<int>(_knobs.size())) return;
  if (StageProgressWidgetKnob* knob = _knobs[itemIndex].Get()) knob->SetIcon(itemIcon);
}

void StageProgressWidget::PlayStagePassAnimation(std::function<void()> finishCallback) {
  if (_isStagePassAnimationActive) {
    Debug::LogError(kAlreadyPlayingError);
    return;
  }
  // The count is checked as well as the list: after a row of five, Initialize(3, 3) leaves a
  // hidden knob at index 3 that must not be animated.
  StageProgressWidgetKnob* knob = _activeItemIndex < _totalItemCount ? ActiveItemKnob() : nullptr;
  if (!knob) {
    if (finishCallback) finishCallback();
    return;
  }
  // Callback and flag are stored before the knob starts, because FinishStagePass relies on both.
  _stagePassAnimationFinishCallback = std::move(finishCallback);
  _isStagePassAnimationActive = true;
  // The lambda holds a Ref instead of this, so a completion arriving after the widget is gone does
  // nothing.
  Ref<StageProgressWidget> self(this);
  knob->PlayStagePassAnimation([self] {
    if (StageProgressWidget* widget = self.Get()) widget->PlayFillBarStep();
  });
}

// Bar i joins knobs i and i + 1, so the last stage has none. With three items, index 1 plays bar 1
// and index 2 finishes directly. A missing bar also skips ahead, and the index still advances.
void StageProgressWidget::PlayFillBarStep() {
  StageProgressWidgetFillBar* bar = ActiveItemFillBar();
  if (_activeItemIndex >= _totalItemCount - 1 || !bar) {
    FinishStagePass();
    return;
  }
  Ref<StageProgressWidget> self(this);
  bar->PlayStagePassAnimation([self] {
    if (StageProgressWidget* widget = self.Get()) widget->FinishStagePass();
  });
}

void StageProgressWidget::FinishStagePass() {
  if (_activeItemIndex < _totalItemCount - 1) {
    ++_activeItemIndex;
    if (StageProgressWidgetKnob* next = ActiveItemKnob()) next->SetAsActiveItem();
  }
  // The flag is cleared and the callback moved out before it runs, so the callback can start the
  // next pass itself. Clearing the member afterwards would wipe the callback that new pass had
  // stored.
  _isStagePassAnimationActive = false;
  auto callback = std::move(_stagePassAnimationFinishCallback);
  _stagePassAnimationFinishCallback = nullptr;
  if (callback) callback();
}

QUORVEL_TYPE(StageProgressWidget, "Quorvel.UI.Widgets.StageProgressWidget") {
  QUORVEL_FIELDS(type, fillBarSample, knobSample, knobDistance, fillBarSizeOffset, knobAnimationDuration,
                 knobAnimationStartScale, fillBarAnimationDuration);
  // Index and count are registered through their getters, apart from the configurable fields
  // above.
  type.Property("ActiveItemIndex", &StageProgressWidget::ActiveItemIndex)
      .Property("TotalItemCount", &StageProgressWidget::TotalItemCount);
  type.UnitOf("knobDistance", "px");
  type.UnitOf("fillBarSizeOffset", "px");
  type.UnitOf("knobAnimationDuration", "s");
  type.UnitOf("knobAnimationStartScale", "x");
  type.UnitOf("fillBarAnimationDuration", "s");
}

}  // namespace Quorvel::UI::Widgets
