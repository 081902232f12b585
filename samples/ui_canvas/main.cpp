// sample_ui_canvas: a portrait menu drawn by the canvas system: a sliced
// panel, a title and a subtitle in two sizes, two buttons with labels, a
// toggle, a radial fill and a picture masked by a circle. Clicking a button
// (or the toggle) writes what happened into the status line.
//
//   sample_ui_canvas [--headless] [--frames N] [--window WxH]
//                    [--screenshot FILE] [--input-script FILE]
//
// Sprites come from assets/sprites/ui (see tools/make_sprites.cpp).

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#if defined(QUORVEL_SANITIZE) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input_script.h"
#include "platform/input/input_system.h"
#include "platform/render/camera.h"
#include "platform/window/display.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/mask.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_tweens.h"

using namespace engine;

namespace {

// A negative frame count means no limit: the loop in main then runs until a quit is requested.
struct Options {
  bool headless = false;
  int frames = -1;
  int width = 540, height = 960;
  std::string screenshot, inputScript;
};

// Walks the arguments once and returns false on the first unknown option, missing value or bad
// number; main then prints the usage and exits with 2. Fields set before the failure keep their
// new values, so the options are usable only after a true result.
bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument and moves i onto it, so the loop doesn't read the value again as an
    // option. At the end of the list it gives null and leaves i alone.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      const char* v = value();
      // atoi gives 0 for text that isn't a number, so the one test turns away words, zero and
      // negative counts alike.
      if (!v || (o.frames = std::atoi(v)) <= 0) return false;
    } else if (a == "--window") {
      const char* v = value();
      // Both numbers have to be read: "540x960" gives 2 and passes, while "540" gives 1 and is
      // refused.
      if (!v || std::sscanf(v, "%dx%d", &o.width, &o.height) != 2 || o.width <= 0 || o.height <= 0) return false;
    } else if (a == "--screenshot") {
      const char* v = value();
      if (!v) return false;
      o.screenshot = v;
    } else if (a == "--input-script") {
      const char* v = value();
      if (!v) return false;
      o.inputScript = v;
    } else {
      return false;
    }
  }
  // Done after the loop so that the order of --headless and --frames doesn't matter. An explicit
  // count is kept; without one a headless run ends after 3 frames.
  if (o.headless && o.frames < 0) o.frames = 3;
  return true;
}

// Creates a child object with its own rect. Both anchors get the same point, the parent's centre
// by default, so the positions passed in below are offsets from the parent's centre, with y
// upwards.
RectTransform& MakeRect(Transform& parent, const char* name, Vector2 size, Vector2 position,
                        Vector2 anchor = {0.5f, 0.5f}) {
  GameObject& go = GameObject::Create(name, &parent);
  auto& rt = go.AddComponent<RectTransform>();
  rt.SetAnchors(anchor, anchor);
  rt.SetSizeDelta(size);
  rt.SetAnchoredPosition(position);
  return rt;
}

Text& MakeText(Transform& parent, const char* name, const std::string& s, int size, Color color, Vector2 box,
               Vector2 position, Font* font = nullptr) {
  RectTransform& rt = MakeRect(parent, name, box, position);
  auto& text = rt.gameObject().AddComponent<Text>();
  text.SetText(s);
  text.SetFontSize(size);
  text.SetColor(color);
  text.SetAlignment(TextAnchor::MiddleCenter);
  // Text takes no pointer hits, so a label lying over a button doesn't catch the click meant for
  // the button's image.
  text.raycastTarget = false;
  if (font) text.SetFont(font);
  return text;
}

// A sprite by asset name with nine-slice borders when its file gives none.
Sprite* LoadSliced(const char* name, float border) {
  Sprite* s = Sprite::Load(name);
  // A border that came with the sprite is left as it is. A failed load stays null and is handed
  // back to the caller, hence the test before border() is read.
  if (s && s->border() == Vector4(0)) s->SetBorder(Vector4(border));
  return s;
}

// The button is an image that takes the clicks, with its label as a child. The label's 600 x 140
// box leaves 20 units free at each side and 5 above and below.
Button& MakeButton(Transform& parent, const char* name, const char* label, Color color, Vector2 position,
                   Sprite* sprite, Font* bold) {
  RectTransform& rt = MakeRect(parent, name, {640, 150}, position);
  auto& image = rt.gameObject().AddComponent<UIImage>();
  image.SetSprite(sprite);
  image.SetType(UIImage::Type::Sliced);
  image.SetColor(color);
  auto& button = rt.gameObject().AddComponent<Button>();
  MakeText(rt, "Label", label, 60, Color{1, 1, 1, 1}, {600, 140}, {0, 0}, bold);
  return button;
}

// A 256 x 256 picture of soft stripes for the masked image.
std::shared_ptr<Texture2D> StripeTexture() {
  auto t = std::make_shared<Texture2D>(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      // Pixels with the same x + y share a colour, which makes the stripes diagonal. Integer
      // division changes the band every 32 steps: (0, 0) gives 0 and the first colour, (20, 12)
      // gives 1 and the second, (40, 24) gives 2 and the first again.
      const bool band = ((x + y) / 32) % 2 == 0;
      t->SetPixel(x, y, band ? Color{0.98f, 0.55f, 0.24f, 1} : Color{0.99f, 0.85f, 0.35f, 1});
    }
  return t;
}

}  // namespace

// Sets up the display, builds the scene once, then steps it frame by frame. The exit code is 2 for
// bad arguments and 1 when the display, the input script or the screenshot fails.
int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: sample_ui_canvas [--headless] [--frames N] [--window WxH] [--screenshot FILE] "
                 "[--input-script FILE]\n");
    return 2;
  }
  Application::SetHeadless(options.headless);
#if defined(QUORVEL_SANITIZE) && __has_include(<sanitizer/lsan_interface.h>)
  // Sanitizer builds: check for leaks now, before the GL driver starts (the
  // end-of-process check can crash reading the driver's thread-local data).
  __lsan_do_leak_check();
#endif
  Display display;
  DisplayOptions displayOptions;
  displayOptions.headless = options.headless;
  displayOptions.graphics = true;
  displayOptions.width = options.width;
  displayOptions.height = options.height;
  displayOptions.title = "Quorvel UI canvas";
  if (!display.Open(displayOptions)) return 1;

  int result = 0;
  {
    // The world lives in this inner block so that it and its objects are destroyed before
    // display.Close() below.
    World world;
    display.Attach(world);
    if (!options.inputScript.empty()) {
      auto script = InputScript::Load(options.inputScript);
      if (!script) return 1;
      world.GetService<InputSystem>().PlayScript(*script);
    }

    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.clearFlags = CameraClearFlags::Gradient;
    camera.backgroundColor = Color{0.36f, 0.55f, 0.86f, 1};
    camera.backgroundBottomColor = Color{0.58f, 0.42f, 0.78f, 1};

    GameObject& canvasObject = GameObject::Create("Canvas");
    auto& canvas = canvasObject.AddComponent<Canvas>();
    Transform& root = canvasObject.transform();
    Font* bold = Font::Load("DejaVuSans-Bold");

    Sprite* panelSprite = LoadSliced("sprites/ui/panel", 64);
    Sprite* buttonSprite = LoadSliced("sprites/ui/rounded_button", 48);
    Sprite* circle = Sprite::Load("sprites/ui/circle");
    Sprite* check = Sprite::Load("sprites/ui/check");

    // Children of the panel are placed from its centre, which lies 40 below the canvas centre. The
    // top edge is at -40 + 780 = 740, just where the title's box ends (820 - 80).
    RectTransform& panel = MakeRect(root, "Panel", {920, 1560}, {0, -40});
    auto& panelImage = panel.gameObject().AddComponent<UIImage>();
    panelImage.SetSprite(panelSprite);
    panelImage.SetType(UIImage::Type::Sliced);
    panelImage.SetColor(Color{1, 1, 1, 0.92f});

    MakeText(root, "Title", "Quorvel UI", 120, Color{1, 1, 1, 1}, {1000, 160}, {0, 820}, bold);
    MakeText(panel, "Subtitle", "Canvas, sliced images, text, masks", 40, Color{0.3f, 0.3f, 0.38f, 1}, {860, 60},
             {0, 680});

    // The masked picture: stripes and a face inside a circle.
    RectTransform& maskRect = MakeRect(panel, "Mask", {420, 420}, {0, 380});
    auto& maskImage = maskRect.gameObject().AddComponent<UIImage>();
    maskImage.SetSprite(circle);
    // The circle still clips the children of this rect but isn't drawn itself. Stripes and face
    // have to be children of maskRect to be cut to its shape.
    maskRect.gameObject().AddComponent<Mask>().SetShowMaskGraphic(false);
    // Large enough to fill the circle at any angle: the centre is shifted by about 72 units and
    // the circle's radius is 210, so its farthest point is 282 away, within the half side of 320.
    RectTransform& stripes = MakeRect(maskRect, "Stripes", {640, 640}, {60, -40});
    stripes.gameObject().AddComponent<RawImage>().SetTexture(StripeTexture());
    stripes.SetLocalEulerAngles({0, 0, 12});
    // Reaches 120 + 150 = 270 to the right and as far down, past the circle's 210, so the mask
    // cuts off its corner.
    RectTransform& face = MakeRect(maskRect, "Face", {300, 300}, {120, -120});
    face.gameObject().AddComponent<UIImage>().SetSprite(Sprite::Load("sprites/ui/emoji_happy"));

    // A radial fill beside it.
    RectTransform& ring = MakeRect(panel, "Progress", {160, 160}, {330, 380});
    auto& fill = ring.gameObject().AddComponent<UIImage>();
    fill.SetSprite(circle);
    fill.SetType(UIImage::Type::Filled);
    fill.SetFillMethod(UIImage::FillMethod::Radial360);
    fill.SetFillOrigin(static_cast<int>(UIImage::Origin360::Top));
    // With Radial360 this is a share of the full turn: 0.7 covers 252 of 360 degrees, starting at
    // the top.
    fill.SetFillAmount(0.7f);
    fill.SetColor(Color{0.35f, 0.75f, 0.45f, 1});

    // The click and toggle handlers below hold this text by reference, so it has to exist for as
    // long as they can run. Nothing here destroys it before the world ends.
    Text& status = MakeText(panel, "Status", "Tap a button", 44, Color{0.25f, 0.25f, 0.3f, 1}, {860, 70}, {0, 60});
    Button& play = MakeButton(panel, "Play", "Play", Color{0.30f, 0.72f, 0.42f, 1}, {0, -120}, buttonSprite, bold);
    Button& settings =
        MakeButton(panel, "Settings", "Settings", Color{0.33f, 0.52f, 0.90f, 1}, {0, -320}, buttonSprite, bold);
    play.onClick.Subscribe(play, [&status] { status.SetText("Play clicked"); });
    settings.onClick.Subscribe(settings, [&status] { status.SetText("Settings clicked"); });
    play.colors.pressedColor = Color{0.7f, 0.7f, 0.7f, 1};

    // A toggle: a rounded box with a check mark.
    RectTransform& toggleRect = MakeRect(panel, "Sound", {110, 110}, {-200, -540});
    auto& box = toggleRect.gameObject().AddComponent<UIImage>();
    box.SetSprite(buttonSprite);
    box.SetType(UIImage::Type::Sliced);
    box.SetPixelsPerUnitMultiplier(2);
    box.SetColor(Color{0.85f, 0.86f, 0.9f, 1});
    RectTransform& mark = MakeRect(toggleRect, "Check", {80, 80}, {0, 0});
    auto& markImage = mark.gameObject().AddComponent<UIImage>();
    markImage.SetSprite(check);
    markImage.SetColor(Color{0.30f, 0.72f, 0.42f, 1});
    auto& toggle = toggleRect.gameObject().AddComponent<Toggle>();
    // Hands the check mark to the toggle as the graphic that shows its state; the box behind it
    // stays a plain image on the toggle's own object.
    toggle.graphic = &markImage;
    // Starts switched on without raising onValueChanged, so the status line keeps its "Tap a
    // button" until the user acts.
    toggle.SetIsOnWithoutNotify(true);
    toggle.onValueChanged.Subscribe(toggle, [&status](bool on) { status.SetText(on ? "Sound on" : "Sound off"); });
    MakeText(panel, "SoundLabel", "Sound", 52, Color{0.25f, 0.25f, 0.3f, 1}, {300, 90}, {20, -540});

    // Small footer text; the Play button breathes.
    MakeText(panel, "Footer", "DejaVu Sans at 28 units", 28, Color{0.45f, 0.45f, 0.5f, 1}, {860, 50}, {0, -710});
    // Yoyo plays every second loop backwards, so the scale eases up to 1.04 in 0.8 s and back in
    // the next 0.8 s; -1 repeats this without end.
    tween::Scale(play.transform(), 1.04f, 0.8f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
    (void)canvas;

    const float dt = 1.0f / 60.0f;
    // The first step has no measured time yet, so it uses 1/60 s.
    float frameTime = dt;
    for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
      display.PollEvents();
      if (Application::quitRequested()) break;
      // Headless runs take the fixed step, so the game time for a given frame count doesn't depend
      // on the machine's speed. Otherwise each step uses the time that the previous Present()
      // returned.
      world.Step(options.headless ? dt : frameTime);
      frameTime = display.Present();
    }
    // Taken after the last frame while the world still exists. A failed save only changes the exit
    // code; the display is still closed.
    if (!options.screenshot.empty() && !display.SaveScreenshot(options.screenshot)) result = 1;
  }
  display.Close();
  return result;
}
