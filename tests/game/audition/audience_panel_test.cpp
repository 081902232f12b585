// The audience panel between questions: the question's bubble shrinks away
// with its text after a tap and grows back with the next question, and the
// chosen answer plays its sound.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/audition/director_audience_panel_controller.h"
#include "game/core/game_audio.h"
#include "game/ui/ui_button.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tests/game/audition/audition_test_support.h"

namespace audition_test {
namespace {

using engine::GameObject;

// Plays one tap through a panel assembled by hand, with the game itself coming from the shared
// audition fixture. The game is created before the panel, then the panel is shown, and only then
// does the gameplay start and put up the first question. CreatePanel leaves pointers to the bubble
// and the text in the fixture, and the test samples their scale at moments picked to fall before
// the tap, between the questions and after the second one has appeared.
class AudiencePanelTest : public AuditionTest {
 protected:
  engine::Transform& Rect(const char* name, engine::Transform& parent) {
    GameObject& o = GameObject::Create(name, &parent);
    o.AddComponent<engine::RectTransform>();
    return o.transform();
  }
  UIButton& AnswerButton(const char* name, engine::Transform& parent) {
    engine::Transform& t = Rect(name, parent);
    t.gameObject().AddComponent<engine::Button>();
    Rect("Label", t).gameObject().AddComponent<engine::Text>();
    return t.gameObject().AddComponent<UIButton>();
  }

  // The panel of the game scene: the bubble and the question text are siblings.
  DirectorAudiencePanelController& CreatePanel() {
    GameObject& canvas = world.Create("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::Transform& root = Rect("AudiencePanel", canvas.transform());
    // The root stays inactive while its children and the controller are added, so the controller
    // does not start with its four references still empty. Line up any new reference before the
    // root is switched on again.
    root.gameObject().SetActive(false);
    root.gameObject().AddComponent<engine::CanvasGroup>();
    bubble = &Rect("QuestionBubble", root);
    text = &Rect("Question", root).gameObject().AddComponent<engine::Text>();
    UIButton& left = AnswerButton("LeftButton", root);
    UIButton& right = AnswerButton("RightButton", root);
    auto& panel = root.gameObject().AddComponent<DirectorAudiencePanelController>();
    panel.questionText = engine::Ref<engine::Text>(text);
    panel.questionBubble = engine::Ref<engine::Transform>(*bubble);
    panel.leftButton = engine::Ref<UIButton>(left);
    panel.rightButton = engine::Ref<UIButton>(right);
    root.gameObject().SetActive(true);
    world.Step();
    return panel;
  }

  // Both are set by CreatePanel, null before it, and owned by the scene.
  engine::Transform* bubble = nullptr;
  engine::Text* text = nullptr;
};

TEST_F(AudiencePanelTest, TheBubbleGoesAndComesBackWithItsQuestion) {
  // Both answers of question 1 lead to question 2 with a time of 0.5 s. The checks after the tap
  // come at 0.3 s, before that time, and at 0.3 + 0.6 = 0.9 s, after it.
  GameObject& level = LevelTemplate("Audition", {Ask(1, Ans(Answer::AnswerType::Positive, 2, 0.5f),
                                                     Ans(Answer::AnswerType::Negative, 2, 0.5f)),
                                                 Ask(2, Ans(Answer::AnswerType::Success), Ans(Answer::AnswerType::Fail))});
  CreateGame({&level});
  DirectorAudiencePanelController& panel = CreatePanel();
  std::vector<std::string> played;
  // The whole list is compared later, so a second sound, or one played before the tap, fails the
  // test as well.
  GameAudio::Instance()->OnSoundPlayed.Subscribe([&](const std::string& clip) { played.push_back(clip); });
  world.Step(2);
  ASSERT_TRUE(controller->currentLevel);
  panel.ShowPanel();
  controller->StartGameplay();
  StepSeconds(0.3f);
  EXPECT_EQ(text->text(), "Question 1");
  EXPECT_FLOAT_EQ(bubble->localScale().x, 1.0f);

  panel.leftButton->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(played, std::vector<std::string>{GameAudio::Answer});
  StepSeconds(0.3f);  // the shrink is over, the next question not due yet
  // Text and bubble are siblings, so neither inherits the other's scale and each has to be
  // checked.
  EXPECT_FLOAT_EQ(text->transform().localScale().x, 0.0f);
  EXPECT_FLOAT_EQ(bubble->localScale().x, 0.0f) << "no empty bubble between the questions";

  StepSeconds(0.6f);
  EXPECT_EQ(text->text(), "Question 2");
  EXPECT_FLOAT_EQ(bubble->localScale().x, 1.0f);
}

}  // namespace
}  // namespace audition_test
