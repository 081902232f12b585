// The small effects: outlines on a text and an image, the sun burst, the
// emoji burst, the flip-book and the typewriter text.

#include <string>

#include "libs/ui_widgets/animated_text_widget.h"
#include "libs/ui_widgets/emoji_feedback_widget.h"
#include "libs/ui_widgets/image_sequence_widget.h"
#include "libs/ui_widgets/japanese_sun_pop.h"
#include "libs/ui_widgets/ui_outline.h"
#include "platform/core/game_object.h"
#include "platform/fx/particle_system.h"
#include "platform/fx/ui_particle_renderer.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/mask.h"
#include "samples/widget_gallery/gallery_pages.h"

using namespace engine;
using namespace Quorvel::UI::Widgets;

namespace gallery {

// Demonstrates the small visual effects, one card each, all running without input. The outlines
// are static, kit timers trigger the sun burst and the emoji bursts, and the flip-book and
// typewriter run by themselves once their objects are activated. The animated widgets are set up
// on inactive objects so that they start with their sprites and timings in place. Status lines are
// updated through Refs, from timers, a per-frame callback or the widget's own event.
void BuildEffectsPage(GalleryKit& kit) {
  {
    RectTransform& c = kit.Card("UIOutline", "four black copies under the graphic: plain, then outlined",
                                {960, 300}, {0, 580});
    const Color gold{1.0f, 0.80f, 0.25f, 1};
    kit.Label(c, "GREAT!", 64, gold, {300, 100}, {-300, -40}, true);
    Text& outlined = kit.Label(c, "GREAT!", 64, gold, {300, 100}, {20, -40}, true);
    // The outline is a component on the text's own object; the same text to the left goes without
    // it for comparison.
    outlined.gameObject().AddComponent<UIOutline>().SetEffectDistance({4, -4});
    kit.Image(c, "Coin", GalleryKit::Sprite("coin"), {110, 110}, {250, -40});
    UIImage& coin = kit.Image(c, "OutlinedCoin", GalleryKit::Sprite("coin"), {110, 110}, {390, -40});
    coin.gameObject().AddComponent<UIOutline>().SetEffectDistance({5, -5});
  }
  const Vector2 cell{470, 420};
  {  // The sun burst pops every 3 s and its rays keep turning.
    RectTransform& c = kit.Card("JapaneseSunPop", "pop 0.3 s, rays turn", cell, {-245, 190});
    // Clips the sun to the card. A 320 square turning about y -50 reaches about 226 from its
    // centre at the corners, past the card's lower edge at -210.
    c.gameObject().AddComponent<Mask>();
    RectTransform& sun = kit.Rect(c, "Sun", {320, 320}, {0, -50});
    sun.gameObject().SetActive(false);
    auto& group = sun.gameObject().AddComponent<CanvasGroup>();
    auto& pop = sun.gameObject().AddComponent<JapaneseSunPop>();
    pop.parentCanvasGroup = &group;
    pop.turnSpeed = 30;
    // Both ray pictures go into the widget's list, the larger first so that the paler, smaller one
    // is drawn over it.
    pop.sunImages.emplace_back(&kit.Image(sun, "Rays", GalleryKit::Sprite("sun_rays"), {320, 320}, {0, 0},
                                          {1.0f, 0.85f, 0.35f, 0.9f}));
    pop.sunImages.emplace_back(&kit.Image(sun, "Rays", GalleryKit::Sprite("sun_rays"), {250, 250}, {0, 0},
                                          {1.0f, 1.0f, 0.8f, 0.8f}));
    // The star is not put in sunImages, so it is not one of the ray pictures. Being added last, it
    // lies over both of them.
    kit.Image(sun, "Star", GalleryKit::Sprite("star"), {150, 150}, {0, 0});
    sun.gameObject().SetActive(true);
    Ref<JapaneseSunPop> ref(pop);
    // Pops the sun again on the same object, so nothing has to be rebuilt or switched off between
    // pops.
    kit.Every(3.0f, [ref] { ref->PlayPop(); });
  }
  {  // Emoji bursts, positive and negative by turns.
    RectTransform& c = kit.Card("EmojiFeedbackWidget", "random emoji; keys K, L", cell, {245, 190});
    c.gameObject().AddComponent<Mask>();
    Text& status = kit.Label(c, "", 24, kMuted, {420, 36}, {0, -180});
    RectTransform& area = kit.Rect(c, "Emoji", {400, 260}, {0, -60});
    area.gameObject().SetActive(false);
    auto& system = area.gameObject().AddComponent<ParticleSystem>();
    // Without this, activating the object would start the system by itself; here a burst should
    // come only from the feedback calls.
    system.playOnAwake = false;
    system.looping = false;
    system.duration = 0.2f;
    // With no steady rate, the burst list below is the only source of particles.
    system.rateOverTime = 0;
    system.bursts = {ParticleBurst{0.0f, 8, 1, 0.1f}};
    // The longest life, 1.4 s, is shorter than the 1.5 s between calls, so happy and sad emojis
    // hardly overlap.
    system.startLifetime = MinMaxFloat(1.2f, 1.4f);
    system.startSpeed = MinMaxFloat(60, 140);
    system.startSize = MinMaxFloat(60, 90);
    system.startRotation = MinMaxFloat(-25, 25);
    // A negative factor turns gravity round, so the emojis drift upwards.
    system.gravityModifier = -10.0f;
    system.shape.type = ParticleShapeType::Circle;
    system.shape.radius = 20;
    // Factors on the start size over the particle's life: one that starts at 60 appears at 18,
    // peaks at 66 after a fifth of its life and ends at 48.
    system.sizeOverLifetime = {{0.0f, 0.3f}, {0.2f, 1.1f}, {0.35f, 1.0f}, {1.0f, 0.8f}};
    // Opaque for the first three quarters and then fading out: a particle that lives 1.2 s starts
    // to fade at 0.9 s.
    system.colorOverLifetime = {{0.0f, {1, 1, 1, 1}}, {0.75f, {1, 1, 1, 1}}, {1.0f, {1, 1, 1, 0}}};
    // Draws the particles as part of the canvas, so they can be clipped by the card's mask like
    // other UI.
    area.gameObject().AddComponent<UIParticleRenderer>();
    auto& emoji = area.gameObject().AddComponent<EmojiFeedbackWidget>();
    emoji.positiveEmojis = {GalleryKit::Sprite("emoji_happy")};
    emoji.negativeEmojis = {GalleryKit::Sprite("emoji_sad")};
    area.gameObject().SetActive(true);
    Ref<EmojiFeedbackWidget> ref(emoji);
    Ref<Text> statusRef(status);
    auto turn = std::make_shared<int>(0);
    kit.Every(1.5f, [ref, statusRef, turn] {
      // The old count is tested before it goes up, so call 0 is positive, call 1 negative, and so
      // on by turns.
      const bool positive = (*turn)++ % 2 == 0;
      if (positive) ref->PlayPositiveFeedback();
      else ref->PlayNegativeFeedback();
      statusRef->SetText(positive ? "PlayPositiveFeedback()" : "PlayNegativeFeedback()");
    });
  }
  {  // A spinning coin, six frames at 10 per second.
    RectTransform& c = kit.Card("ImageSequenceWidget", "6 frames at 8 fps", cell, {-245, -260});
    Text& status = kit.Label(c, "", 24, kMuted, {420, 36}, {0, -180});
    UIImage& image = kit.Image(c, "Coin", GalleryKit::Sprite("coin_spin_1"), {200, 200}, {0, -50});
    image.gameObject().SetActive(false);
    auto& sequence = image.gameObject().AddComponent<ImageSequenceWidget>();
    sequence.framesPerSecond = 8;
    // The order of this list is the order of play, and the file names count from 1.
    for (int i = 1; i <= 6; ++i) sequence.spriteSet.emplace_back(GalleryKit::Sprite("coin_spin_" + std::to_string(i)));
    image.gameObject().SetActive(true);
    Ref<ImageSequenceWidget> ref(sequence);
    Ref<Text> statusRef(status);
    // The index counts from 0, so 1 is added to show 1 to 6.
    kit.EachFrame([ref, statusRef] { statusRef->SetText("frame " + std::to_string(ref->currentSpriteIndex() + 1) + " of 6"); });
  }
  {  // Typewriter text, looping.
    RectTransform& c = kit.Card("AnimatedTextWidget", "0.08 s a letter, loops", cell,
                                {245, -260});
    Text& status = kit.Label(c, "", 24, kMuted, {420, 36}, {0, -180});
    // The phrase to type is given to the label, not to the widget, which sits on the same object.
    Text& text = kit.Label(c, "Well done,\nsuperstar!", 46, kInk, {420, 160}, {0, -50}, true);
    text.gameObject().SetActive(false);
    auto& typing = text.gameObject().AddComponent<AnimatedTextWidget>();
    // The phrase has 21 characters with its line break, about 1.7 s of typing; with both delays a
    // round lasts about 3 s.
    typing.timePerCharacter = 0.08f;
    typing.startDelay = 0.3f;
    typing.endDelay = 1.0f;
    auto rounds = std::make_shared<int>(0);
    Ref<Text> statusRef(status);
    // Only counts the rounds. No restart is needed here because the widget loops by itself.
    typing.OnAnimationFinished.Subscribe(typing, [statusRef, rounds] {
      statusRef->SetText("OnAnimationFinished x" + std::to_string(++*rounds));
    });
    text.gameObject().SetActive(true);
  }
}

}  // namespace gallery
