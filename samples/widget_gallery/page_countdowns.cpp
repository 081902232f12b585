// The four countdowns, each restarting when it ends.

#include <chrono>
#include <memory>
#include <string>

#include "libs/ui_widgets/countdown_clock_widget.h"
#include "libs/ui_widgets/countdown_image_widget.h"
#include "libs/ui_widgets/countdown_real_clock_widget.h"
#include "libs/ui_widgets/countdown_text_widget.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "samples/widget_gallery/gallery_pages.h"

using namespace engine;
using namespace Quorvel::UI::Widgets;

namespace gallery {

// Shows four countdown widgets, one per card, that run without input. The text, clock and
// real-clock widgets are started once here and then start themselves again from their own
// OnCountdownFinished callback. The picture countdown is started by a kit timer instead, which
// leaves a pause between runs. Callbacks hold a Ref to the widget because they run after this
// function has returned.
void BuildCountdownPage(GalleryKit& kit) {
  const Vector2 card{960, 340};

  {  // Text, minutes and seconds, pulsing in its last three seconds.
    RectTransform& c = kit.Card("CountdownTextWidget", "M:SS format, warning in the last 3 s, 8 s loop", card, {0, 545});
    Text& text = kit.Label(c, "", 120, kInk, {420, 160}, {0, -50}, true);
    // The widget shares the label's object, so the whole label is switched off until format and
    // warning are set.
    text.gameObject().SetActive(false);
    auto& widget = text.gameObject().AddComponent<CountdownTextWidget>();
    widget.timerFormat = CountdownTextWidget::TimerFormat::MinuteMinDigitSecondTwoDigit;
    widget.useWarning = true;
    widget.warningColor = kRed;
    text.gameObject().SetActive(true);
    Ref<CountdownTextWidget> ref(widget);
    // The subscription comes before the first start, so that no finish can be missed. The 8 here
    // and in the call below set the same loop length.
    widget.OnCountdownFinished.Subscribe(widget, [ref] { ref->StartCountdown(8); });
    widget.StartCountdown(8);
  }
  {  // Clock: a ring that empties around the seconds.
    RectTransform& c =
        kit.Card("CountdownClockWidget", "seconds and a radial fill, red pulse in the last 3 s, 5 s loop", card, {0, 175});
    UIImage& back = kit.Image(c, "Ring", GalleryKit::Sprite("circle"), {200, 200}, {0, -50}, kLavender);
    // The fill is drawn over a lavender disc of the same size, so the part that has run out shows
    // as lavender.
    UIImage& fill = kit.FilledImage(back.transform(), "Fill", GalleryKit::Sprite("circle"), {200, 200}, {0, 0}, kGreen,
                                    UIImage::FillMethod::Radial360, static_cast<int>(UIImage::Origin360::Top));
    // Added after the fill so that it covers its middle: 200 across less 150 leaves a ring 25
    // wide. The text follows, so it lies on top of the hole.
    kit.Image(back.transform(), "Hole", GalleryKit::Sprite("circle"), {150, 150}, {0, 0});
    Text& text = kit.Label(back.transform(), "", 72, kInk, {150, 100}, {0, 0}, true);
    GameObject& o = GameObject::Create("Clock", &c);
    o.SetActive(false);
    auto& widget = o.AddComponent<CountdownClockWidget>();
    widget.fillImage = &fill;
    widget.timerText = &text;
    widget.timerFormat = CountdownClockWidget::TimerFormat::SecondTwoDigit;
    widget.useWarning = true;
    widget.warningColor = kRed;
    o.SetActive(true);
    Ref<CountdownClockWidget> ref(widget);
    widget.OnCountdownFinished.Subscribe(widget, [ref] { ref->StartCountdown(5); });
    widget.StartCountdown(5);
  }
  {  // Real clock: hours and minutes to an end time; the demo's clock runs 600 times fast.
    RectTransform& c = kit.Card("CountdownRealClockWidget",
                                "HH:MM to a wall-clock end, fill of a 3 h period (clock x600 here)", card, {0, -195});
    Text& text = kit.Label(c, "", 96, kInk, {400, 120}, {0, -20}, true);
    kit.Image(c, "Track", GalleryKit::Sprite("bar"), {720, 32}, {0, -115}, kLavender);
    UIImage& fill = kit.FilledImage(c, "Fill", GalleryKit::Sprite("bar"), {720, 32}, {0, -115}, kGreen,
                                    UIImage::FillMethod::Horizontal, static_cast<int>(UIImage::OriginHorizontal::Left));
    GameObject& o = GameObject::Create("RealClock", &c);
    o.SetActive(false);
    auto& widget = o.AddComponent<CountdownRealClockWidget>();
    widget.fillImage = &fill;
    widget.timerText = &text;
    // Both starting points are taken once, so the fast clock begins at the true time and moves on
    // from there.
    const auto origin = std::chrono::system_clock::now();
    const float startTime = Time::time();
    widget.clock = [origin, startTime] {
      // One second of game time becomes 600 s, so the clock gains ten minutes each second.
      const double fast = (Time::time() - startTime) * 600.0;
      // The cast is needed because seconds held as a double do not convert implicitly to the
      // system clock's duration.
      return origin + std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(fast));
    };
    o.SetActive(true);
    Ref<CountdownRealClockWidget> ref(widget);
    auto start = [ref] {
      // The end must be measured on the widget's own clock. A run of 2 h 30 min is 9000 s, or 15 s
      // at this speed; by the second run the real time would lag the fast clock by almost that
      // whole span. Against the 3 h period the fill starts near 0.83.
      ref->StartCountdown(ref->clock() + std::chrono::hours(2) + std::chrono::minutes(30), std::chrono::hours(3));
    };
    // The same lambda serves the restart and the first start, so both runs use the same length and
    // period.
    widget.OnCountdownFinished.Subscribe(widget, start);
    start();
  }
  {  // Pictures: 3, 2, 1, GO, then a pause.
    RectTransform& c = kit.Card("CountdownImageWidget", "3, 2, 1 and a final picture, 0.75 s each; every 4 s", card,
                                {0, -565});
    Text& status = kit.Label(c, "", 26, kMuted, {500, 40}, {200, -130}, false, TextAnchor::MiddleRight);
    RectTransform& holder = kit.Rect(c, "Holder", {10, 10}, {-40, -40});
    // The scale sits on the parent, so the pictures shrink to 72 % while the widget's own object
    // keeps its scale free for animation.
    holder.SetLocalScale(Vector3(0.72f));
    GameObject& o = GameObject::Create("Numbers", &holder);
    o.AddComponent<RectTransform>();
    o.AddComponent<UIImage>().raycastTarget = false;
    auto& widget = o.AddComponent<CountdownImageWidget>();
    // The sprites go in by value, lowest first, so index 0 holds the picture for 1 although 3 is
    // shown first.
    for (const char* name : {"countdown_1", "countdown_2", "countdown_3"})
      widget.numberSprites.emplace_back(GalleryKit::Sprite(name));
    widget.finalSprite = GalleryKit::Sprite("countdown_go");
    Ref<Text> statusRef(status);
    auto finished = std::make_shared<int>(0);
    widget.OnCountdownFinished.Subscribe(status, [statusRef, finished] {
      statusRef->SetText("OnCountdownFinished x" + std::to_string(++*finished));
    });
    Ref<CountdownImageWidget> ref(widget);
    // Three numbers and the final picture at 0.75 s each take 3 s, which leaves a 1 s pause in the
    // 4 s period.
    kit.Every(4.0f, [ref] { ref->StartCountdown(false); });
  }
}

}  // namespace gallery
