// Writes the game's UI sprites to assets/sprites/ui/ as PNG: soft white
// shapes that images tint (buttons, panels, circles, rings, bars, the tap
// marker), icons, the emoji faces, and the widget library's pictures: stage
// knobs and their check mark, rating stars, the tutorial hand and the
// countdown's numbers. Every shape is drawn from a signed distance with one pixel of
// anti-aliasing, so edges stay clean at any scale.
//
//   build/default/tools/make_sprites [assets-dir]

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

namespace {

struct Rgba {
  float r, g, b, a;
};

struct Canvas {
  int w, h;
  std::vector<Rgba> px;
  Canvas(int w, int h) : w(w), h(h), px(static_cast<std::size_t>(w) * h, Rgba{1, 1, 1, 0}) {}

  // Paints `color` where the distance `sdf(x, y)` (pixels, negative inside) is below 0.
  void Fill(const std::function<float(float, float)>& sdf, Rgba color) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float d = sdf(x + 0.5f, y + 0.5f);
        float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
        if (cover <= 0) continue;
        Rgba& p = px[static_cast<std::size_t>(y) * w + x];
        float a = color.a * cover;
        float outA = a + p.a * (1 - a);
        if (outA <= 0) continue;
        p.r = (color.r * a + p.r * p.a * (1 - a)) / outA;
        p.g = (color.g * a + p.g * p.a * (1 - a)) / outA;
        p.b = (color.b * a + p.b * p.a * (1 - a)) / outA;
        p.a = outA;
      }
  }

  bool Save(const std::string& path) const {
    std::vector<std::uint8_t> bytes(px.size() * 4);
    for (std::size_t i = 0; i < px.size(); ++i) {
      bytes[i * 4 + 0] = static_cast<std::uint8_t>(std::lround(std::clamp(px[i].r, 0.0f, 1.0f) * 255));
      bytes[i * 4 + 1] = static_cast<std::uint8_t>(std::lround(std::clamp(px[i].g, 0.0f, 1.0f) * 255));
      bytes[i * 4 + 2] = static_cast<std::uint8_t>(std::lround(std::clamp(px[i].b, 0.0f, 1.0f) * 255));
      bytes[i * 4 + 3] = static_cast<std::uint8_t>(std::lround(std::clamp(px[i].a, 0.0f, 1.0f) * 255));
    }
    return stbi_write_png(path.c_str(), w, h, 4, bytes.data(), w * 4) != 0;
  }
};

float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

float RoundedBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
  float qx = std::abs(x - cx) - (hw - r), qy = std::abs(y - cy) - (hh - r);
  float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

float Ring(float x, float y, float cx, float cy, float r, float thickness) {
  return std::abs(std::hypot(x - cx, y - cy) - r) - thickness * 0.5f;
}

// A circular arc of `ring` from angle a0 to a1 (radians, counter-clockwise from +x, y down).
float Arc(float x, float y, float cx, float cy, float r, float thickness, float a0, float a1) {
  float a = std::atan2(cy - y, x - cx);
  if (a < 0) a += 6.2831853f;
  if (a >= a0 && a <= a1) return Ring(x, y, cx, cy, r, thickness);
  float e0x = cx + r * std::cos(a0), e0y = cy - r * std::sin(a0);
  float e1x = cx + r * std::cos(a1), e1y = cy - r * std::sin(a1);
  return std::min(Circle(x, y, e0x, e0y, thickness * 0.5f), Circle(x, y, e1x, e1y, thickness * 0.5f));
}

float Segment(float x, float y, float ax, float ay, float bx, float by, float thickness) {
  float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(px - dx * t, py - dy * t) - thickness * 0.5f;
}


// A five-pointed star pointing up, centred at (cx, cy), outer radius r,
// inner radius r x inner; negative inside.
float Star(float x, float y, float cx, float cy, float r, float inner) {
  const float k1x = 0.809016994f, k1y = -0.587785252f;
  const float k2x = -k1x, k2y = k1y;
  float px = std::abs(x - cx), py = cy - y;
  float d = std::max(k1x * px + k1y * py, 0.0f) * 2;
  px -= d * k1x, py -= d * k1y;
  d = std::max(k2x * px + k2y * py, 0.0f) * 2;
  px -= d * k2x, py -= d * k2y;
  px = std::abs(px);
  py -= r;
  const float bax = inner * -k1y, bay = inner * k1x - 1;
  const float h = std::clamp((px * bax + py * bay) / (bax * bax + bay * bay), 0.0f, r);
  const float dist = std::hypot(px - bax * h, py - bay * h);
  return (py * bax - px * bay) > 0 ? dist : -dist;
}

// A stroke drawn twice: a dark outline `outline` pixels wide, then the fill.
void Outlined(Canvas& c, const std::function<float(float, float)>& stroke, float outline, Rgba fill, Rgba edge) {
  c.Fill([&](float x, float y) { return stroke(x, y) - outline; }, edge);
  c.Fill(stroke, fill);
}

constexpr Rgba kWhite{1, 1, 1, 1};
constexpr Rgba kFaceYellow{1.0f, 0.80f, 0.25f, 1};
constexpr Rgba kFaceEdge{0.93f, 0.60f, 0.12f, 1};
constexpr Rgba kInk{0.33f, 0.20f, 0.12f, 1};
constexpr Rgba kBlush{0.98f, 0.50f, 0.45f, 0.55f};
constexpr Rgba kShadow{0, 0, 0, 0.12f};
constexpr Rgba kNavy{0.25f, 0.25f, 0.38f, 1};  // the game's text colour
constexpr Rgba kGreen{0.18f, 0.78f, 0.42f, 1};  // the PLAY button's green
constexpr Rgba kSkin{1.0f, 0.86f, 0.75f, 1};    // the actors' skin
constexpr Rgba kSkinEdge{0.55f, 0.36f, 0.30f, 1};
constexpr Rgba kSleeve{0.42f, 0.62f, 0.95f, 1};

void Face(Canvas& c, bool happy) {
  const float s = c.w, m = s / 2;
  c.Fill([&](float x, float y) { return Circle(x, y, m, m + s * 0.02f, s * 0.46f); }, Rgba{0, 0, 0, 0.12f});
  c.Fill([&](float x, float y) { return Circle(x, y, m, m, s * 0.46f); }, kFaceEdge);
  c.Fill([&](float x, float y) { return Circle(x, y, m, m - s * 0.015f, s * 0.43f); }, kFaceYellow);
  for (float side : {-1.0f, 1.0f}) {
    c.Fill([&](float x, float y) { return Circle(x, y, m + side * s * 0.16f, m - s * 0.08f, s * 0.055f); }, kInk);
    c.Fill([&](float x, float y) { return Circle(x, y, m + side * s * 0.16f + s * 0.018f, m - s * 0.1f, s * 0.018f); },
           kWhite);
    c.Fill([&](float x, float y) { return Circle(x, y, m + side * s * 0.27f, m + s * 0.08f, s * 0.06f); }, kBlush);
  }
  if (happy) {
    // Open smile: the lower half of a circle.
    c.Fill([&](float x, float y) {
      float d = Circle(x, y, m, m + s * 0.08f, s * 0.2f);
      return std::max(d, (m + s * 0.08f) - y);
    }, kInk);
    c.Fill([&](float x, float y) {
      float d = Circle(x, y, m, m + s * 0.24f, s * 0.09f);
      return std::max(d, Circle(x, y, m, m + s * 0.08f, s * 0.19f));
    }, Rgba{0.95f, 0.40f, 0.40f, 1});
  } else {
    c.Fill([&](float x, float y) { return Arc(x, y, m, m + s * 0.3f, s * 0.16f, s * 0.045f, 0.5f, 2.64f); }, kInk);
    c.Fill([&](float x, float y) {
      float cx = m + s * 0.17f, cy = m + s * 0.05f;
      float drop = std::max(Circle(x, y, cx, cy + s * 0.05f, s * 0.045f), -1e9f);
      float tip = Segment(x, y, cx, cy - s * 0.04f, cx, cy + s * 0.04f, s * 0.03f);
      return std::min(drop, tip);
    }, Rgba{0.45f, 0.75f, 1.0f, 0.95f});
  }
}

// The second set of widget pictures: the press-scale buttons (green,
// orange, grey for disabled), the on/off switch, the ad and upgrade icons
// (and grey copies for disabled looks), the sun burst's rays, a spinning
// coin in six flip-book frames, a crown for the unlock silhouette and the
// joystick's base and knob. Returns the number written.
using SaveFn = std::function<void(const Canvas&, const char*)>;
using BorderFn = std::function<void(const char*, int)>;

Rgba Grey(Rgba c) {
  const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  const float g = 0.55f + 0.35f * l;
  return Rgba{g, g, g * 1.02f, c.a};
}

int WidgetSpritesSecondSet(const SaveFn& save, const BorderFn& border) {
  int count = 0;
  auto put = [&](const Canvas& c, const char* name) {
    save(c, name);
    ++count;
  };
  // A raised pill button: a darker lip under a lighter face and a soft top shine; nine-sliced, border 56.
  auto button = [&](const char* name, Rgba face, Rgba lip) {
    Canvas c(160, 160);
    c.Fill([](float x, float y) { return RoundedBox(x, y, 80, 86, 76, 70, 48); }, kShadow);
    c.Fill([](float x, float y) { return RoundedBox(x, y, 80, 82, 76, 70, 48); }, lip);
    c.Fill([](float x, float y) { return RoundedBox(x, y, 80, 74, 76, 66, 46); }, face);
    c.Fill([](float x, float y) { return RoundedBox(x, y, 80, 40, 56, 16, 14); }, Rgba{1, 1, 1, 0.28f});
    put(c, name);
    std::string sprite = std::string(name);
    sprite.replace(sprite.size() - 4, 4, ".sprite");
    border(sprite.c_str(), 56);
  };
  button("button_green.png", kGreen, Rgba{0.10f, 0.55f, 0.28f, 1});
  button("button_orange.png", Rgba{1.0f, 0.62f, 0.16f, 1}, Rgba{0.82f, 0.40f, 0.08f, 1});
  button("button_grey.png", Rgba{0.74f, 0.75f, 0.80f, 1}, Rgba{0.55f, 0.56f, 0.62f, 1});
  // On/off switch: a pill track with the knob on the right (on, green) or left (off, grey).
  auto toggle = [&](const char* name, bool on) {
    Canvas c(224, 128);
    const Rgba track = on ? kGreen : Rgba{0.74f, 0.75f, 0.82f, 1};
    c.Fill([](float x, float y) { return RoundedBox(x, y, 112, 68, 104, 52, 52); }, kShadow);
    c.Fill([](float x, float y) { return RoundedBox(x, y, 112, 64, 104, 52, 52); }, track);
    const float kx = on ? 164 : 60;
    c.Fill([&](float x, float y) { return Circle(x, y, kx, 68, 42); }, kShadow);
    c.Fill([&](float x, float y) { return Circle(x, y, kx, 64, 42); }, kWhite);
    if (on) c.Fill([](float x, float y) { return std::min(Segment(x, y, 148, 66, 160, 78, 6), Segment(x, y, 160, 78, 182, 52, 6)); }, kGreen);
    put(c, name);
  };
  toggle("toggle_on.png", true);
  toggle("toggle_off.png", false);
  // Ad icon: a film clapper-like screen with a play triangle.
  {
    Canvas c(128, 128);
    c.Fill([](float x, float y) { return RoundedBox(x, y, 64, 66, 54, 42, 14); }, kWhite);
    c.Fill([](float x, float y) {
      bool inside = x > 50 && std::abs(y - 66) < (86 - x) * 22.0f / 36.0f;
      float edge = std::min({Segment(x, y, 50, 44, 50, 88, 1), Segment(x, y, 50, 44, 86, 66, 1), Segment(x, y, 50, 88, 86, 66, 1)});
      return (inside ? -edge : edge) - 3;
    }, Rgba{1.0f, 0.62f, 0.16f, 1});
    put(c, "ad_icon.png");
  }
  // Upgrade icon: a fat up arrow in a gold disc, and its grey copy.
  auto upgrade = [&](const char* name, bool grey) {
    Canvas c(128, 128);
    auto g = [&](Rgba k) { return grey ? Grey(k) : k; };
    c.Fill([](float x, float y) { return Circle(x, y, 64, 68, 58); }, kShadow);
    c.Fill([](float x, float y) { return Circle(x, y, 64, 64, 58); }, g(kFaceEdge));
    c.Fill([](float x, float y) { return Circle(x, y, 64, 62, 52); }, g(kFaceYellow));
    c.Fill([](float x, float y) {
      float head = std::max({-(y - 26) , (y - 64), std::abs(x - 64) - (y - 26) * 0.9f});
      float shaft = RoundedBox(x, y, 64, 78, 13, 22, 4);
      return std::min(head - 2, shaft);
    }, kWhite);
    put(c, name);
  };
  upgrade("upgrade_icon.png", false);
  upgrade("upgrade_icon_grey.png", true);
  {  // Grey coin for a price that cannot be paid.
    Canvas c(128, 128);
    c.Fill([](float x, float y) { return Circle(x, y, 64, 66, 60); }, Grey(Rgba{0.80f, 0.52f, 0.08f, 1}));
    c.Fill([](float x, float y) { return Circle(x, y, 64, 62, 60); }, Grey(Rgba{1.0f, 0.78f, 0.20f, 1}));
    c.Fill([](float x, float y) { return Ring(x, y, 64, 62, 44, 6); }, Grey(Rgba{0.90f, 0.62f, 0.10f, 1}));
    c.Fill([](float x, float y) { return RoundedBox(x, y, 64, 62, 8, 24, 6); }, Grey(Rgba{0.90f, 0.62f, 0.10f, 1}));
    put(c, "coin_grey.png");
  }
  {  // Sun burst rays: twelve soft wedges from the centre, tinted by the image.
    Canvas c(256, 256);
    c.Fill([](float x, float y) {
      const float dx = x - 128, dy = y - 128, r = std::hypot(dx, dy);
      const float a = std::atan2(dy, dx);
      const float sector = 6.2831853f / 12;
      const float local = std::fmod(a + 6.2831853f, sector) - sector * 0.5f;
      const float halfWidth = sector * 0.27f;
      return std::max((std::abs(local) - halfWidth) * std::max(r, 8.0f), r - 126);
    }, Rgba{1, 1, 1, 0.85f});
    c.Fill([](float x, float y) { return Circle(x, y, 128, 128, 30); }, Rgba{1, 1, 1, 0.9f});
    put(c, "sun_rays.png");
  }
  // A coin turning about its vertical axis, six frames of a half turn.
  for (int i = 0; i < 6; ++i) {
    Canvas c(128, 128);
    const float squash = std::max(std::abs(std::cos(3.14159265f * i / 6.0f)), 0.12f);
    auto ellipse = [squash](float x, float y, float cy, float r) {
      const float dx = (x - 64) / squash, dy = y - cy;
      return (std::hypot(dx, dy) - r) * squash;
    };
    c.Fill([&](float x, float y) { return ellipse(x, y, 66, 58); }, Rgba{0.80f, 0.52f, 0.08f, 1});
    c.Fill([&](float x, float y) { return ellipse(x, y, 62, 58); }, Rgba{1.0f, 0.78f, 0.20f, 1});
    c.Fill([&](float x, float y) { return std::max(ellipse(x, y, 62, 44), -ellipse(x, y, 62, 38)); },
           Rgba{0.90f, 0.62f, 0.10f, 1});
    c.Fill([&](float x, float y) { return RoundedBox(x, y, 64, 62, 7 * squash, 22, 5 * squash); },
           Rgba{0.90f, 0.62f, 0.10f, 1});
    const std::string name = "coin_spin_" + std::to_string(i + 1) + ".png";
    put(c, name.c_str());
  }
  {  // Crown: the item behind the unlock silhouette.
    Canvas c(256, 256);
    auto crown = [](float x, float y) {
      float band = RoundedBox(x, y, 128, 190, 92, 26, 10);
      // Three points above the band, the middle one highest.
      float peaks = 1e9f;
      for (float px : {44.0f, 128.0f, 212.0f}) {
        const float h = px == 128 ? 54 : 78;
        peaks = std::min(peaks, Segment(x, y, px, 176, px + (128 - px) * 0.25f, h, 34));
      }
      float inner = std::max(y - 186, std::max(130 - y, std::abs(x - 128) - 88));
      return std::min({band, peaks, inner});
    };
    c.Fill([&](float x, float y) { return crown(x - 2, y - 8) - 6; }, kShadow);
    c.Fill([&](float x, float y) { return crown(x, y) - 6; }, kFaceEdge);
    c.Fill(crown, kFaceYellow);
    for (float px : {44.0f, 128.0f, 212.0f}) {
      const float h = px == 128 ? 50 : 74;
      c.Fill([&](float x, float y) { return Circle(x, y, px + (128 - px) * 0.25f, h, 16); }, Rgba{0.95f, 0.35f, 0.45f, 1});
    }
    c.Fill([](float x, float y) { return Circle(x, y, 128, 190, 14); }, Rgba{0.35f, 0.65f, 0.95f, 1});
    put(c, "crown.png");
  }
  {  // Joystick base: a translucent disc in a white ring, tinted by the image.
    Canvas c(256, 256);
    c.Fill([](float x, float y) { return Circle(x, y, 128, 128, 122); }, Rgba{1, 1, 1, 0.30f});
    c.Fill([](float x, float y) { return Ring(x, y, 128, 128, 116, 10); }, Rgba{1, 1, 1, 0.95f});
    for (int i = 0; i < 4; ++i) {  // direction marks
      const float a = 1.5707963f * i, cx = 128 + std::cos(a) * 92, cy = 128 + std::sin(a) * 92;
      c.Fill([&](float x, float y) { return Circle(x, y, cx, cy, 8); }, Rgba{1, 1, 1, 0.8f});
    }
    put(c, "joystick_base.png");
  }
  {  // Joystick knob: a white ball with a shadow and a shine.
    Canvas c(128, 128);
    c.Fill([](float x, float y) { return Circle(x, y, 64, 70, 56); }, Rgba{0, 0, 0, 0.2f});
    c.Fill([](float x, float y) { return Circle(x, y, 64, 64, 56); }, Rgba{0.85f, 0.86f, 0.95f, 1});
    c.Fill([](float x, float y) { return Circle(x, y, 64, 60, 48); }, kWhite);
    c.Fill([](float x, float y) { return Arc(x, y, 64, 60, 36, 7, 1.9f, 2.9f); }, Rgba{0.80f, 0.82f, 0.92f, 1});
    put(c, "joystick_knob.png");
  }
  return count;
}

}  // namespace

// --- Recording mode sprites (assets/sprites/recording/) ---------------------
// The pointer's three hands (index finger up; the fingertip is the hand's
// hot spot, see assets/recording/pointer_visual.json) and the game icon of
// the end card. Own block: the UI sprites above are edited separately.
namespace recording {

struct HandLook {
  Rgba outline, skin, shade, cuff, nail;
  float fingerWidth;  // pixels
  bool polish;        // painted nail
};

// Signed distance of the pointing hand on a 192 x 256 canvas (y down).
float HandShape(float x, float y, float fingerWidth) {
  float finger = Segment(x, y, 80, 30, 80, 140, fingerWidth);
  float palm = RoundedBox(x, y, 112, 182, 58, 52, 30);
  float knuckles = std::min({Circle(x, y, 116, 138, 21), Circle(x, y, 140, 146, 20), Circle(x, y, 160, 158, 18)});
  float thumb = Segment(x, y, 62, 176, 36, 136, 32);
  return std::min({finger, palm, knuckles, thumb});
}

void Hand(Canvas& c, const HandLook& look) {
  const float fw = look.fingerWidth;
  c.Fill([&](float x, float y) { return HandShape(x, y, fw) - 7; }, look.outline);
  c.Fill([&](float x, float y) { return HandShape(x, y, fw); }, look.skin);
  // Shading on the palm's far side and creases between the folded fingers.
  c.Fill([&](float x, float y) { return std::max(HandShape(x, y, fw) + 2, 150 - x); }, look.shade);
  for (float cx : {128.0f, 150.0f})
    c.Fill([&](float x, float y) { return Segment(x, y, cx, 140, cx + 4, 156, 3); }, look.outline);
  // Nail on the fingertip.
  c.Fill([&](float x, float y) { return RoundedBox(x, y, 80, 34, fw * 0.28f, 12, 8); },
         look.polish ? look.nail : Rgba{1, 1, 1, 0.55f});
  // Sleeve cuff at the wrist.
  c.Fill([](float x, float y) { return RoundedBox(x, y, 112, 244, 58, 14, 6) - 5; }, look.outline);
  c.Fill([](float x, float y) { return RoundedBox(x, y, 112, 244, 58, 14, 6); }, look.cuff);
}

void Icon(Canvas& c) {
  c.Fill([](float x, float y) { return RoundedBox(x, y, 128, 132, 120, 120, 52); }, Rgba{0.20f, 0.08f, 0.42f, 1});
  c.Fill([](float x, float y) { return RoundedBox(x, y, 128, 126, 120, 120, 52); }, Rgba{0.42f, 0.22f, 0.86f, 1});
  c.Fill([](float x, float y) { return Circle(x, y, 128, 120, 78); }, Rgba{1.0f, 0.80f, 0.22f, 1});
  // A "Q": a ring with a tail, and a play mark inside.
  c.Fill([](float x, float y) { return Ring(x, y, 128, 120, 52, 20); }, Rgba{0.20f, 0.08f, 0.42f, 1});
  c.Fill([](float x, float y) { return Segment(x, y, 152, 146, 184, 178, 20); }, Rgba{0.20f, 0.08f, 0.42f, 1});
  c.Fill([](float x, float y) {
    bool inside = x > 112 && std::abs(y - 120) < (150 - x) * 22.0f / 38.0f;
    float edge = std::min({Segment(x, y, 112, 98, 112, 142, 1), Segment(x, y, 112, 98, 150, 120, 1),
                           Segment(x, y, 112, 142, 150, 120, 1)});
    return (inside ? -edge : edge) - 3;
  }, Rgba{1.0f, 0.42f, 0.30f, 1});
  c.Fill([](float x, float y) { return Arc(x, y, 128, 126, 104, 8, 1.9f, 2.7f); }, Rgba{1, 1, 1, 0.35f});
}

// Writes the recording sprites below `assetsDir`; the number written.
int Write(const std::string& assetsDir) {
  const std::string dir = assetsDir + "/sprites/recording/";
  int written = 0;
  auto save = [&](const Canvas& c, const char* name) {
    if (c.Save(dir + name)) ++written;
    else std::fprintf(stderr, "make_sprites: cannot write %s%s\n", dir.c_str(), name);
  };
  const Rgba ink{0.16f, 0.12f, 0.12f, 1};
  {
    Canvas c(192, 256);
    Hand(c, {ink, Rgba{0.98f, 0.98f, 0.98f, 1}, Rgba{0.85f, 0.87f, 0.92f, 0.8f}, Rgba{0.35f, 0.55f, 0.95f, 1},
             Rgba{1, 1, 1, 1}, 42, false});
    save(c, "hand_cartoon_white.png");
  }
  {
    Canvas c(192, 256);
    Hand(c, {Rgba{0.45f, 0.24f, 0.14f, 1}, Rgba{1.0f, 0.80f, 0.62f, 1}, Rgba{0.92f, 0.64f, 0.46f, 0.8f},
             Rgba{0.95f, 0.35f, 0.30f, 1}, Rgba{1, 1, 1, 1}, 42, false});
    save(c, "hand_cartoon_skin.png");
  }
  {
    Canvas c(192, 256);
    Hand(c, {Rgba{0.62f, 0.42f, 0.34f, 0.9f}, Rgba{0.96f, 0.80f, 0.70f, 1}, Rgba{0.88f, 0.68f, 0.58f, 0.7f},
             Rgba{0.12f, 0.12f, 0.16f, 1}, Rgba{0.85f, 0.10f, 0.25f, 1}, 34, true});
    save(c, "hand_realistic_woman.png");
  }
  {
    Canvas c(256, 256);
    Icon(c);
    save(c, "game_icon.png");
  }
  return written;
}

}  // namespace recording
// --- end of the recording mode sprites -------------------------------------

int main(int argc, char** argv) {
  std::string dir = std::string(argc > 1 ? argv[1] : "assets") + "/sprites/ui/";
  int written = 0;
  // Nine-slice settings next to a sprite: pixels kept unstretched at each side.
  auto border = [&](const char* name, int pixels) {
    std::string path = dir + name;
    if (std::FILE* f = std::fopen(path.c_str(), "w")) {
      std::fprintf(f, "border %d %d %d %d\n", pixels, pixels, pixels, pixels);
      std::fclose(f);
    }
  };
  auto save = [&](const Canvas& c, const char* name) {
    if (c.Save(dir + name)) {
      ++written;
    } else {
      std::fprintf(stderr, "make_sprites: cannot write %s%s\n", dir.c_str(), name);
    }
  };

  {  // Nine-slice button: radius 40 of 128, border 48 each side.
    Canvas c(128, 128);
    c.Fill([](float x, float y) { return RoundedBox(x, y, 64, 64, 62, 62, 40); }, kWhite);
    save(c, "rounded_button.png");
    border("rounded_button.sprite", 48);
  }
  {  // Nine-slice panel with a faint inner edge.
    Canvas c(256, 256);
    c.Fill([](float x, float y) { return RoundedBox(x, y, 128, 128, 126, 126, 56); }, kWhite);
    save(c, "panel.png");
    border("panel.sprite", 64);
  }
  {
    Canvas c(128, 128);
    c.Fill([](float x, float y) { return Circle(x, y, 64, 64, 62); }, kWhite);
    save(c, "circle.png");
  }
  {  // Three quarters of a ring, for the loading spinner.
    Canvas c(128, 128);
    c.Fill([](float x, float y) { return Arc(x, y, 64, 64, 48, 14, 0.0f, 4.71f); }, kWhite);
    save(c, "spinner.png");
  }
  {  // Play triangle with rounded corners.
    Canvas c(128, 128);
    c.Fill([](float x, float y) {
      float d1 = Segment(x, y, 40, 30, 40, 98, 1), d2 = Segment(x, y, 40, 30, 100, 64, 1), d3 = Segment(x, y, 40, 98, 100, 64, 1);
      bool inside = x > 40 && std::abs(y - 64) < (100 - x) * 34.0f / 60.0f;
      float edge = std::min({d1, d2, d3});
      return (inside ? -edge : edge) - 6;
    }, kWhite);
    save(c, "play.png");
  }
  {  // Gear: a ring of teeth around a hollow hub.
    Canvas c(128, 128);
    c.Fill([](float x, float y) {
      float a = std::atan2(y - 64, x - 64), r = std::hypot(x - 64, y - 64);
      float teeth = 42 + 10 * std::clamp(std::cos(a * 8) * 2.5f, -1.0f, 1.0f);
      return std::max(r - teeth, 18 - r);
    }, kWhite);
    save(c, "gear.png");
  }
  {  // Coin: gold disc, darker rim, a shine.
    Canvas c(128, 128);
    c.Fill([](float x, float y) { return Circle(x, y, 64, 66, 60); }, Rgba{0.80f, 0.52f, 0.08f, 1});
    c.Fill([](float x, float y) { return Circle(x, y, 64, 62, 60); }, Rgba{1.0f, 0.78f, 0.20f, 1});
    c.Fill([](float x, float y) { return Ring(x, y, 64, 62, 44, 6); }, Rgba{0.90f, 0.62f, 0.10f, 1});
    c.Fill([](float x, float y) { return RoundedBox(x, y, 64, 62, 8, 24, 6); }, Rgba{0.90f, 0.62f, 0.10f, 1});
    c.Fill([](float x, float y) { return Arc(x, y, 64, 62, 50, 6, 1.9f, 2.9f); }, Rgba{1, 1, 1, 0.6f});
    save(c, "coin.png");
  }
  {  // Confetti piece: a small rounded rectangle.
    Canvas c(32, 32);
    c.Fill([](float x, float y) { return RoundedBox(x, y, 16, 16, 10, 14, 3); }, kWhite);
    save(c, "confetti.png");
  }
  {  // Check mark for toggles.
    Canvas c(128, 128);
    c.Fill([](float x, float y) { return std::min(Segment(x, y, 30, 66, 54, 90, 16), Segment(x, y, 54, 90, 98, 40, 16)); },
           kWhite);
    save(c, "check.png");
  }
  {
    Canvas c(256, 256);
    Face(c, true);
    save(c, "emoji_happy.png");
  }
  {
    Canvas c(256, 256);
    Face(c, false);
    save(c, "emoji_sad.png");
  }
  {  // Stage knob, standard: a pale disc on a soft shadow.
    Canvas c(128, 128);
    c.Fill([](float x, float y) { return Circle(x, y, 64, 68, 58); }, kShadow);
    c.Fill([](float x, float y) { return Circle(x, y, 64, 64, 58); }, Rgba{0.80f, 0.82f, 0.92f, 1});
    c.Fill([](float x, float y) { return Circle(x, y, 64, 62, 46); }, Rgba{0.96f, 0.96f, 0.99f, 1});
    save(c, "knob.png");
  }
  {  // Stage knob, active: the same disc in a golden ring.
    Canvas c(128, 128);
    c.Fill([](float x, float y) { return Circle(x, y, 64, 68, 60); }, kShadow);
    c.Fill([](float x, float y) { return Circle(x, y, 64, 64, 60); }, kFaceEdge);
    c.Fill([](float x, float y) { return Circle(x, y, 64, 62, 56); }, kFaceYellow);
    c.Fill([](float x, float y) { return Circle(x, y, 64, 62, 42); }, kWhite);
    save(c, "knob_active.png");
  }
  {  // Check mark stamped on passed knobs: green with a white rim, reads on any knob.
    Canvas c(128, 128);
    auto check = [](float x, float y) {
      return std::min(Segment(x, y, 28, 66, 52, 90, 18), Segment(x, y, 52, 90, 100, 38, 18));
    };
    Outlined(c, check, 7, kGreen, kWhite);
    save(c, "stage_check.png");
  }
  {  // Bar: a pill for progress tracks and fills (tinted).
    Canvas c(128, 32);
    c.Fill([](float x, float y) { return RoundedBox(x, y, 64, 16, 63, 15, 15); }, kWhite);
    save(c, "bar.png");
  }
  {  // Rating star, empty: a lavender star on a shadow.
    Canvas c(256, 256);
    c.Fill([](float x, float y) { return Star(x, y, 128, 142, 118, 0.5f) - 8; }, kShadow);
    c.Fill([](float x, float y) { return Star(x, y, 128, 136, 118, 0.5f) - 8; }, Rgba{0.74f, 0.75f, 0.87f, 1});
    c.Fill([](float x, float y) { return Star(x, y, 128, 136, 96, 0.5f) - 6; }, Rgba{0.86f, 0.87f, 0.95f, 1});
    save(c, "star_empty.png");
  }
  {  // Rating star, earned: gold with a darker rim and a shine; lies exactly over the empty one.
    Canvas c(256, 256);
    c.Fill([](float x, float y) { return Star(x, y, 128, 136, 118, 0.5f) - 8; }, kFaceEdge);
    c.Fill([](float x, float y) { return Star(x, y, 128, 136, 96, 0.5f) - 6; }, kFaceYellow);
    c.Fill([](float x, float y) { return Segment(x, y, 96, 92, 120, 70, 12); }, Rgba{1, 1, 1, 0.6f});
    save(c, "star.png");
  }
  {  // Tutorial hand pointing up; the fingertip is at (128, 18) of 256, the pivot.
    Canvas c(256, 256);
    auto hand = [](float x, float y) {
      float finger = Segment(x, y, 128, 40, 128, 130, 44);
      float palm = RoundedBox(x, y, 146, 172, 54, 46, 30);
      float curled = std::min({Segment(x, y, 160, 128, 172, 128, 40), Segment(x, y, 186, 140, 192, 140, 36),
                               Segment(x, y, 196, 160, 198, 162, 30)});
      float thumb = Segment(x, y, 100, 178, 76, 138, 36);
      return std::min({finger, palm, curled, thumb});
    };
    c.Fill([&](float x, float y) { return hand(x - 4, y - 6) - 6; }, kShadow);
    c.Fill([&](float x, float y) { return hand(x, y) - 6; }, kSkinEdge);
    c.Fill(hand, kSkin);
    // Knuckle creases of the curled fingers and a nail.
    c.Fill([](float x, float y) { return Segment(x, y, 150, 124, 150, 146, 5); }, Rgba{0.85f, 0.62f, 0.52f, 1});
    c.Fill([](float x, float y) { return Segment(x, y, 176, 134, 176, 156, 5); }, Rgba{0.85f, 0.62f, 0.52f, 1});
    c.Fill([](float x, float y) { return RoundedBox(x, y, 128, 34, 10, 9, 8); }, Rgba{1, 0.95f, 0.92f, 1});
    // Sleeve cuff.
    c.Fill([](float x, float y) { return RoundedBox(x, y, 148, 234, 60, 22, 12) - 6; }, kSkinEdge);
    c.Fill([](float x, float y) { return RoundedBox(x, y, 148, 234, 60, 22, 12); }, kSleeve);
    save(c, "hand.png");
    if (std::FILE* f = std::fopen((dir + "hand.sprite").c_str(), "w")) {
      std::fprintf(f, "pivot 0.5 0.93\n");
      std::fclose(f);
    }
  }
  {  // Tap marker: a white ring with a soft inner glow (tinted).
    Canvas c(128, 128);
    c.Fill([](float x, float y) { return Circle(x, y, 64, 64, 40); }, Rgba{1, 1, 1, 0.35f});
    c.Fill([](float x, float y) { return Ring(x, y, 64, 64, 50, 10); }, kWhite);
    save(c, "tap_ring.png");
  }
  {  // Countdown numbers 1, 2, 3 and the closing "GO": gold strokes outlined in the text colour.
    constexpr float kStroke = 34, kEdge = 9;
    auto digit = [&](const char* name, std::function<float(float, float)> strokes) {
      Canvas c(256, 256);
      c.Fill([&](float x, float y) { return strokes(x - 3, y - 8) - kEdge; }, kShadow);
      Outlined(c, strokes, kEdge, kFaceYellow, kNavy);
      save(c, name);
    };
    digit("countdown_1.png", [&](float x, float y) {
      return std::min(Segment(x, y, 136, 44, 136, 212, kStroke), Segment(x, y, 136, 44, 94, 84, kStroke));
    });
    digit("countdown_2.png", [&](float x, float y) {
      const float cx = 128, cy = 98, r = 54;
      float top = std::min(Arc(x, y, cx, cy, r, kStroke, 0.0f, 2.7f), Arc(x, y, cx, cy, r, kStroke, 5.6f, 6.2832f));
      float ex = cx + r * std::cos(5.6f), ey = cy - r * std::sin(5.6f);
      return std::min({top, Segment(x, y, ex, ey, 82, 210, kStroke), Segment(x, y, 82, 210, 180, 210, kStroke)});
    });
    digit("countdown_3.png", [&](float x, float y) {
      float upper = std::min(Arc(x, y, 124, 86, 42, kStroke, 0.0f, 2.6f), Arc(x, y, 124, 86, 42, kStroke, 4.712f, 6.2832f));
      float lower = std::min(Arc(x, y, 124, 172, 44, kStroke, 0.0f, 1.5708f), Arc(x, y, 124, 172, 44, kStroke, 3.7f, 6.2832f));
      return std::min(upper, lower);
    });
    Canvas c(352, 256);
    auto go = [&](float x, float y) {
      float g = std::min(Arc(x, y, 88, 128, 54, kStroke, 0.8f, 6.2832f), Segment(x, y, 104, 128, 142, 128, kStroke));
      float o = Ring(x, y, 262, 128, 54, kStroke);
      return std::min(g, o);
    };
    c.Fill([&](float x, float y) { return go(x - 3, y - 8) - kEdge; }, kShadow);
    Outlined(c, go, kEdge, kGreen, kNavy);
    save(c, "countdown_go.png");
  }
  const int firstSet = written;
  const int secondSet = WidgetSpritesSecondSet(save, [&](const char* name, int pixels) { border(name, pixels); });
  std::printf("make_sprites: wrote %d sprites to %s\n", written, dir.c_str());
  const int recordingWritten = recording::Write(argc > 1 ? argv[1] : "assets");
  std::printf("make_sprites: wrote %d recording sprites\n", recordingWritten);
  return firstSet == 23 && secondSet == 19 && written == 42 && recordingWritten == 4 ? 0 : 1;
}
