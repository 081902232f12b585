#pragma once
// Conversation: plays an audition's question graph (ConservationDiagram).
// It shows nothing itself: the audience panel displays the current question
// and its two answers and reports the player's choice through SelectAnswer;
// the stage effects are the graph's designer events.
//
// Lifecycle: on its first frame (Start) it subscribes to the gameplay
// controller's OnGameplayStarted, makes the opening question current
// (without its question event) and invokes levelAction. Gameplay start
// activates it and raises newQuestionStarted for the opening question. Each
// choice runs the answer's select event at once, schedules its delayed
// calls and, after finishTime, either makes the next question current or
// ends the level: 1 s later it reports the result to the gameplay
// controller (FinishGameplay(success, 0, no callback)).
//
// Timing: every delay is a delayed call of the tweening engine on unscaled
// time, scheduled on its own and never cancelled, so a delay of 0 runs at
// the tweening engine's next update, never inside the call that scheduled
// it. All of them are bound to this component: once its level is destroyed
// nothing it scheduled runs, and its subscription to OnGameplayStarted ends.
//
// Choices are never refused: choosing twice before finishTime schedules two
// next steps, and the graph advances twice. The level is reported finished
// once only, however many ending steps run.

#include <cstdint>

#include "game/audition/conservation_diagram.h"
#include "platform/core/component.h"
#include "platform/core/event.h"

class Conversation : public engine::Component {
 public:
  // Raised when a chosen answer's finishTime has elapsed, before the next step.
  engine::Event<> onAnswerFinished;
  // Raised whenever a question becomes current and should be displayed
  // (the opening question at gameplay start, then after each continuing
  // answer's finishTime). The audience panel subscribes.
  engine::Event<> newQuestionStarted;

  bool isActive = false;  // set at gameplay start; not a scene field
  ConservationDiagram conservationDiagram;

  void Start() override;

  // The player's choice: true for the left answer, false for the right one.
  void SelectAnswer(bool isLeft);
  // The current question's left answer for true, its right answer for
  // false. nullptr only for an empty graph (refused at the first frame).
  Answer* GetCurrentAnswers(bool positive);
  // The question on display; nullptr only for an empty graph.
  Question* GetCurrentQuestion();
  // Schedules the next step after `time` seconds of real time: raises
  // onAnswerFinished, then shows the next question or ends the level.
  void InvokeFinishedAnswer(float time);

  // True once the level's result has been reported to the gameplay controller.
  bool IsFinished() const { return _finished; }

 private:
  void StartGameplay();
  void GetNewQuestion();
  // Index of the first question with `newID`, else 0 (the opening question).
  int GetNextQuestion(std::int32_t newID) const;
  void FinishGame();
  void DelayedCallEvents(int questionIndex, bool isLeft);
  void DelayedCallQuestionEvents(int questionIndex);
  void MakeCurrent(int questionIndex);
  void CheckGraph() const;
  Answer* AnswerOf(int questionIndex, bool isLeft);

  // Questions are addressed by index into conservationDiagram.questions:
  // the current question's answers are always its own (never copies), so
  // listeners added to their events at run time stay with them.
  int _currentQuestion = -1;
  bool _lastSelected = false;  // the last choice was the left answer
  Answer::AnswerType _lastAnswerType = Answer::AnswerType::Positive;
  bool _finishScheduled = false;
  bool _finished = false;
};
