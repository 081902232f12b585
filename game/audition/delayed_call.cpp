/*
 * Registers a delayed effect's two fields and its delay unit.
 */
#include "game/audition/delayed_call.h"

#include "platform/reflect/type_builder.h"

QUORVEL_TYPE(DelayedCall, "DelayedCall") {
  QUORVEL_FIELDS(type, delay, action);
  type.UnitOf("delay", "s (real time)");
}
