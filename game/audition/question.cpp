/*
 * Registers the question node's fields for reflection under their own names.
 */
#include "game/audition/question.h"

#include "platform/reflect/type_builder.h"

QUORVEL_TYPE(Question, "Question") {
  QUORVEL_FIELDS(type, ID, question, questionEvent, answerLeft, answerRight);
  type.UnitOf("ID", "id");
}
