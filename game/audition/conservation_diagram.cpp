/*
 * Exposes the question graph's opening event and questions to level templates.
 */
#include "game/audition/conservation_diagram.h"

#include "platform/reflect/type_builder.h"

QUORVEL_TYPE(ConservationDiagram, "ConservationDiagram") { QUORVEL_FIELDS(type, levelAction, questions); }
