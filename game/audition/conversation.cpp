/*
 * Walks a question graph by index, one choice at a time. SelectAnswer fires the chosen answer's
 * event and schedules its effects and the next step; when that step runs, GetNewQuestion either
 * makes another question current or schedules the final report. The steps share _currentQuestion,
 * _lastSelected and _lastAnswerType, which are read when a delay ends and not when it was
 * scheduled. Delayed effects carry indices instead and look their data up again when they run.
 */
#include "game/audition/conversation.h"

#include <cstdint>
#include <string>
#include <unordered_set>

#include "game/core/game_manager.h"
#include "game/core/gameplay_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/reflect/type_builder.h"
#include "platform/tween/delayed_call.h"

using engine::Debug;
using engine::TimeMode;

QUORVEL_TYPE(Conversation, "Conversation") {
  QUORVEL_FIELDS(type, conservationDiagram);
  type.Method("SelectAnswer", &Conversation::SelectAnswer);
  type.Method("InvokeFinishedAnswer", &Conversation::InvokeFinishedAnswer);
}

namespace {

// Added on top of the answer's finishTime: with finishTime 1 the result is reported about 2 s
// after the choice.
constexpr float kFinishDelay = 1.0f;  // seconds from the ending step to the report

// Negative delays are refused by the data check; they run as 0.
float Delay(float seconds) { return seconds > 0.0f ? seconds : 0.0f; }

}  // namespace

void Conversation::Start() {
  if (GameplayController* controller = GameManager::Gameplay())
    controller->OnGameplayStarted.Subscribe(*this, [this] { StartGameplay(); });
  else
    Debug::LogError("Conversation '" + gameObject().name() +
                    "': no GameManager with a gameplay controller; the conversation will never start");
  // The graph is only reported on, never changed, so play goes on after an error. An empty list
  // leaves _currentQuestion at -1, which the lookups turn into nullptr. The index is set before
  // levelAction so that a handler of that event already finds the opening question.
  CheckGraph();
  if (!conservationDiagram.questions.empty()) _currentQuestion = 0;
  if (conservationDiagram.levelAction.IsSet()) conservationDiagram.levelAction.Invoke();
}

void Conversation::CheckGraph() const {
  const std::string where = "Conversation '" + gameObject().name() + "': ";
  const auto& questions = conservationDiagram.questions;
  if (questions.empty()) {
    Debug::LogError(where + "the question list is empty; nothing to ask");
    return;
  }
  std::unordered_set<std::int32_t> ids;
  // Collected over the whole graph, so many negative values give a single error line.
  bool negativeDelay = false;
  auto checkCalls = [&](const std::vector<DelayedCall>& calls) {
    for (const DelayedCall& call : calls) negativeDelay |= call.delay < 0.0f;
  };
  for (const Question& q : questions) {
    // insert reports false when the ID is already in the set. GetNextQuestion takes the first
    // match, which is why the later entry is out of reach.
    if (!ids.insert(q.ID).second)
      Debug::LogWarning(where + "question ID " + std::to_string(q.ID) +
                        " is used twice; the later question can never be reached");
    checkCalls(q.questionEvent.delayedCalls);
    for (const Answer* a : {&q.answerLeft, &q.answerRight}) {
      checkCalls(a->delayedCalls);
      negativeDelay |= a->finishTime < 0.0f;
    }
  }
  if (negativeDelay) Debug::LogError(where + "negative delays or finish times; they run as 0");
}

void Conversation::StartGameplay() {
  isActive = true;
  newQuestionStarted.Invoke();
}

Question* Conversation::GetCurrentQuestion() {
  auto& questions = conservationDiagram.questions;
  if (_currentQuestion < 0 || _currentQuestion >= static_cast<int>(questions.size())) return nullptr;
  return &questions[_currentQuestion];
}

// The pointer leads into the questions vector, so it must not be kept across a change to that
// vector; callers fetch it anew.
Answer* Conversation::AnswerOf(int questionIndex, bool isLeft) {
  auto& questions = conservationDiagram.questions;
  if (questionIndex < 0 || questionIndex >= static_cast<int>(questions.size())) return nullptr;
  Question& q = questions[questionIndex];
  return isLeft ? &q.answerLeft : &q.answerRight;
}

Answer* Conversation::GetCurrentAnswers(bool positive) { return AnswerOf(_currentQuestion, positive); }

void Conversation::SelectAnswer(bool isLeft) {
  _lastSelected = isLeft;
  Answer* answer = AnswerOf(_currentQuestion, isLeft);
  if (!answer) {
    Debug::LogError("Conversation '" + gameObject().name() + "': a choice with no question on display is ignored");
    return;
  }
  // Type and time are copied before the event runs, so a handler that edits the graph cannot alter
  // this choice's outcome. Storing the type last is early enough, because the next step runs from
  // the tween engine and not inside InvokeFinishedAnswer.
  const Answer::AnswerType answerType = answer->answerType;
  const float finishTime = answer->finishTime;
  if (answer->onSelectEvent.IsSet()) answer->onSelectEvent.Invoke();
  DelayedCallEvents(_currentQuestion, isLeft);
  InvokeFinishedAnswer(finishTime);
  _lastAnswerType = answerType;
}

void Conversation::DelayedCallEvents(int questionIndex, bool isLeft) {
  const Answer* answer = AnswerOf(questionIndex, isLeft);
  if (!answer) return;
  for (std::size_t i = 0; i < answer->delayedCalls.size(); ++i) {
    // Call and side in one word: the capture stays small enough for the
    // callback storage to keep it without a heap allocation.
    const std::uint32_t call = static_cast<std::uint32_t>(i) << 1 | (isLeft ? 1u : 0u);
    // Call 2 of the left answer is packed as 2 << 1 | 1 = 5; on the way back 5 & 1 gives left and
    // 5 >> 1 gives 2. The bounds are checked again when the delay ends, since the list may have
    // become shorter.
    engine::tween::DelayedCall(
        *this, Delay(answer->delayedCalls[i].delay),
        [this, questionIndex, call] {
          Answer* a = AnswerOf(questionIndex, (call & 1u) != 0);
          const std::size_t k = call >> 1;
          if (a && k < a->delayedCalls.size() && a->delayedCalls[k].action.IsSet()) a->delayedCalls[k].action.Invoke();
        },
        TimeMode::Unscaled);
  }
}

void Conversation::DelayedCallQuestionEvents(int questionIndex) {
  const auto& questions = conservationDiagram.questions;
  if (questionIndex < 0 || questionIndex >= static_cast<int>(questions.size())) return;
  const auto& calls = questions[questionIndex].questionEvent.delayedCalls;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    engine::tween::DelayedCall(
        *this, Delay(calls[i].delay),
        [this, questionIndex, i = static_cast<std::uint32_t>(i)] {
          auto& qs = conservationDiagram.questions;
          // Only the upper bound needs testing again: a negative index returned before anything
          // was scheduled.
          if (questionIndex >= static_cast<int>(qs.size())) return;
          auto& delayed = qs[questionIndex].questionEvent.delayedCalls;
          if (i < delayed.size() && delayed[i].action.IsSet()) delayed[i].action.Invoke();
        },
        TimeMode::Unscaled);
  }
}

void Conversation::InvokeFinishedAnswer(float time) {
  engine::tween::DelayedCall(
      *this, Delay(time),
      [this] {
        // Listeners run while the answered question is still current; GetNewQuestion moves on
        // after them.
        onAnswerFinished.Invoke();
        GetNewQuestion();
      },
      TimeMode::Unscaled);
}

void Conversation::GetNewQuestion() {
  // An ending type wins over nextQuestionID, which is then not read.
  if (_lastAnswerType == Answer::AnswerType::Success || _lastAnswerType == Answer::AnswerType::Fail) {
    FinishGame();
    return;
  }
  const Answer* answer = AnswerOf(_currentQuestion, _lastSelected);
  if (!answer) return;
  MakeCurrent(GetNextQuestion(answer->nextQuestionID));
}

int Conversation::GetNextQuestion(std::int32_t newID) const {
  const auto& questions = conservationDiagram.questions;
  // With IDs 10, 20, 30, a newID of 30 gives index 2 and an unknown 99 gives 0, so a wrong ID
  // restarts at the opening question.
  for (std::size_t i = 0; i < questions.size(); ++i)
    if (questions[i].ID == newID) return static_cast<int>(i);
  return 0;
}

void Conversation::MakeCurrent(int questionIndex) {
  _currentQuestion = questionIndex;
  Question* question = GetCurrentQuestion();
  if (!question) return;
  // The question's own event and delayed calls come before newQuestionStarted, so its effects are
  // under way when the panel displays it. The opening question skips this path at gameplay start,
  // but runs it when the graph leads back to it.
  if (question->questionEvent.onQuestionStartedEvent.IsSet()) question->questionEvent.onQuestionStartedEvent.Invoke();
  DelayedCallQuestionEvents(questionIndex);
  newQuestionStarted.Invoke();
}

void Conversation::FinishGame() {
  // A second ending step (a double choice) would finish the level twice and
  // advance the level number twice: only the first one reports.
  if (_finishScheduled) return;
  _finishScheduled = true;
  // Fixed now and captured by value, so a choice made during the last second cannot change the
  // result.
  const bool success = _lastAnswerType != Answer::AnswerType::Fail;
  engine::tween::DelayedCall(
      *this, kFinishDelay,
      [this, success] {
        GameplayController* controller = GameManager::Gameplay();
        if (!controller) {
          Debug::LogError("Conversation '" + gameObject().name() +
                          "': no gameplay controller to report the end of the level to");
          return;
        }
        // Set before the report, so code that runs inside FinishGameplay already sees IsFinished
        // as true.
        _finished = true;
        controller->FinishGameplay(success, 0, nullptr);
      },
      TimeMode::Unscaled);
}
