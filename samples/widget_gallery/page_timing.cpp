// The timing mechanic, the gradient bar and the UI particle effect.

#include <cmath>
#include <cstdio>

#include "libs/ui_widgets/accuracy_mechanic_widget.h"
#include "libs/ui_widgets/gradient_color_image.h"
#include "libs/ui_widgets/ui_particle_effect.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/fx/confetti.h"
#include "platform/fx/particle_system.h"
#include "platform/fx/ui_particle_renderer.h"
#include "platform/ui/mask.h"
#include "samples/widget_gallery/gallery_pages.h"

using namespace engine;
using namespace Quorvel::UI::Widgets;

namespace gallery {

// Builds three independent cards. What moves after this function returns is driven by the widgets
// themselves and by the callbacks registered with the kit.
void BuildTimingPage(GalleryKit& kit) {
  {  // The timing mechanic: tap anywhere on this page.
    RectTransform& c = kit.Card("AccuracyMechanicWidget", "tap anywhere: the pin's distance to the band scores 0..1",
                                {960, 380}, {0, 520});
    GameObject& barObject = GameObject::Create("Bar", &c);
    auto& bar = barObject.AddComponent<GradientColorImage>();
    bar.SetSprite(GalleryKit::Sprite("bar"));
    // The bar is only a picture here. Leaving it out of raycasts keeps it from catching a tap that
    // lands on it.
    bar.raycastTarget = false;
    bar.rectTransform()->SetSizeDelta({820, 64});
    bar.rectTransform()->SetAnchoredPosition({0, -40});
    // The pin is a child of the bar, so its position is relative to the bar. At 110 high on a bar
    // of 64 it stands out 23 above and below.
    UIImage& pin = kit.Image(barObject.transform(), "Pin", GalleryKit::Sprite("rounded_button"), {18, 110}, {0, 0}, kInk);
    pin.SetType(UIImage::Type::Sliced);
    // A larger multiplier draws the sliced borders smaller, so the rounded corners fit a pin only
    // 18 wide.
    pin.SetPixelsPerUnitMultiplier(6);
    Text& score = kit.Label(c, "no tap yet", 30, kMuted, {880, 44}, {0, -140});
    GameObject& o = GameObject::Create("Accuracy", &c);
    // Inactive until the bar, the pin and the tap handler are in place, so activation finds the
    // widget complete.
    o.SetActive(false);
    auto& widget = o.AddComponent<AccuracyMechanicWidget>();
    widget.gradientColorImage = &bar;
    widget.pinImage = &pin;
    widget.correctAreaSolidifyFactor = 0.3f;
    widget.autoRandomPosition = true;
    Ref<Text> scoreRef(score);
    widget.OnUserClicked.Subscribe(score, [scoreRef](float s) {
      char line[64];
      // The size limit keeps the text inside the buffer. A score of 0.876 shows as
      // OnUserClicked(0.88).
      std::snprintf(line, sizeof line, "OnUserClicked(%.2f)", s);
      scoreRef->SetText(line);
    });
    o.SetActive(true);
  }
  {  // A bare gradient bar whose band drifts.
    RectTransform& c = kit.Card("GradientColorImage", "back colour, fore band (centre, width, solid share)", {960, 300},
                                {0, 150});
    GameObject& barObject = GameObject::Create("Gradient", &c);
    auto& bar = barObject.AddComponent<GradientColorImage>();
    bar.SetSprite(GalleryKit::Sprite("bar"));
    bar.raycastTarget = false;
    bar.rectTransform()->SetSizeDelta({820, 72});
    bar.rectTransform()->SetAnchoredPosition({0, -50});
    bar.backColor = {0.42f, 0.62f, 0.95f, 1};
    bar.foreColor = {1.0f, 0.80f, 0.25f, 1};
    bar.foreColorSolidifyFactor = 0.5f;
    Ref<GradientColorImage> ref(bar);
    kit.EachFrame([ref] {
      const float t = Time::time();
      // The centre swings between 0.15 and 0.85 and the width between 0.1 and 0.3. Even the widest
      // band at the far right ends at 0.85 + 0.15 = 1, the edge of the bar. The two sines run at
      // different rates, so place and width do not change in step.
      ref->foreColorPosition = 0.5f + 0.35f * std::sin(t * 1.3f);
      ref->foreColorWidth = 0.2f + 0.1f * std::sin(t * 0.7f);
      // Called once both fields hold this frame's values, so a single update covers the two.
      ref->UpdateGradientMaterial();
    });
  }
  {  // Confetti played by the effect: 0.3 s delay, 1.5 s of emission, every 3 s.
    RectTransform& c = kit.Card("UIParticleEffect", "Play(): 0.3 s delay, 1.5 s of confetti, every 3 s", {960, 620},
                                {0, -350});
    c.gameObject().AddComponent<Mask>();  // the confetti stays on its card
    RectTransform& area = kit.Rect(c, "Confetti", {900, 470}, {0, -60});
    // Effect, particle system and renderer share this object. It stays inactive until all three
    // are added and set up, so none of them starts while another is still absent.
    area.gameObject().SetActive(false);
    auto& effect = area.gameObject().AddComponent<UIParticleEffect>();
    effect.playDelay = 0.3f;
    effect.playDuration = 1.5f;
    auto& system = area.gameObject().AddComponent<ParticleSystem>();
    ConfettiOptions options;
    // Width and height repeat the size of the area above, 900 by 470. Change them together, or the
    // confetti no longer matches its rect.
    options.width = 900;
    options.height = 470;
    options.pieceSize = 22;
    options.fallSpeed = 300;
    options.rate = 40;
    options.burst = 30;
    ConfigureConfetti(system, options);
    auto& renderer = area.gameObject().AddComponent<UIParticleRenderer>();
    renderer.sprite = GalleryKit::Sprite("confetti");
    area.gameObject().SetActive(true);
    Ref<UIParticleEffect> ref(effect);
    // The period must outlast one whole play: 0.3 s of delay and 1.5 s of emission end at 1.8 s,
    // leaving 1.2 s without new pieces before the next.
    kit.Every(3.0f, [ref] { ref->Play(); });
  }
}

}  // namespace gallery
