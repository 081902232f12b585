#pragma once
// QuestionEvent: what happens when a question of the graph becomes current
// (never for the opening question's first display:
// ConservationDiagram::levelAction is that hook).

#include <vector>

#include "game/audition/delayed_call.h"
#include "platform/reflect/designer_event.h"

struct QuestionEvent {
  std::vector<DelayedCall> delayedCalls;         // each scheduled on its own, in list order
  engine::DesignerEvent onQuestionStartedEvent;  // at once, before the delayed calls are scheduled
};
