/*
 * Registers both parts of a question's start event for reflection.
 */
#include "game/audition/question_event.h"

#include "platform/reflect/type_builder.h"

QUORVEL_TYPE(QuestionEvent, "QuestionEvent") { QUORVEL_FIELDS(type, delayedCalls, onQuestionStartedEvent); }
