#pragma once
// DelayedCall: one stage effect of an audition's question graph, started
// after a delay measured from the moment that scheduled it (a choice, or a
// question becoming current).

#include "platform/reflect/designer_event.h"

struct DelayedCall {
  float delay = 0.0f;            // seconds of real time, >= 0, default 0
  engine::DesignerEvent action;  // skipped when unset
};
