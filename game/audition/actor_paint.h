#pragma once
// ActorPaint: marks a part of an actor figure template (assets/actors/)
// whose colour comes from the actor: when ActorRig builds the figure, the
// part's renderer gets its own material in the ActorRig colour of `role`
// times `shade` (each channel capped at 1). Parts without it keep the
// colour written in the template (eyes, cheeks, shoes).

#include <cstdint>

#include "platform/core/component.h"

class ActorPaint : public engine::Component {
 public:
  enum class Role : std::int32_t { Outfit, Skin, Hat };

  Role role = Role::Outfit;  // which ActorRig colour, default Outfit
  float shade = 1;           // factor on that colour, default 1
};
