/*
 * Registers the bar with its library widget as the reflected base.
 */
#include "game/canroll/accuracy_edited.h"

#include "platform/reflect/type_builder.h"

QUORVEL_TYPE(AccuracyEdited, "AccuracyEdited") { type.Base<Quorvel::UI::Widgets::AccuracyMechanicWidget>(); }
