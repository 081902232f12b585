#pragma once
// The question graph of an audition, plain data edited inline in the level
// template: questions with a left and a right answer, the stage effects
// (designer events) each one starts, and the opening hook of the level.
// Conversation plays it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/reflect/designer_event.h"

// A stage effect started after a delay, measured from the moment that
// scheduled it (a choice, or a question becoming current).
struct DelayedCall {
  float delay = 0.0f;            // seconds of real time, >= 0, default 0
  engine::DesignerEvent action;  // skipped when unset
};

// What happens when a question becomes current (never for the opening
// question's first display: ConservationDiagram::levelAction is that hook).
struct QuestionEvent {
  std::vector<DelayedCall> delayedCalls;         // each scheduled on its own, in list order
  engine::DesignerEvent onQuestionStartedEvent;  // at once, before the delayed calls are scheduled
};

struct Answer {
  enum class AnswerType : std::int32_t {
    Positive = 0,  // the conversation continues with nextQuestionID
    Negative = 1,  // the same; the two differ only in what the designer binds to them
    Success = 2,   // the level ends as won
    Fail = 3,      // the level ends as lost
  };

  AnswerType answerType = AnswerType::Positive;
  std::string answer;              // the label on the answer's button
  float finishTime = 1.0f;         // seconds of real time from the choice to the next step, >= 0, default 1
  std::int32_t nextQuestionID = 0;  // ID of the question that follows a continuing answer
  std::vector<DelayedCall> delayedCalls;  // started at the choice, each after its own delay
  engine::DesignerEvent onSelectEvent;    // invoked at the moment of the choice
};

struct Question {
  std::int32_t ID = 0;       // target of nextQuestionID; should be unique, the first match wins
  std::string question;      // the text shown above the answers
  QuestionEvent questionEvent;
  Answer answerLeft;
  Answer answerRight;
};

struct ConservationDiagram {
  engine::DesignerEvent levelAction;  // invoked once, on the level's first frame
  // The first entry is the opening question and the fallback for an ID that
  // matches no question.
  std::vector<Question> questions;
};

const char* AnswerTypeName(Answer::AnswerType type);
