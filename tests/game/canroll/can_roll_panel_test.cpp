// The can roll panel and its bar: disabled until shown, handed to the
// level's hand when shown, hidden by the first tap, which the hand throws
// with; the game's bar starts its pin at the left end.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "game/canroll/accuracy_edited.h"
#include "game/canroll/can_roll_panel.h"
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

}  // namespace
}  // namespace canroll_test

namespace canroll_test {
namespace {

// Only a perfect score wins a can roll; the shipped bar's green band (every
// point it tints, at any strength) must be exactly where a tap scores 1,
// or the hint "in the green" would send players to a losing tap.
TEST(ShippedAccuracyBar, ItsGreenBandIsExactlyThePerfectArea) {
  std::ifstream file(engine::AssetsRoot() / "scenes" / "game.json");
  ASSERT_TRUE(file) << "the game scene is missing";
  const nlohmann::json scene = nlohmann::json::parse(file);
  const nlohmann::json* fields = nullptr;
  std::function<void(const nlohmann::json&)> find = [&](const nlohmann::json& node) {
    if (node.is_object()) {
      if (node.value("type", "") == "AccuracyEdited" && node.contains("fields")) fields = &node["fields"];
      for (const auto& item : node.items()) find(item.value());
    } else if (node.is_array()) {
      for (const auto& item : node) find(item);
    }
  };
  find(scene);
  ASSERT_NE(fields, nullptr) << "no AccuracyEdited in the game scene";
  const float position = fields->value("correctAreaPosition", 0.5f);
  const float width = fields->value("correctAreaWidth", 0.25f);
  const float solidify = fields->value("correctAreaSolidifyFactor", 0.0f);
  using Widget = Quorvel::UI::Widgets::AccuracyMechanicWidget;
  int perfect = 0;
  for (int i = 0; i <= 1000; ++i) {
    const float factor = static_cast<float>(i) / 1000.0f;
    const bool tinted = std::abs(factor - position) < width * 0.5f;
    const bool wins = Widget::Score(factor, position, width, solidify) == 1.0f;
    ASSERT_EQ(tinted, wins) << "pin at " << factor;
    perfect += wins;
  }
  EXPECT_GT(perfect, 50) << "a band a player can hit";
}

}  // namespace
}  // namespace canroll_test
