#pragma once
// GalleryKit: what a gallery page is built with. Every page is a tree under
// its own root (shown only while the page is), laid out on the 1080 x 1920
// reference canvas: x from -540 to 540, y from -960 to 960, the page's
// content between y = -740 and 730 (the header and the arrows lie outside).
//
// A page shows each widget on a labelled card (Card) and keeps it running:
// Every() repeats an action on game time while the page is shown, EachFrame()
// runs one each frame. Sprites come from assets/sprites/ui (Sprite("knob")).

#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace gallery {

// The game's colours.
inline constexpr engine::Color kInk{0.25f, 0.25f, 0.38f, 1};    // titles
inline constexpr engine::Color kMuted{0.42f, 0.42f, 0.52f, 1};  // captions
inline constexpr engine::Color kGreen{0.18f, 0.78f, 0.42f, 1};
inline constexpr engine::Color kLavender{0.80f, 0.82f, 0.92f, 1};
inline constexpr engine::Color kRed{0.93f, 0.30f, 0.30f, 1};

// Runs `action` every `period` seconds of game time (each frame for 0),
// first after `first` seconds; only while its object is active.
class GalleryTimer : public engine::Component {
 public:
  float period = 1.0f;
  float first = 0.0f;
  std::function<void()> action;

  void OnEnable() override;
  void Update() override;

 private:
  float _next = 0;
  bool _started = false;
};

class GalleryKit {
 public:
  explicit GalleryKit(engine::Transform& pageRoot) : root(pageRoot) {}

  engine::Transform& root;

  engine::RectTransform& Rect(engine::Transform& parent, const std::string& name, engine::Vector2 size,
                              engine::Vector2 position);
  engine::Text& Label(engine::Transform& parent, const std::string& text, int fontSize, engine::Color color,
                      engine::Vector2 box, engine::Vector2 position, bool bold = false,
                      engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
  engine::UIImage& Image(engine::Transform& parent, const std::string& name, engine::Sprite* sprite,
                         engine::Vector2 size, engine::Vector2 position, engine::Color color = {1, 1, 1, 1});
  // A filled image (Filled type) with `method` from `origin`.
  engine::UIImage& FilledImage(engine::Transform& parent, const std::string& name, engine::Sprite* sprite,
                               engine::Vector2 size, engine::Vector2 position, engine::Color color,
                               engine::UIImage::FillMethod method, int origin);
  // A white card of `size` at `position` with the widget's name and a
  // caption along its top. Returns the card; lay the widget out in it
  // (its centre is the card's centre; the top 120 units hold the labels).
  engine::RectTransform& Card(const std::string& title, const std::string& caption, engine::Vector2 size,
                              engine::Vector2 position);

  GalleryTimer& Every(float period, std::function<void()> action, float first = 0.0f);
  GalleryTimer& EachFrame(std::function<void()> action) { return Every(0.0f, std::move(action)); }

  static engine::Sprite* Sprite(const std::string& name);
  static engine::Font* Bold();
};

}  // namespace gallery
