#include "game/audition/conservation_diagram.h"

#include "platform/reflect/type_builder.h"

QUORVEL_ENUM(Answer::AnswerType, "Answer.AnswerType", Positive, Negative, Success, Fail);

QUORVEL_TYPE(DelayedCall, "DelayedCall") { QUORVEL_FIELDS(type, delay, action); }

QUORVEL_TYPE(QuestionEvent, "QuestionEvent") { QUORVEL_FIELDS(type, delayedCalls, onQuestionStartedEvent); }

QUORVEL_TYPE(Answer, "Answer") {
  QUORVEL_FIELDS(type, answerType, answer, finishTime, nextQuestionID, delayedCalls, onSelectEvent);
}

QUORVEL_TYPE(Question, "Question") { QUORVEL_FIELDS(type, ID, question, questionEvent, answerLeft, answerRight); }

QUORVEL_TYPE(ConservationDiagram, "ConservationDiagram") { QUORVEL_FIELDS(type, levelAction, questions); }

const char* AnswerTypeName(Answer::AnswerType type) {
  switch (type) {
    case Answer::AnswerType::Positive: return "Positive";
    case Answer::AnswerType::Negative: return "Negative";
    case Answer::AnswerType::Success: return "Success";
    case Answer::AnswerType::Fail: return "Fail";
  }
  return "Positive";
}
