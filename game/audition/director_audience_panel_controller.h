#pragma once
// DirectorAudiencePanelController: the nested gameplay panel of Audience
// levels. It shows the conversation's current question on its text and
// the two answers on its buttons, reports a tap as a left or right choice,
// shrinks the texts away after a tap and grows them back when the next
// question arrives. Its subscription to a conversation is bound to the
// panel and ends on hide; a destroyed conversation never calls it.

#include "game/ui/ui_panel.h"
#include "platform/core/event.h"

namespace engine {
class Text;
class Transform;
}
class Conversation;
class UIButton;

class DirectorAudiencePanelController : public UIPanel {
 public:
  engine::Ref<Conversation> conversation;  // taken from the current level on show
  engine::Ref<engine::Text> questionText;
  // Optional: the question's backdrop, shrunk and grown with questionText so
  // that no empty bubble stands between two questions or after the last.
  engine::Ref<engine::Transform> questionBubble;
  engine::Ref<UIButton> leftButton;
  engine::Ref<UIButton> rightButton;

  void Start() override;

 protected:
  void OnShowPanel() override;
  void OnHidePanel() override;

 private:
  void UpdateQuestionTexts();
  void GetQuestion();
  void TurnOffQuestion();
  void SelectLeft();
  void SelectRight();
  bool CurrentLevelIsAudience() const;

  engine::Ref<engine::Text> _leftButtonText;
  engine::Ref<engine::Text> _rightButtonText;
  engine::SubscriptionId _questionSubscription = 0;
};
