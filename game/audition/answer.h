#pragma once
// Answer: one of a question's two answers: its label, what choosing it
// starts, and where the conversation goes next.

#include <cstdint>
#include <string>
#include <vector>

#include "game/audition/delayed_call.h"
#include "platform/reflect/designer_event.h"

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

const char* AnswerTypeName(Answer::AnswerType type);
