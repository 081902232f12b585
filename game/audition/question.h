#pragma once
// Question: one node of an audition's question graph, with its left and
// right answer.

#include <cstdint>
#include <string>

#include "game/audition/answer.h"
#include "game/audition/question_event.h"

struct Question {
  std::int32_t ID = 0;       // target of nextQuestionID; should be unique, the first match wins
  std::string question;      // the text shown above the answers
  QuestionEvent questionEvent;
  Answer answerLeft;
  Answer answerRight;
};
