// The six tutorial hands, each looping its gesture in a cell of its own.

#include "libs/ui_widgets/tutorial_hand_widgets.h"
#include "platform/core/game_object.h"
#include "samples/widget_gallery/gallery_pages.h"

using namespace engine;
using namespace Quorvel::UI::Widgets;

namespace gallery {
namespace {

// Where the fingertip lies in the hand picture (fractions, from bottom-left).
constexpr Vector2 kFingertip{0.5f, 0.93f};

// A cell with a gesture origin at `origin`: the tap marker, then the hand
// on top of it. Returns the widget, enabled.
template <class W>
W& Cell(GalleryKit& kit, const char* title, const char* caption, Vector2 position, Vector2 origin,
        void (*setup)(GalleryKit&, RectTransform& gesture, W&) = nullptr) {
  RectTransform& card = kit.Card(title, caption, {490, 440}, position);
  // Everything in the cell hangs from this rect, so tap marker, hand and any extra pictures use
  // positions relative to the gesture's origin, not to the card.
  RectTransform& gesture = kit.Rect(card, "Gesture", {10, 10}, origin);
  UIImage& tap = kit.Image(gesture, "Tap", GalleryKit::Sprite("tap_ring"), {100, 100}, {0, 0}, kGreen);
  UIImage& hand = kit.Image(gesture, "Hand", GalleryKit::Sprite("hand"), {180, 180}, {0, 0});
  // With the pivot on the fingertip, placing the hand at a point puts the finger there, not the
  // middle of the picture. For a height of 180 the pivot lies 167.4 above the bottom edge.
  hand.rectTransform()->SetPivot(kFingertip);
  GameObject& o = GameObject::Create(title, &gesture);
  // Held inactive so that the images and the values from setup are all in place before the gesture
  // starts.
  o.SetActive(false);
  auto& widget = o.AddComponent<W>();
  widget.handImage = &hand;
  widget.tapImage = &tap;
  // Runs after tap and hand exist and before activation. setup is a plain function pointer, so
  // only lambdas without captures fit, which is why the kit and the gesture are passed in.
  if (setup) setup(kit, gesture, widget);
  o.SetActive(true);
  return widget;
}

}  // namespace

void BuildTutorialPage(GalleryKit& kit) {
  // Cells 490 wide centred at -245 and 245 meet at x = 0. The rows at 480, 20 and -440 are 460
  // apart, a gap of 20 between cards 440 high.
  const float left = -245, right = 245;
  // Without a setup function the widget keeps its own default timings. The caption is separate
  // text and has to be kept in line with them by hand.
  Cell<TutorialTapWidget>(kit, "TutorialTapWidget", "tap, pause 1.5 s", {left, 480}, {0, 10});
  Cell<TutorialHoldWidget>(kit, "TutorialHoldWidget", "press and hold 2 s", {right, 480}, {0, 10});
  // Starting 110 left of the centre leaves room for a path of 260 in a cell 490 wide.
  Cell<TutorialSwipeWidget>(kit, "TutorialSwipeWidget", "swipe 260 at 30 deg", {left, 20}, {-110, -20},
                            [](GalleryKit&, RectTransform&, TutorialSwipeWidget& w) {
                              w.swipeAngle = 30;
                              w.swipeDistance = 260;
                            });
  Cell<TutorialSliderWidget>(kit, "TutorialSliderWidget", "slide 300 both ways", {right, 20}, {0, 10},
                             [](GalleryKit& k, RectTransform& gesture, TutorialSliderWidget& w) {
                               w.slideDistance = 300;
                               // The track is 340 long for a slide of 300, so it reaches 20 past
                               // the finger's path at each end when the path is centred on it.
                               UIImage& track = k.Image(gesture, "Track", GalleryKit::Sprite("bar"), {340, 22}, {0, 0},
                                                        kLavender);
                               // Siblings draw in order and setup runs after the tap and the hand
                               // were made, so without this the track would cover them.
                               track.transform().SetAsFirstSibling();
                             });
  Cell<TutorialDragDropWidget>(kit, "TutorialDragDropWidget", "carry the coin to the ring", {left, -440}, {-110, 0},
                               [](GalleryKit& k, RectTransform& gesture, TutorialDragDropWidget& w) {
                                 UIImage& coin = k.Image(gesture, "Coin", GalleryKit::Sprite("coin"), {80, 80}, {0, 0});
                                 coin.transform().SetAsFirstSibling();
                                 UIImage& target =
                                     k.Image(gesture, "Target", GalleryKit::Sprite("tap_ring"), {110, 110}, {220, -20},
                                             kLavender);
                                 // Moved to the front of the list after the coin was, so the
                                 // drawing order becomes target, coin, tap, hand and the coin
                                 // shows above the ring.
                                 target.transform().SetAsFirstSibling();
                                 // The target lies at (220, -20) from the gesture's origin. With
                                 // that origin at -110, the ring's centre is 110 right of the
                                 // middle, mirroring the start.
                                 w.dropTarget = target.rectTransform();
                               });
  Cell<TutorialEightWidget>(kit, "TutorialEightWidget", "a figure eight every 2 s", {right, -440}, {0, 0},
                            [](GalleryKit&, RectTransform&, TutorialEightWidget& w) { w.shapeSize = {150, 60}; });
}

}  // namespace gallery
