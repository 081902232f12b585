/*
 * Registers the panel type with UIPanel as its reflected base.
 */
#include "game/ui/leg_challange_panel.h"

#include "platform/reflect/type_builder.h"

QUORVEL_TYPE(LegChallangePanel, "LegChallangePanel") { type.Base<UIPanel>(); }
