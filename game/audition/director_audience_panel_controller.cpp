/*
 * Connects two answer buttons and a question text to the current level's conversation. Start wires
 * the taps once for the panel's life, while showing and hiding the panel moves the subscription to
 * newQuestionStarted from one conversation to the next. A tap passes the choice on and clears the
 * display; the event later brings buttons and texts back with the new wording.
 */
#include "game/audition/director_audience_panel_controller.h"

#include "game/audition/conversation.h"
#include "game/core/game_audio.h"
#include "game/core/game_manager.h"
#include "game/core/gameplay_controller.h"
#include "game/ui/ui_button.h"
#include "platform/core/game_object.h"
#include "platform/reflect/type_builder.h"
#include "platform/tween/transform_tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

using namespace engine;

namespace {
Level* CurrentLevel() {
  GameplayController* controller = GameManager::Gameplay();
  return controller ? controller->currentLevel.Get() : nullptr;
}
}  // namespace

void DirectorAudiencePanelController::Start() {
  UIButton* left = leftButton.Get();
  UIButton* right = rightButton.Get();
  // The labels are looked up once here and reused for every question; a button that is not set
  // leaves its label empty, and GetQuestion then skips it.
  if (left) _leftButtonText = Ref<Text>(left->gameObject().GetComponentInChildren<Text>(true));
  if (right) _rightButtonText = Ref<Text>(right->gameObject().GetComponentInChildren<Text>(true));
  if (Button* b = left ? left->GetComponent<Button>() : nullptr)
    b->onClick.Subscribe(*this, [this] {
      // The choice is reported before the buttons go off. This order works because SelectAnswer
      // only schedules the next question, so the TurnOn for it comes after these calls even with a
      // finishTime of 0.
      SelectLeft();
      if (leftButton) leftButton->TurnOff();
      if (rightButton) rightButton->TurnOff();
      TurnOffQuestion();
    });
  if (Button* b = right ? right->GetComponent<Button>() : nullptr)
    b->onClick.Subscribe(*this, [this] {
      SelectRight();
      if (rightButton) rightButton->TurnOff();
      if (leftButton) leftButton->TurnOff();
      TurnOffQuestion();
    });
}

bool DirectorAudiencePanelController::CurrentLevelIsAudience() const {
  Level* level = CurrentLevel();
  return level && level->levelType == Level::LevelType::Audience;
}

void DirectorAudiencePanelController::OnShowPanel() {
  UIPanel::OnShowPanel();
  if (!CurrentLevelIsAudience()) return;
  // Between two audience levels the panel is shown again without a hide:
  // the old conversation's subscription goes first.
  if (Conversation* old = conversation.Get(); old && _questionSubscription)
    old->newQuestionStarted.Unsubscribe(_questionSubscription);
  // CurrentLevel() cannot be null here, as CurrentLevelIsAudience has just checked it.
  conversation = Ref<Conversation>(Level::Entry<Conversation>(CurrentLevel()->conversation));
  if (Conversation* c = conversation.Get())
    _questionSubscription = c->newQuestionStarted.Subscribe(*this, [this] { UpdateQuestionTexts(); });
}

void DirectorAudiencePanelController::OnHidePanel() {
  UIPanel::OnHidePanel();
  if (!CurrentLevelIsAudience()) return;
  if (Conversation* c = conversation.Get(); c && _questionSubscription)
    c->newQuestionStarted.Unsubscribe(_questionSubscription);
  // Zero stands for no subscription, so the next OnShowPanel does not try to end this one again.
  _questionSubscription = 0;
}

void DirectorAudiencePanelController::UpdateQuestionTexts() {
  if (leftButton) leftButton->TurnOn();
  if (rightButton) rightButton->TurnOn();
  // The texts grow from the 0 that TurnOffQuestion left them at; GetQuestion sets the new wording
  // in the same call, so the old question does not grow back.
  if (Text* q = questionText.Get()) tween::Scale(q->transform(), 1.0f, 0.25f);
  if (Transform* bubble = questionBubble.Get()) tween::Scale(*bubble, 1.0f, 0.25f);
  GetQuestion();
}

void DirectorAudiencePanelController::GetQuestion() {
  Conversation* c = conversation.Get();
  if (!c) return;
  // Each part is checked on its own, so a panel without one label still fills the others.
  if (Question* question = c->GetCurrentQuestion(); question && questionText) questionText->SetText(question->question);
  if (Answer* left = c->GetCurrentAnswers(true); left && _leftButtonText) _leftButtonText->SetText(left->answer);
  if (Answer* right = c->GetCurrentAnswers(false); right && _rightButtonText) _rightButtonText->SetText(right->answer);
}

void DirectorAudiencePanelController::TurnOffQuestion() {
  if (Text* q = questionText.Get()) tween::Scale(q->transform(), 0.0f, 0.25f);
  if (Transform* bubble = questionBubble.Get()) tween::Scale(*bubble, 0.0f, 0.25f);
}

void DirectorAudiencePanelController::SelectLeft() {
  GameAudio::Play(GameAudio::Answer);
  if (Conversation* c = conversation.Get()) c->SelectAnswer(true);
}

void DirectorAudiencePanelController::SelectRight() {
  GameAudio::Play(GameAudio::Answer);
  if (Conversation* c = conversation.Get()) c->SelectAnswer(false);
}

QUORVEL_TYPE(DirectorAudiencePanelController, "DirectorAudiencePanelController") {
  type.Base<UIPanel>();
  // The button labels and the subscription are left out because Start and OnShowPanel work them
  // out at run time.
  QUORVEL_FIELDS(type, conversation, questionText, questionBubble, leftButton, rightButton);
}
