/*
 * Registers the level entry's id and template with the reflection system.
 */
#include "game/core/level_data.h"

#include "platform/reflect/type_builder.h"

QUORVEL_TYPE(LevelData, "LevelData") {
  QUORVEL_FIELDS(type, levelID, level);
  type.UnitOf("levelID", "id");
}
