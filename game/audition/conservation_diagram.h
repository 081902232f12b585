#pragma once
// The question graph of an audition, plain data edited inline in the level
// template: questions with a left and a right answer, the stage effects
// (designer events) each one starts, and the opening hook of the level.
// Conversation plays it.

#include <vector>

#include "game/audition/question.h"
#include "platform/reflect/designer_event.h"

struct ConservationDiagram {
  engine::DesignerEvent levelAction;  // invoked once, on the level's first frame
  // The first entry is the opening question and the fallback for an ID that
  // matches no question.
  std::vector<Question> questions;
};
