#pragma once
// LevelData: one entry of the level list, a settings asset.

#include <cstdint>

#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/reflect/asset.h"

class LevelData : public engine::Asset {
 public:
  std::int32_t levelID = 0;  // the designer's id; logged and used by the test override
  // The level's template: a detached tree whose root carries a Level.
  engine::Ref<engine::GameObject> level;
};
