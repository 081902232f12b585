#pragma once
// StarProgressWidget: a rating of a few stars. Stars can fly in one after
// another (the start animation) and the earned ones then fill one after
// another (the fill animation). Animations run on the tweening engine, on
// game time.
//
// At creation (Awake) every star gets a canvas group on its object (the one
// there already, or a new one) and an empty fill, and alpha 0 with
// useStartAnimation.
// Play(n), n clamped to 0..the number of stars:
//   useStartAnimation: the first n stars full and the rest empty (all empty
//     when useFillAnimation is on too), then the start animation;
//   else useFillAnimation: the fill animation;
//   else: the first n full, the rest empty, OnPlayFinished at once (inside
//     Play).
// Start animation: every star i at once gets alpha 0, scale 2 and 60 deg
//   about the screen axis; a sequence waits startAnimItemDuration x i, then
//   over startAnimItemDuration scales to 1, fades in and turns back to 0 deg
//   together (the engine's default ease). When the last star's sequence
//   completes: the fill animation, or OnPlayFinished. Three stars at 0.2 s:
//   the last starts at 0.4 s, the animation ends at 0.6 s.
// Fill animation: every star i < n is emptied and a sequence waits
//   fillAnimItemDuration x i, then fills it over fillAnimItemDuration; when
//   star n - 1's completes, OnPlayFinished. n = 0: OnPlayFinished at once.
//   Stars from n on keep their fill.
// A Play during a play runs alongside it (nothing is cancelled); each Play
// raises OnPlayFinished once. A widget without stars finishes at once.
// Main thread only.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"

namespace Quorvel::UI::Widgets {

class StarProgressWidget : public engine::Component {
 public:
  // One star.
  struct StarItem {
    engine::Ref<engine::RectTransform> parentTransform;  // the star; scaled, turned
    engine::Ref<engine::UIImage> fillImage;              // the golden part (Filled type)
    engine::Ref<engine::CanvasGroup> canvasGroup;        // set at creation to the star's own group

    // Finds or adds the canvas group on the star's object and empties the fill.
    void Initialize();
    // Empties the fill; alpha 0 when `hide`.
    void Reset(bool hide);
    void SetFill(float amount) const;
    void SetAlpha(float alpha) const;
  };

  std::vector<StarItem> starItems;      // the stars, in display order
  bool useStartAnimation = false;       // default false: stars fly in when played (hidden before)
  float startAnimItemDuration = 0.2f;   // seconds, default 0.2: one star's fly-in, and the stagger
  bool useFillAnimation = false;        // default false: earned stars fill one after another
  float fillAnimItemDuration = 0.75f;   // seconds, default 0.75: one star's fill, and the stagger

  // Raised once per Play when the rating is fully shown.
  engine::Event<> OnPlayFinished;

  void Play(int filledStarCount);
  // Every star empty; hidden with useStartAnimation.
  void Reset();

  int FilledStarCount() const { return _filledStarCount; }

  void Awake() override;

 private:
  void SetFills(int fullCount);
  void RunStartAnimation();
  void RunFillAnimation();

  int _filledStarCount = 0;
};

}  // namespace Quorvel::UI::Widgets
