/*
 * Makes the role names and both fields of ActorPaint known to reflection.
 */
#include "game/audition/actor_paint.h"

#include "platform/reflect/type_builder.h"

QUORVEL_ENUM(ActorPaint::Role, "ActorPaint.Role", Outfit, Skin, Hat);
QUORVEL_TYPE(ActorPaint, "ActorPaint") {
  QUORVEL_FIELDS(type, role, shade);
  type.UnitOf("shade", "x");
}
