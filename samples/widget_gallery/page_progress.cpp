// The stage progress row passing its stages, and the star rating flying
// in and filling.

#include <memory>
#include <string>
#include <vector>

#include "libs/ui_widgets/stage_progress_widget.h"
#include "libs/ui_widgets/star_progress_widget.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/tween/delayed_call.h"
#include "samples/widget_gallery/gallery_pages.h"

using namespace engine;
using namespace Quorvel::UI::Widgets;

namespace gallery {
namespace {

// A row of `count` stages (with `icons` when given) that passes a stage
// every second and starts over after the last.
void StageRow(GalleryKit& kit, RectTransform& card, int count, std::vector<Sprite*> icons, Text& status) {
  // The bar and knob built on this row serve as samples: the widget created further down gets
  // pointers to them, so they must exist before it is switched on.
  RectTransform& row = kit.Rect(card, "Row", {900, 140}, {0, -45});
  // The sample bar: a track with a fill stretched over it.
  UIImage& track = kit.Image(row, "Bar", GalleryKit::Sprite("bar"), {60, 26}, {0, 0}, kLavender);
  UIImage& fill = kit.FilledImage(track.transform(), "Fill", GalleryKit::Sprite("bar"), {0, 0}, {0, 0}, kGreen,
                                  UIImage::FillMethod::Horizontal, static_cast<int>(UIImage::OriginHorizontal::Left));
  // Anchors at opposite corners tie the fill's size to the track's, so the fill still covers the
  // track when the track gets another length.
  fill.rectTransform()->SetAnchors({0, 0}, {1, 1});
  auto& bar = track.gameObject().AddComponent<StageProgressWidgetFillBar>();
  bar.fillImage = &fill;
  // The sample knob: background, icon and check mark.
  UIImage& background = kit.Image(row, "Knob", GalleryKit::Sprite("knob"), {110, 110}, {0, 0});
  auto& knob = background.gameObject().AddComponent<StageProgressWidgetKnob>();
  knob.backgroundImage = &background;
  knob.iconImage = &kit.Image(background.transform(), "Icon", nullptr, {56, 56}, {0, 2});
  knob.checkImage = &kit.Image(background.transform(), "Check", GalleryKit::Sprite("stage_check"), {84, 84}, {0, 0});
  knob.standardBackgroundSprite = GalleryKit::Sprite("knob");
  knob.activeBackgroundSprite = GalleryKit::Sprite("knob_active");

  GameObject& o = GameObject::Create("StageProgress", &card);
  // The widget is added to an inactive object and switched on only after its samples and spacing
  // are set, so nothing that runs on activation meets null samples.
  o.SetActive(false);
  auto& widget = o.AddComponent<StageProgressWidget>();
  widget.knobSample = &knob;
  widget.fillBarSample = &bar;
  widget.knobDistance = 60;
  o.SetActive(true);

  // The callbacks below run after this function has returned, so they keep Ref handles by value
  // instead of the local references.
  Ref<StageProgressWidget> ref(widget);
  Ref<Text> statusRef(status);
  // An empty icon list selects the overload that takes a number of stages. Otherwise the icons
  // decide how many stages there are and count plays no part. Both start at index 0.
  auto restart = [ref, count, icons] {
    if (icons.empty()) ref->Initialize(count, 0);
    else ref->Initialize(icons, 0);
  };
  restart();
  // Pass a stage, rest 0.35 s, pass the next; after the last rest 1.2 s and
  // start over.
  struct Run {
    float next = 0.6f;  // seconds of the page's clock
    float clock = 0;
    bool done = false;
  };
  // The frame callback and the pass callback both change this state, so they share one Run through
  // the pointer. A copy in each lambda would leave the frame callback blind to what the pass
  // callback sets.
  auto run = std::make_shared<Run>();
  kit.EachFrame([ref, statusRef, restart, run] {
    run->clock += Time::deltaTime();
    // Two gates hold the next step back: a pass still animating, and a clock that has not reached
    // next. The clock is advanced before this check, so it also counts the time spent animating.
    if (ref->IsStagePassAnimationActive() || run->clock < run->next) return;
    // The turn after the last pass only resets the row. It then waits 0.4 s, so stage 1 is seen as
    // current before it is passed.
    if (run->done) {
      restart();
      run->done = false;
      run->next = run->clock + 0.4f;
      statusRef->SetText("Initialize: stage 1 current");
      return;
    }
    const int index = ref->ActiveItemIndex();
    // Worked out before the pass starts, while the index still names the stage being passed. With
    // 5 stages, index 4 gives 4 >= 4, so this is the last one.
    const bool last = index >= ref->TotalItemCount() - 1;
    statusRef->SetText("PlayStagePassAnimation: stage " + std::to_string(index + 1) + " of " +
                       std::to_string(ref->TotalItemCount()));
    // Must come before the call below: if the pass called back at once, setting it afterwards
    // would overwrite the time chosen there and stall the row.
    run->next = 1e9f;  // until the pass calls back
    ref->PlayStagePassAnimation([run, last] {
      run->done = last;
      // Counted from the moment the pass ends. If that is at 2.0 s, the next step comes at 2.35 s,
      // or at 3.2 s after the last stage.
      run->next = run->clock + (last ? 1.2f : 0.35f);
    });
  });
}

// A rating that plays, waits and plays again with the next count.
void Stars(GalleryKit& kit, RectTransform& card, int starCount, float starSize, bool start, bool fill,
           std::vector<int> counts, Text& status) {
  GameObject& o = GameObject::Create("StarProgress", &card);
  o.AddComponent<RectTransform>().SetAnchoredPosition({0, -40});
  // Kept inactive until every star is in starItems, so the widget is never enabled with a partial
  // list.
  o.SetActive(false);
  auto& widget = o.AddComponent<StarProgressWidget>();
  widget.useStartAnimation = start;
  widget.useFillAnimation = fill;
  const float step = starSize * 1.1f;
  for (int i = 0; i < starCount; ++i) {
    // Centres the row on x = 0. Three stars of size 150 have a step of 165 and stand at -165, 0
    // and 165; five of size 120 run from -264 to 264.
    const float x = (static_cast<float>(i) - (starCount - 1) * 0.5f) * step;
    UIImage& empty = kit.Image(o.transform(), "Star", GalleryKit::Sprite("star_empty"), {starSize, starSize}, {x, 0});
    UIImage& gold = kit.FilledImage(empty.transform(), "Fill", GalleryKit::Sprite("star"), {starSize, starSize},
                                    {0, 0}, {1, 1, 1, 1}, UIImage::FillMethod::Vertical,
                                    static_cast<int>(UIImage::OriginVertical::Bottom));
    // The empty star is the rect handed over for movement and the gold fill is its child, so the
    // fill travels with it.
    widget.starItems.push_back({empty.rectTransform(), &gold, {}});
  }
  o.SetActive(true);
  Ref<StarProgressWidget> ref(widget);
  Ref<Text> statusRef(status);
  // play is copied into the finish handler and into the delayed calls. The shared counter makes
  // all those copies advance through one sequence.
  auto turn = std::make_shared<int>(0);
  auto play = [ref, statusRef, turn, counts] {
    // The remainder wraps the sequence: counts 3, 1, 2 play as 3, 1, 2, 3 and so on. The list must
    // not be empty, since the remainder by zero is undefined.
    const int n = counts[static_cast<std::size_t>(*turn) % counts.size()];
    ++*turn;
    ref->Reset();
    statusRef->SetText("Play(" + std::to_string(n) + ")");
    ref->Play(n);
  };
  // This closes the loop: a finished rating schedules play 1.2 s later, and that play leads back
  // here. The text added here does not pile up, because play replaces the whole line.
  widget.OnPlayFinished.Subscribe(widget, [ref, statusRef, play] {
    statusRef->SetText(statusRef->text() + "  OnPlayFinished");
    tween::DelayedCall(*ref, 1.2f, play);
  });
  // Only the first round is started from here, after the finish handler has been subscribed.
  tween::DelayedCall(widget, 0.3f, play);
}

}  // namespace

void BuildProgressPage(GalleryKit& kit) {
  // The cards sit 360 apart, at 550, 190, -170 and -530, which leaves a gap of 30 between cards
  // 330 high.
  const Vector2 card{960, 330};
  {
    RectTransform& c = kit.Card("StageProgressWidget", "5 stages from one sample knob and bar", card, {0, 550});
    Text& status = kit.Label(c, "", 24, kMuted, {880, 36}, {0, -135});
    StageRow(kit, c, 5, {}, status);
  }
  {
    RectTransform& c = kit.Card("StageProgressWidget with icons", "Initialize(icons, 0): one knob per icon", card,
                                {0, 190});
    Text& status = kit.Label(c, "", 24, kMuted, {880, 36}, {0, -135});
    // The 3 should match the number of icons, though the icon list alone sets the number of knobs.
    StageRow(kit, c, 3, {GalleryKit::Sprite("coin"), GalleryKit::Sprite("emoji_happy"), GalleryKit::Sprite("emoji_sad")}, status);
  }
  {
    RectTransform& c =
        kit.Card("StarProgressWidget", "fly-in 0.2 s and fill 0.75 s per star, earned 3, 1, 2", card, {0, -170});
    Text& status = kit.Label(c, "", 24, kMuted, {880, 36}, {0, -135});
    Stars(kit, c, 3, 150, true, true, {3, 1, 2}, status);
  }
  {
    RectTransform& c = kit.Card("StarProgressWidget, fill only", "five stars, earned 5, 2, 4", card, {0, -530});
    Text& status = kit.Label(c, "", 24, kMuted, {880, 36}, {0, -135});
    Stars(kit, c, 5, 120, false, true, {5, 2, 4}, status);
  }
}

}  // namespace gallery
