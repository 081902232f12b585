// The can roll panel and its bar: disabled until shown, handed to the
// level's hand when shown, hidden by the first tap, which the hand throws
// with; the game's bar starts its pin at the left end.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/canroll/accuracy_edited.h"
#include "game/canroll/can_roll_panel.h"
#include "game/canroll/can_roll_difficulty.h"
#include "platform/physics/physics_layers.h"
#include "platform/reflect/layer_names.h"
#include "platform/services/resources.h"
#include "libs/ui_widgets/gradient_color_image.h"
#include "platform/audio/audio_clip.h"
#include "platform/input/input_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "tests/game/canroll/can_roll_fixture.h"

namespace canroll_test {
namespace {

using engine::GameObject;

class CanRollPanelTest : public CanRollTest {
 protected:
  static constexpr float kBarWidth = 800.0f;

  void CreatePanel() {
    GameObject& canvas = world().Create("Canvas");
    canvas.SetActive(false);
    canvas.AddComponent<engine::Canvas>();
    GameObject& panelObject = GameObject::Create("CanRollPanel", &canvas.transform());
    panelObject.AddComponent<engine::RectTransform>();
    panelObject.AddComponent<engine::CanvasGroup>();
    GameObject& barObject = GameObject::Create("AccuracyBar", &panelObject.transform());
    bar = &barObject.AddComponent<AccuracyEdited>();
    GameObject& image = GameObject::Create("Gradient", &barObject.transform());
    auto& gradient = image.AddComponent<Quorvel::UI::Widgets::GradientColorImage>();
    image.AddComponent<engine::RectTransform>().SetSizeDelta({kBarWidth, 50});
    GameObject& pinObject = GameObject::Create("Pin", &image.transform());
    pin = &pinObject.AddComponent<engine::UIImage>();
    bar->gradientColorImage = engine::Ref<Quorvel::UI::Widgets::GradientColorImage>(&gradient);
    bar->pinImage = engine::Ref<engine::UIImage>(pin);
    bar->correctAreaSolidifyFactor = 0.5f;
    panel = &panelObject.AddComponent<CanRollPanel>();
    panel->accuracyMechanicWidget = engine::Ref<AccuracyEdited>(bar);
    canvas.SetActive(true);
  }

  void Tap() {
    auto& input = world().world().GetService<engine::InputSystem>();
    input.QueuePointerDown(3, {270, 300});
    input.QueuePointerUp(3, {270, 300});
  }
  engine::Vector2 PinPosition() const { return pin->rectTransform()->anchoredPosition(); }

  AccuracyEdited* bar = nullptr;
  CanRollPanel* panel = nullptr;
  engine::UIImage* pin = nullptr;
};

TEST_F(CanRollPanelTest, TheBarWaitsForThePanelAndTheFirstTapThrows) {
  CreateGame({&LevelTemplate()});
  CreatePanel();
  EXPECT_FALSE(bar->enabled());
  Tap();  // before the level starts: nothing listens, nothing moves
  world().Step(5);
  EXPECT_FALSE(hand().IsReleased());

  manager->StartGameplay();
  panel->ShowPanel();
  EXPECT_TRUE(bar->gameObject().activeSelf());
  EXPECT_TRUE(bar->isActiveAndEnabled());
  EXPECT_EQ(PinPosition(), engine::Vector2(-244, 13));
  world().Step();
  EXPECT_NEAR(PinPosition().x, (bar->lastMovementFactor() - 0.5f) * kBarWidth, 1e-3f);
  EXPECT_FLOAT_EQ(PinPosition().y, 13.0f);

  float thrownWith = -1;
  bar->OnUserClicked.Subscribe([&](float score) { thrownWith = score; });
  Tap();
  world().Step();
  EXPECT_GE(thrownWith, 0.0f);
  EXPECT_FALSE(bar->gameObject().activeSelf());  // hidden by the tap
  EXPECT_TRUE(StepUntil([&] { return hand().IsReleased(); }, 1.0f));
  EXPECT_FLOAT_EQ(canController().extraSpeed, thrownWith == 1.0f ? 1.6f : 0.2f);

  // The panel and the hand listened for one tap only.
  bar->gameObject().SetActive(true);
  Tap();
  world().Step();
  EXPECT_TRUE(bar->gameObject().activeSelf());
  EXPECT_EQ(bar->OnUserClicked.Count(), 1u);  // this test's own subscription
}

TEST_F(CanRollPanelTest, ThePinStartsAtTheLeftEndAndReachesTheRightAfterHalfALoop) {
  CreateGame({&LevelTemplate()});
  CreatePanel();
  bar->SetEnabled(true);
  EXPECT_NEAR(bar->lastMovementFactor(), 0.0f, 1e-6f);
  world().Step();
  EXPECT_NEAR(bar->lastMovementFactor(), kFrame, 1e-4f);  // moving right
  world().Step(49);  // 1 s: half of the 2 s loop
  EXPECT_NEAR(bar->lastMovementFactor(), 1.0f, 1e-3f);
  EXPECT_NEAR(PinPosition().x, kBarWidth * 0.5f, 1.0f);
}

TEST_F(CanRollPanelTest, TheGamesBarPlacesAndScoresItsAreaLikeTheWidget) {
  CreateGame({&LevelTemplate()});
  CreatePanel();
  struct Case {
    float position, centre;
  } cases[] = {{0, 0.125f}, {1, 0.875f}, {0.5f, 0.5f}};
  for (const Case& c : cases) {
    bar->SetCorrectAreaPosition(c.position);
    EXPECT_FLOAT_EQ(bar->correctAreaPosition, c.centre);
    EXPECT_FLOAT_EQ(bar->gradientColorImage->foreColorPosition, c.centre);  // pushed to the bar
  }
  bar->correctAreaSolidifyFactor = 0.0f;
  EXPECT_EQ(bar->ScoreAt(0.5f), 1.0f);
  EXPECT_FLOAT_EQ(bar->ScoreAt(0.5625f), 0.5f);
  EXPECT_EQ(bar->ScoreAt(0.625f), 0.0f);
}

// Each level's bar comes from its file: the panel copies the level's
// CanRollDifficulty into the bar when shown. The band the bar paints (the
// image's band fields; with a solid share of 1 the shader tints exactly the
// points closer to the centre than half the width, at full strength) and
// the taps that win (score exactly 1: a perfect throw) are then the same
// points, checked at both edges of every level's band.
TEST_F(CanRollPanelTest, EachLevelsBarPaintsExactlyTheBandThatWins) {
  engine::LayerNames::SetLookup([](std::string_view name) { return engine::PhysicsLayers::Find(name); });
  const struct {
    const char* file;
    float loop, width, centre;
    bool random;
  } levels[] = {
      {"levels/can_01", 2.4f, 0.16f, 0.5f, false},
      {"levels/can_02", 1.9f, 0.13f, 0.62f, false},
      {"levels/can_03", 1.5f, 0.11f, 0.36f, false},
      {"levels/can_04", 1.25f, 0.1f, 0.5f, true},
  };
  for (const auto& level : levels) {
    SCOPED_TRACE(level.file);
    ResetWorld();
    engine::GameObject* loaded = engine::Resources::Load<engine::GameObject>(level.file);
    ASSERT_NE(loaded, nullptr);
    const Level* loadedLevel = loaded->GetComponent<Level>();
    ASSERT_NE(loadedLevel, nullptr);
    const CanRollDifficulty* fromFile = CanRollDifficulty::Of(*loadedLevel);
    ASSERT_NE(fromFile, nullptr) << "the level's hand carries its difficulty";
    EXPECT_FLOAT_EQ(fromFile->pinLoopDuration, level.loop);
    EXPECT_FLOAT_EQ(fromFile->winAreaWidth, level.width);
    EXPECT_FLOAT_EQ(fromFile->winAreaCentre, level.centre);
    EXPECT_EQ(fromFile->randomAreaPosition, level.random);

    engine::GameObject& root = LevelTemplate();
    CanRollDifficulty& difficulty = root.transform().Find("Hand")->gameObject().AddComponent<CanRollDifficulty>();
    difficulty.pinLoopDuration = fromFile->pinLoopDuration;
    difficulty.winAreaWidth = fromFile->winAreaWidth;
    difficulty.winAreaCentre = fromFile->winAreaCentre;
    difficulty.randomAreaPosition = false;  // the band stays where the table can find it
    CreateGame({&root});
    CreatePanel();  // its bar starts with a half-solid area: the level's values must replace it
    manager->StartGameplay();
    panel->ShowPanel();
    EXPECT_FLOAT_EQ(bar->pinLoopDuration, level.loop);
    const auto& image = *bar->gradientColorImage;
    EXPECT_FLOAT_EQ(image.foreColorWidth, level.width);
    EXPECT_FLOAT_EQ(image.foreColorPosition, level.centre);
    EXPECT_FLOAT_EQ(image.foreColorSolidifyFactor, 1.0f);

    const float half = level.width * 0.5f;
    const float eps = 1e-3f;
    const struct {
      float factor;
      bool wins;
    } taps[] = {
        {level.centre, true},
        {level.centre - half + eps, true},  {level.centre + half - eps, true},
        {level.centre - half - eps, false}, {level.centre + half + eps, false},
        {level.centre - level.width, false}, {level.centre + level.width, false},
    };
    for (const auto& tap : taps) {
      SCOPED_TRACE("pin at " + std::to_string(tap.factor));
      const bool painted = std::abs(tap.factor - image.foreColorPosition) < image.foreColorWidth * 0.5f &&
                           image.foreColorSolidifyFactor >= 1.0f;
      EXPECT_EQ(painted, tap.wins);
      EXPECT_EQ(bar->ScoreAt(tap.factor) == 1.0f, tap.wins);
      EXPECT_EQ(difficulty.Wins(tap.factor), tap.wins);
      // Off the band the score is 0, never a partial score a player could not see.
      if (!tap.wins) EXPECT_EQ(bar->ScoreAt(tap.factor), 0.0f);
    }
  }
  engine::LayerNames::SetLookup(nullptr);
}

TEST_F(CanRollPanelTest, ALevelWithoutADifficultyPlaysTheDefaultsAndBandsOutOfRangeStayOnTheBar) {
  CreateGame({&LevelTemplate()});
  CreatePanel();
  manager->StartGameplay();
  panel->ShowPanel();
  EXPECT_FLOAT_EQ(bar->pinLoopDuration, 2.0f);
  EXPECT_FLOAT_EQ(bar->correctAreaWidth, 0.125f);
  EXPECT_FLOAT_EQ(bar->correctAreaSolidifyFactor, 1.0f);

  const struct {
    float width, centre, loop;
    float usedWidth, usedCentre, usedLoop;
  } cases[] = {
      {0.2f, 0.0f, 2.0f, 0.2f, 0.1f, 2.0f},     // flush with the left end
      {0.2f, 1.0f, 2.0f, 0.2f, 0.9f, 2.0f},     // flush with the right end
      {1.5f, 0.3f, 0.0f, 1.0f, 0.5f, 0.1f},     // wider than the bar; no loop
      {-0.1f, 0.4f, -3.0f, 0.0f, 0.4f, 0.1f},   // no band: nothing wins
  };
  for (const auto& c : cases) {
    CanRollDifficulty d;
    d.winAreaWidth = c.width;
    d.winAreaCentre = c.centre;
    d.pinLoopDuration = c.loop;
    bar->SetEnabled(false);
    d.ApplyTo(*bar);
    EXPECT_FLOAT_EQ(bar->correctAreaWidth, c.usedWidth);
    EXPECT_FLOAT_EQ(bar->correctAreaPosition, c.usedCentre);
    EXPECT_FLOAT_EQ(bar->pinLoopDuration, c.usedLoop);
    if (c.usedWidth == 0.0f) EXPECT_FALSE(d.Wins(c.usedCentre));
  }
}

}  // namespace
}  // namespace canroll_test

