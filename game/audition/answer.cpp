/*
 * Registers the answer data and its enum with the reflection layer and turns an answer type into
 * its name for text output.
 */
#include "game/audition/answer.h"

#include "platform/reflect/type_builder.h"

QUORVEL_ENUM(Answer::AnswerType, "Answer.AnswerType", Positive, Negative, Success, Fail);

QUORVEL_TYPE(Answer, "Answer") {
  QUORVEL_FIELDS(type, answerType, answer, finishTime, nextQuestionID, delayedCalls, onSelectEvent);
  type.UnitOf("finishTime", "s (real time)");
  type.UnitOf("nextQuestionID", "id");
}

const char* AnswerTypeName(Answer::AnswerType type) {
  switch (type) {
    case Answer::AnswerType::Positive: return "Positive";
    case Answer::AnswerType::Negative: return "Negative";
    case Answer::AnswerType::Success: return "Success";
    case Answer::AnswerType::Fail: return "Fail";
  }
  // Reached only by a value outside the four enumerators, such as 7 cast to the type.
  return "Positive";
}
