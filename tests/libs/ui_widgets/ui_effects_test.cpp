// The outline's mesh, the pools, the sun burst, the emoji burst, the
// flip-book and the typewriter text.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "libs/ui_widgets/animated_text_widget.h"
#include "libs/ui_widgets/emoji_feedback_widget.h"
#include "libs/ui_widgets/image_sequence_widget.h"
#include "libs/ui_widgets/japanese_sun_pop.h"
#include "libs/ui_widgets/object_pool.h"
#include "libs/ui_widgets/ui_outline.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/fx/particle_system.h"
#include "platform/fx/ui_particle_renderer.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "tests/support/test_world.h"

using namespace Quorvel::UI::Widgets;
using engine::GameObject;
using engine::UIImage;

namespace {

// The log is searched for this text, so it has to stay in step with the message the pool writes.
constexpr const char* kDoubleRelease = "Internal error. Trying to destroy object that is already released to pool.";

class EffectTest : public ::testing::Test {
 protected:
  // The frame length is a parameter so that derived fixtures can choose a step that suits their
  // timing; the world is built with it and cannot take it later.
  explicit EffectTest(float frame = 1.0f / 60.0f) : world(frame) {
    canvas = &world.Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
  }
  GameObject& Child(const char* name) { return GameObject::Create(name, &canvas->transform()); }

  testing_support::TestWorld world;
  GameObject* canvas = nullptr;
};

TEST_F(EffectTest, OutlineDrawsFourBlackCopiesUnderTheGraphic) {
  struct Case {
    bool useGraphicAlpha;
    float graphicAlpha;
    std::uint8_t shadowAlpha;
  };
  // With the graphic's alpha in use, 0.5 * 255 = 127.5 rounds up to 128. Without it the shadow
  // stays opaque at 255 whatever the graphic's alpha is.
  for (const Case& c : {Case{true, 1.0f, 255}, Case{true, 0.5f, 128}, Case{false, 0.5f, 255}}) {
    GameObject& o = Child("Outlined");
    UIImage& image = o.AddComponent<UIImage>();
    image.rectTransform()->SetSizeDelta({100, 50});
    image.SetColor({1, 0.5f, 0.25f, c.graphicAlpha});
    UIOutline& outline = o.AddComponent<UIOutline>();
    outline.SetEffectDistance({3, -2});
    outline.SetUseGraphicAlpha(c.useGraphicAlpha);
    // The setters do not have to rebuild the mesh at once; a frame is run before it is read.
    world.Step(1);
    std::vector<engine::UIVertex> stream;
    image.mesh().GetUIVertexStream(stream);
    ASSERT_EQ(stream.size(), 30u);  // one quad: 6 triangle vertices, 5 times
    // The copies take the four sign combinations of the distance, and the order in the stream is
    // part of what is checked.
    const engine::Vector2 offsets[] = {{3, -2}, {3, 2}, {-3, -2}, {-3, 2}};
    for (int copy = 0; copy < 4; ++copy)
      for (int i = 0; i < 6; ++i) {
        const engine::UIVertex& shadow = stream[copy * 6 + i];
        // The four copies fill vertices 0 to 23, so the graphic's own start at 24. Comparing
        // vertex by vertex shows that a copy is shifted as a whole and not stretched.
        const engine::UIVertex& own = stream[24 + i];
        EXPECT_EQ(shadow.color, (engine::Color32{0, 0, 0, c.shadowAlpha}));
        EXPECT_FLOAT_EQ(shadow.position.x, own.position.x + offsets[copy].x);
        EXPECT_FLOAT_EQ(shadow.position.y, own.position.y + offsets[copy].y);
      }
    EXPECT_EQ(stream[24].color, engine::Color32::From(image.color()));  // the graphic itself last, on top
  }
}

TEST_F(EffectTest, OutlineDistanceIsClampedAndTinyChangesIgnored) {
  GameObject& o = Child("Outlined");
  UIImage& image = o.AddComponent<UIImage>();
  UIOutline& outline = o.AddComponent<UIOutline>();
  outline.SetEffectDistance({700, -900});
  EXPECT_EQ(outline.effectDistance(), engine::Vector2(600, -600));
  world.Step(1);
  // The version is read after a frame, so the rebuild caused by the first distance is already
  // counted and a later increase could come just from the second call.
  const auto version = image.meshVersion();
  outline.SetEffectDistance({600.000001f, -600});
  world.Step(1);
  EXPECT_EQ(image.meshVersion(), version);
}

TEST(ObjectPoolTest, ADoubleReleaseIsRefusedAndTheElementHandedOutOnce) {
  testing_support::TestWorld world;
  int gets = 0, releases = 0;
  // The callbacks count completed hand-outs and returns, which shows whether a refused release
  // still runs the release callback.
  ObjectPool<int> pool([&](int&) { ++gets; }, [&](int&) { ++releases; });
  int& a = pool.Get();
  int& b = pool.Get();
  EXPECT_EQ(pool.countAll(), 2);
  pool.Release(a);
  pool.Release(a);  // straight after
  pool.Release(b);
  // Now b was released last. A check that looked just at the most recently returned element would
  // miss that a is already in the pool.
  pool.Release(a);  // with another element on top
  EXPECT_EQ(world.CountLogs(kDoubleRelease), 2);
  // One return each for a and b: the two refused calls must not run the callback, which could
  // otherwise clean up an element twice.
  EXPECT_EQ(releases, 2);
  EXPECT_EQ(pool.countInactive(), 2);
  EXPECT_EQ(pool.countActive(), 0);
  int* first = &pool.Get();
  int* second = &pool.Get();
  // Had a been stored twice, two Gets could hand the same element to two users, each believing it
  // to be theirs alone.
  EXPECT_NE(first, second);
  EXPECT_EQ(pool.countAll(), 2);  // nothing new was made
  EXPECT_EQ(gets, 4);
  int foreign = 0;
  // Both elements are out at this point, so the idle count is 0. It has to stay 0, because a
  // pooled foreign int would later be handed out after its owner had gone.
  pool.Release(foreign);
  EXPECT_EQ(pool.countInactive(), 0);
}

TEST(ListPoolTest, ListsComeBackClearedWithTheirStorage) {
  // The pool is reached through the type alone, so there is no pool object whose lifetime this
  // test controls. That is why the list is returned again at the end.
  std::vector<float>& list = ListPool<float>::Get();
  list.assign(100, 1.0f);
  const std::size_t capacity = list.capacity();
  ListPool<float>::Release(list);
  std::vector<float>& again = ListPool<float>::Get();
  // The list released last is the next one handed out. Emptying a vector with clear keeps its
  // capacity, so its storage can be reused without a new allocation.
  EXPECT_EQ(&again, &list);
  EXPECT_TRUE(again.empty());
  EXPECT_EQ(again.capacity(), capacity);
  ListPool<float>::Release(again);
}

TEST_F(EffectTest, SunPopGrowsOverItsDurationAndNeighbouringRaysTurnOppositeWays) {
  GameObject& o = Child("Sun");
  // The group and the rays are assigned while the object is inactive, so they are there when the
  // component wakes and sets the small, invisible starting state.
  o.SetActive(false);
  auto& group = o.AddComponent<engine::CanvasGroup>();
  auto& pop = o.AddComponent<JapaneseSunPop>();
  pop.parentCanvasGroup = &group;
  for (int i = 0; i < 2; ++i)
    pop.sunImages.emplace_back(&GameObject::Create("Ray", &o.transform()).AddComponent<UIImage>());
  o.SetActive(true);
  EXPECT_FLOAT_EQ(o.transform().localScale().x, 0.01f);
  EXPECT_EQ(group.alpha(), 0.0f);
  pop.PlayPop();
  EXPECT_EQ(group.alpha(), 1.0f);
  world.StepSeconds(0.15f);
  // The scale goes from 0.01 to 1 in 0.3 s. Halfway through, that is 0.01 + 0.99 / 2 = 0.505.
  EXPECT_NEAR(o.transform().localScale().x, 0.505f, 0.04f);
  world.StepSeconds(0.2f);
  // After 0.35 s the pop is past its end and must rest at exactly 1 without overshooting.
  EXPECT_FLOAT_EQ(o.transform().localScale().x, 1.0f);
  EXPECT_FALSE(pop.isPopAnimationActive());
  world.StepSeconds(1.0f);
  // 0.15 + 0.2 + 1.0 = 1.35 s at 10 degrees per second make 13.5 degrees, so the rays keep turning
  // after the pop has ended. Angles read back between 0 and 360, which turns -13.5 into 346.5.
  const float even = pop.sunImages[0]->transform().localEulerAngles().z;
  const float odd = pop.sunImages[1]->transform().localEulerAngles().z;
  EXPECT_NEAR(even, 13.5f, 0.5f);          // 10 deg/s since creation
  EXPECT_NEAR(odd, 360.0f - 13.5f, 0.5f);  // the other way
}

TEST_F(EffectTest, EmojiFeedbackSwapsTheSharedTextureAndRestartsTheBurst) {
  auto happy = engine::Sprite::Create(std::make_shared<engine::Texture2D>(4, 4, engine::Color{1, 1, 0, 1}));
  auto sad = engine::Sprite::Create(std::make_shared<engine::Texture2D>(4, 4, engine::Color{0, 0, 1, 1}));
  GameObject& o = Child("Emoji");
  o.SetActive(false);
  auto& system = o.AddComponent<engine::ParticleSystem>();
  // The system must not start by itself, otherwise isPlaying would say nothing about the widget.
  system.playOnAwake = false;
  auto& renderer = o.AddComponent<engine::UIParticleRenderer>();
  auto& emoji = o.AddComponent<EmojiFeedbackWidget>();
  // With one sprite in each list the choice is certain, however the widget picks.
  emoji.positiveEmojis = {happy.get()};
  emoji.negativeEmojis = {sad.get()};
  o.SetActive(true);
  EXPECT_FALSE(system.isPlaying());
  emoji.PlayPositiveFeedback();
  EXPECT_TRUE(system.isPlaying());
  EXPECT_EQ(renderer.sharedMaterial()->mainTexture(), happy->texture());
  // The burst is left running for a few frames, so the next call has to swap the texture and start
  // again in the middle of playing.
  world.Step(10);
  emoji.PlayNegativeFeedback();
  EXPECT_EQ(renderer.sharedMaterial()->mainTexture(), sad->texture());
  EXPECT_TRUE(system.isPlaying());
  // An empty list keeps the picture and still plays.
  emoji.negativeEmojis.clear();
  emoji.PlayNegativeFeedback();
  EXPECT_EQ(renderer.sharedMaterial()->mainTexture(), sad->texture());
}

class FlipBookTest : public EffectTest {
 protected:
  FlipBookTest() : EffectTest(0.025f) {}
};

TEST_F(FlipBookTest, ShowsTheFrameOfThePlayedTimeAndLoopsOnRealTime) {
  std::vector<std::unique_ptr<engine::Sprite>> sprites;
  GameObject& o = Child("FlipBook");
  o.SetActive(false);
  UIImage& image = o.AddComponent<UIImage>();
  auto& sequence = o.AddComponent<ImageSequenceWidget>();
  for (int i = 0; i < 4; ++i) {
    sprites.push_back(engine::Sprite::Create(std::make_shared<engine::Texture2D>(2, 2, engine::Color{1, 1, 1, 1})));
    sequence.spriteSet.emplace_back(sprites.back().get());
  }
  o.SetActive(true);
  // With game time standing still, the sprites can advance just by unscaled time.
  engine::Time::SetTimeScale(0);  // real time drives it
  // Frame k (40 ms apart) shows the sprite of the time played before it.
  struct Case {
    int frames;  // since Play
    int sprite;
  };
  int done = 0;
  // The table follows (k - 1) / 4 in whole numbers, modulo 4, so a sprite stays for four frames:
  // frame 5 gives 1, frame 16 gives 3, frame 17 wraps round to 0 and frame 21 gives 1.
  for (const Case& c : {Case{1, 0}, Case{4, 0}, Case{5, 1}, Case{13, 3}, Case{16, 3}, Case{17, 0}, Case{21, 1}}) {
    world.Step(c.frames - done);
    done = c.frames;
    EXPECT_EQ(sequence.currentSpriteIndex(), c.sprite) << c.frames;
    EXPECT_EQ(image.sprite(), sprites[c.sprite].get()) << c.frames;
  }
  engine::Time::SetTimeScale(1);
  sequence.Stop();
  // Eight frames would be two more sprites if the sequence were still running.
  world.Step(8);
  EXPECT_EQ(image.sprite(), sprites[1].get());  // stays
  // Nothing to show: no crash, nothing changes.
  sequence.spriteSet.clear();
  sequence.Play();
  world.Step(3);
  EXPECT_EQ(image.sprite(), sprites[1].get());
}

class TypewriterTest : public EffectTest {
 protected:
  TypewriterTest() : EffectTest(0.025f) {}
  // The text is set before the object is activated, because the widget takes it over as its full
  // text and empties the display on waking. The subscription also has to be there before the first
  // frame.
  AnimatedTextWidget& Make(const char* s, bool loop) {
    GameObject& o = Child("Text");
    o.SetActive(false);
    text = &o.AddComponent<engine::Text>();
    text->SetText(s);
    auto& widget = o.AddComponent<AnimatedTextWidget>();
    widget.loop = loop;
    widget.OnAnimationFinished.Subscribe([this] { finishedAt.push_back(frame); });
    o.SetActive(true);
    return widget;
  }
  void StepTo(int target) {
    while (frame < target) {
      // The counter goes up before the step, so a finish event raised during the step records the
      // number of the frame it happens in.
      ++frame;
      world.Step();
    }
  }
  engine::Text* text = nullptr;
  int frame = 0;
  std::vector<int> finishedAt;
};

TEST_F(TypewriterTest, TypesOneCharacterPerStepAndFinishesAfterOneMore) {
  // Frames are 25 ms; the first frame is at t = 0.025 after the start.
  AnimatedTextWidget& widget = Make("Hi", false);
  EXPECT_EQ(text->text(), "");
  EXPECT_EQ(widget.fullText(), "Hi");
  struct Case {
    int frame;
    const char* shown;
  };
  // A character appears on the first frame past each 0.1 s: H on frame 5 (0.125 s) and i on frame
  // 9 (0.225 s). Frame 12 shows the full text, yet the finish is still to come.
  for (const Case& c : {Case{3, ""}, Case{5, "H"}, Case{7, "H"}, Case{9, "Hi"}, Case{12, "Hi"}}) {
    StepTo(c.frame);
    EXPECT_EQ(text->text(), c.shown) << c.frame;
  }
  EXPECT_TRUE(finishedAt.empty());
  StepTo(13);  // first frame after 0.3 s
  EXPECT_EQ(finishedAt, std::vector<int>{13});
  EXPECT_FALSE(widget.isRunning());
  // Well past the end the text stays and no second finish is raised, as the widget does not loop.
  StepTo(30);
  EXPECT_EQ(text->text(), "Hi");
  EXPECT_EQ(finishedAt.size(), 1u);
}

TEST_F(TypewriterTest, LoopingClearsAndTypesAgainAndNeverCutsACharacter) {
  Make("\xC3\xA9t\xC3\xA9", true);  // "été": three characters in five bytes
  StepTo(5);
  // Each é takes two bytes in UTF-8. Stepping by bytes would show half a character here, which is
  // not valid text.
  EXPECT_EQ(text->text(), "\xC3\xA9");
  StepTo(13);
  EXPECT_EQ(text->text(), "\xC3\xA9t\xC3\xA9");
  StepTo(17);  // first frame after 0.4 s: finished, starts over
  EXPECT_EQ(finishedAt, std::vector<int>{17});
  EXPECT_EQ(text->text(), "");
  // Four frames after the clear, one step of 0.1 s, the first character is back.
  StepTo(21);
  EXPECT_EQ(text->text(), "\xC3\xA9");
}

}  // namespace
