#pragma once
// Tweens of UI elements, on the tweening engine's machinery (see
// platform/tween/tween.h for timing, easing, loops and sequences). Each
// tween's target is the element, so it stops when the element is destroyed
// and tween::Kill(element) stops it. Start values are read at the tween's
// first update. Durations are seconds; the ease is kDefaultEase unless set.

#include "platform/core/math.h"
#include "platform/tween/tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class UIImage;
class RectTransform;

namespace tween {

// The graphic's colour (all four channels).
Tween Tint(Graphic& target, Color to, float duration);
// The alpha of the graphic's colour; the other channels stay free.
Tween Fade(Graphic& target, float to, float duration);
// The canvas group's alpha.
Tween Fade(CanvasGroup& target, float to, float duration);
// The image's fill amount (0..1).
Tween Fill(UIImage& target, float to, float duration);
// The anchored position, or one of its axes.
Tween AnchorPos(RectTransform& target, Vector2 to, float duration);
Tween AnchorPosX(RectTransform& target, float to, float duration);
Tween AnchorPosY(RectTransform& target, float to, float duration);
// The size delta (the size when the anchors coincide).
Tween SizeDelta(RectTransform& target, Vector2 to, float duration);

}  // namespace tween
}  // namespace engine
