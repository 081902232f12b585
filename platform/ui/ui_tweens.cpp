/*
 * Builds tweens by giving To the element, a getter, a setter, the end value and the duration. The
 * lambdas hold plain pointers and keep nothing alive, so they rely on the tween stopping when its
 * target is destroyed; that is why the element itself is passed as the target.
 */
#include "platform/ui/ui_tweens.h"

#include "platform/tween/value_tweens.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"

namespace engine::tween {

Tween Tint(Graphic& target, Color to, float duration) {
  Graphic* g = &target;
  return To(
      target, [g] { return g->color(); }, [g](Color c) { g->SetColor(c); }, to, duration);
}

Tween Fade(Graphic& target, float to, float duration) {
  Graphic* g = &target;
  return To(
      target, [g] { return g->color().a; },
      [g](float a) {
        // The colour is read again at each step, so if other code turns the graphic from red to
        // blue during the fade, it stays blue and only alpha moves.
        Color c = g->color();
        c.a = a;
        g->SetColor(c);
      },
      to, duration);
}

Tween Fade(CanvasGroup& target, float to, float duration) {
  CanvasGroup* g = &target;
  return To(
      target, [g] { return g->alpha(); }, [g](float a) { g->SetAlpha(a); }, to, duration);
}

Tween Fill(UIImage& target, float to, float duration) {
  UIImage* img = &target;
  return To(
      target, [img] { return img->fillAmount(); }, [img](float f) { img->SetFillAmount(f); }, to, duration);
}

// Writes both axes, so it competes with an AnchorPosX or AnchorPosY running on the same element.
Tween AnchorPos(RectTransform& target, Vector2 to, float duration) {
  RectTransform* rt = &target;
  return To(
      target, [rt] { return rt->anchoredPosition(); }, [rt](Vector2 p) { rt->SetAnchoredPosition(p); }, to, duration);
}

Tween AnchorPosX(RectTransform& target, float to, float duration) {
  RectTransform* rt = &target;
  return To(
      target, [rt] { return rt->anchoredPosition().x; },
      [rt](float x) {
        // Takes the current y each time, which lets X and Y tweens overlap: halfway from (0, 0) to
        // x 100 and y 50 with linear easing, this writes (50, 0) and AnchorPosY then makes it (50,
        // 25).
        rt->SetAnchoredPosition({x, rt->anchoredPosition().y});
      },
      to, duration);
}

Tween AnchorPosY(RectTransform& target, float to, float duration) {
  RectTransform* rt = &target;
  return To(
      target, [rt] { return rt->anchoredPosition().y; },
      [rt](float y) {
        rt->SetAnchoredPosition({rt->anchoredPosition().x, y});
      },
      to, duration);
}

Tween SizeDelta(RectTransform& target, Vector2 to, float duration) {
  RectTransform* rt = &target;
  return To(
      target, [rt] { return rt->sizeDelta(); }, [rt](Vector2 s) { rt->SetSizeDelta(s); }, to, duration);
}

}  // namespace engine::tween
