/*
 * Creates the objects a gallery page is made of and runs the timers that keep them moving. The
 * helpers build on each other: Rect makes the object, Label and Image add a component to it, and
 * Card combines an image with two labels. Label and Image switch pointer hits off, so a caller
 * that wants clicks has to switch them on.
 */
#include "samples/widget_gallery/gallery_kit.h"

#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/ui/font.h"

using namespace engine;

namespace gallery {

void GalleryTimer::OnEnable() {
  // Only the first enabling sets the start time; showing a page again must not repeat the initial
  // delay.
  if (_started) return;
  _started = true;
  _next = Time::time() + first;
}

void GalleryTimer::Update() {
  if (!action || Time::time() < _next) return;
  // Adding the period to the planned time, not to the current one, keeps late frames from adding
  // up: due at 5 and run at 5.02 with period 1, the next is at 6. If the page comes back at 9.5, 6
  // is already past, so the next is at 10.5 and the action runs once.
  _next = period > 0 ? _next + period : Time::time();
  if (_next < Time::time()) _next = Time::time() + period;  // the page was hidden: no catching up
  action();
}

RectTransform& GalleryKit::Rect(Transform& parent, const std::string& name, Vector2 size, Vector2 position) {
  GameObject& go = GameObject::Create(name, &parent);
  auto& rt = go.AddComponent<RectTransform>();
  rt.SetSizeDelta(size);
  rt.SetAnchoredPosition(position);
  return rt;
}

Text& GalleryKit::Label(Transform& parent, const std::string& s, int fontSize, Color color, Vector2 box,
                        Vector2 position, bool bold, TextAnchor alignment) {
  RectTransform& rt = Rect(parent, "Label", box, position);
  auto& text = rt.gameObject().AddComponent<Text>();
  text.SetText(s);
  text.SetFontSize(fontSize);
  text.SetColor(color);
  text.SetAlignment(alignment);
  text.raycastTarget = false;
  if (bold) text.SetFont(Bold());
  return text;
}

UIImage& GalleryKit::Image(Transform& parent, const std::string& name, engine::Sprite* sprite, Vector2 size,
                           Vector2 position, Color color) {
  RectTransform& rt = Rect(parent, name, size, position);
  auto& image = rt.gameObject().AddComponent<UIImage>();
  image.SetSprite(sprite);
  image.SetColor(color);
  image.raycastTarget = false;
  return image;
}

UIImage& GalleryKit::FilledImage(Transform& parent, const std::string& name, engine::Sprite* sprite, Vector2 size,
                                 Vector2 position, Color color, UIImage::FillMethod method, int origin) {
  UIImage& image = Image(parent, name, sprite, size, position, color);
  image.SetType(UIImage::Type::Filled);
  image.SetFillMethod(method);
  image.SetFillOrigin(origin);
  return image;
}

RectTransform& GalleryKit::Card(const std::string& title, const std::string& caption, Vector2 size,
                                Vector2 position) {
  UIImage& card = Image(root, title, Sprite("panel"), size, position, {1, 1, 1, 0.94f});
  card.SetType(UIImage::Type::Sliced);
  card.SetPixelsPerUnitMultiplier(2);
  RectTransform& rt = *card.rectTransform();
  // Offsets are from the card's centre. With a height of 400, top is 200, the title sits at 152
  // and the caption at 108.
  const float top = size.y * 0.5f;
  // Narrow cards (two to a row) take a smaller title.
  Label(rt, title, size.x < 600 ? 29 : 38, kInk, {size.x - 60, 50}, {0, top - 48}, true, TextAnchor::MiddleLeft);
  Label(rt, caption, 26, kMuted, {size.x - 60, 40}, {0, top - 92}, false, TextAnchor::MiddleLeft);
  return rt;
}

GalleryTimer& GalleryKit::Every(float period, std::function<void()> action, float first) {
  GameObject& go = GameObject::Create("Timer", &root);
  // Kept inactive while the fields are filled in, because OnEnable reads first to set the start
  // time; on an active object it could see the default.
  go.SetActive(false);
  auto& timer = go.AddComponent<GalleryTimer>();
  timer.period = period;
  timer.first = first;
  timer.action = std::move(action);
  go.SetActive(true);
  return timer;
}

// Inside the class, Sprite names this function, so the type needs its engine:: prefix.
engine::Sprite* GalleryKit::Sprite(const std::string& name) { return engine::Sprite::Load("sprites/ui/" + name); }

Font* GalleryKit::Bold() { return Font::Load("DejaVuSans-Bold"); }

}  // namespace gallery
