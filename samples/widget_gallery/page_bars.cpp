// The sliced-and-filled bar under GenericProgressBar, its timed fill,
// colour ramp and percentage, and the unlock silhouette filling.

#include <memory>
#include <string>
#include <vector>

#include "libs/ui_widgets/generic_progress_bar.h"
#include "libs/ui_widgets/sliced_filled_image.h"
#include "libs/ui_widgets/unlock_progress_widget.h"
#include "platform/core/game_object.h"
#include "samples/widget_gallery/gallery_pages.h"

using namespace engine;
using namespace Quorvel::UI::Widgets;

namespace gallery {
namespace {

// Builds the gallery page for progress bars. Bar makes a lavender sliced track with a
// SlicedFilledImage stretched inside it and returns the fill; BuildBarsPage shows four of these at
// fixed fills and hands two more to GenericProgressBar widgets. The last card lets an
// UnlockProgressWidget fill a plain image instead. Each widget's object stays inactive until its
// fields are set, so it wakes with its image and text in place, and kit timers then feed it new
// fill values.
SlicedFilledImage& Bar(GalleryKit& kit, Transform& parent, Vector2 size, Vector2 position, Color color,
                       SlicedFilledImage::FillDirection direction, float fill) {
  UIImage& track = kit.Image(parent, "Track", GalleryKit::Sprite("rounded_button"), size, position, kLavender);
  track.SetType(UIImage::Type::Sliced);
  track.SetPixelsPerUnitMultiplier(2.0f);
  GameObject& o = GameObject::Create("Fill", &track.transform());
  auto& bar = o.AddComponent<SlicedFilledImage>();
  bar.rectTransform()->SetAnchors({0, 0}, {1, 1});
  // With the anchors at the parent's corners this size is relative: an 820 by 38 track leaves 808
  // by 26 for the fill, so a rim of track stays visible.
  bar.rectTransform()->SetSizeDelta({-12, -12});
  bar.SetSprite(GalleryKit::Sprite("rounded_button"));
  bar.SetPixelsPerUnitMultiplier(2.2f);
  bar.SetFillDirection(direction);
  bar.SetFillAmount(fill);
  bar.SetColor(color);
  bar.raycastTarget = false;
  return bar;
}

}  // namespace

// The callbacks run after this function has returned, so they capture Refs and shared counters by
// value and never the local references.
void BuildBarsPage(GalleryKit& kit) {
  {
    RectTransform& c = kit.Card("SlicedFilledImage", "fills 0.05, 0.3, 0.7, 1: the round ends keep their size",
                                {960, 330}, {0, 560});
    const float fills[] = {0.05f, 0.3f, 0.7f, 1.0f};
    for (int i = 0; i < 4; ++i) {
      // The rows step down by 48 from y 22, giving 22, -26, -74 and -122.
      Bar(kit, c, {820, 38}, {0, 22 - i * 48.0f}, kGreen, SlicedFilledImage::FillDirection::Right, fills[i]);
    }
  }
  {
    RectTransform& c = kit.Card("GenericProgressBar", "timed fill 0.5/s, orange to green by fill, percentage text",
                                {960, 330}, {0, 200});
    SlicedFilledImage& fill =
        Bar(kit, c, {700, 70}, {-80, -40}, kGreen, SlicedFilledImage::FillDirection::Right, 0.0f);
    Text& percent = kit.Label(c, "", 44, kInk, {160, 70}, {370, -40}, true);
    Text& status = kit.Label(c, "", 24, kMuted, {880, 36}, {0, -140});
    GameObject& o = GameObject::Create("ProgressBar", &c);
    o.SetActive(false);
    auto& bar = o.AddComponent<GenericProgressBar>();
    bar.fillImage = &fill;
    bar.progressText = &percent;
    bar.useDynamicColoring = true;
    bar.startDynamicColor = {1.0f, 0.55f, 0.12f, 1};
    bar.endDynamicColor = kGreen;
    bar.useTimedFill = true;
    bar.timedFillSpeed = 0.5f;
    o.SetActive(true);
    Ref<GenericProgressBar> ref(bar);
    Ref<Text> statusRef(status);
    bar.OnTimedFillFinished.Subscribe(bar, [statusRef] { statusRef->SetText(statusRef->text() + "  OnTimedFillFinished"); });
    // The counter lives on the heap because the lambda's own captures are const, and copies of the
    // lambda must advance the same count.
    auto turn = std::make_shared<int>(0);
    const std::vector<float> targets = {0.8f, 0.35f, 1.0f, 0.1f};
    kit.Every(2.5f, [ref, statusRef, turn, targets] {
      // The index wraps, so 0.1 is followed by 0.8 again. The longest move, 1.0 to 0.1, takes 1.8
      // s at 0.5 a second and so ends within the 2.5 s period.
      const float t = targets[static_cast<std::size_t>((*turn)++) % targets.size()];
      // The text is replaced before SetFill because the finish callback appends to whatever stands
      // there. Cutting to four characters turns 0.800000 into 0.80.
      statusRef->SetText("SetFill(" + std::to_string(t).substr(0, 4) + ", false)");
      ref->SetFill(t, false);
    });
  }
  {
    RectTransform& c = kit.Card("GenericProgressBar", "fill Up, SetFill(a, true) each 1 s", {470, 420},
                                {-245, -260});
    SlicedFilledImage& fill =
        Bar(kit, c, {90, 260}, {-80, -50}, {0.42f, 0.62f, 0.95f, 1}, SlicedFilledImage::FillDirection::Up, 0.5f);
    Text& percent = kit.Label(c, "", 44, kInk, {200, 70}, {90, -50}, true);
    GameObject& o = GameObject::Create("ProgressBar", &c);
    o.SetActive(false);
    auto& bar = o.AddComponent<GenericProgressBar>();
    bar.fillImage = &fill;
    bar.progressText = &percent;
    o.SetActive(true);
    Ref<GenericProgressBar> ref(bar);
    auto step = std::make_shared<int>(0);
    const std::vector<float> fills = {0.2f, 0.5f, 0.999f, 0.75f};  // 0.999 shows 99%
    kit.Every(1.0f, [ref, step, fills] {
      ref->SetFill(fills[static_cast<std::size_t>((*step)++) % fills.size()], true);
    });
  }
  {
    RectTransform& c = kit.Card("UnlockProgressWidget", "fills by _Progress", {470, 420}, {245, -260});
    Text& percent = kit.Label(c, "", 40, kInk, {200, 50}, {0, -175}, true);
    GameObject& o = GameObject::Create("Unlock", &c);
    auto& rt = o.AddComponent<RectTransform>();
    rt.SetSizeDelta({230, 230});
    rt.SetAnchoredPosition({0, -40});
    o.SetActive(false);
    auto& image = o.AddComponent<UIImage>();
    image.SetSprite(GalleryKit::Sprite("crown"));
    image.raycastTarget = false;
    auto& unlock = o.AddComponent<UnlockProgressWidget>();
    unlock.fillImage = &image;
    unlock.progressText = &percent;
    unlock.useTimedFill = true;
    unlock.timedFillSpeed = 0.2f;
    o.SetActive(true);
    Ref<UnlockProgressWidget> ref(unlock);
    auto up = std::make_shared<bool>(false);
    // This sets the low starting value that matches the flag's initial false; the timed moves
    // below pass false instead of true.
    unlock.SetFill(0.1f, true);
    kit.Every(5.0f, [ref, up] {
      *up = !*up;
      // The flag has just been flipped, so the first tick heads for 1.0 and the next for 0.1.
      ref->SetFill(*up ? 1.0f : 0.1f, false);
    }, 1.0f);
  }
}

}  // namespace gallery
