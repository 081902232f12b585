#pragma once
// CanRollScenery: the surroundings of a can roll lane, built from
// primitives when the object wakes: a floor under everything, props along
// both sides of the lane, a backdrop beyond its far end and lamps with
// pools of light. The lane itself (its collider, rails and rewards) is the
// level's own; the scenery has no colliders and casts no shadows on it
// except where noted, so it never changes how the can rolls.
//
// The object's origin is the floor under the thrower; the lane runs along
// +z from laneStart to laneEnd, laneHalfWidth to each side. Themes:
//   Park    grass, trees, bushes and park lamps, a hedge at the end
//   Diner   a chequered floor, a wall of windows, stools, hanging lamps
//   Alley   a dark floor with neon strips, arcade cabinets, bowling pins on
//           a deck beyond the lane's end, as high as its end board
//   Beach   sand, the sea on one side, palms and parasols
// Built once (a copy whose scenery is built keeps it). Main thread only.

#include <cstdint>

#include "platform/core/component.h"

class CanRollScenery : public engine::Component {
 public:
  enum class Theme : std::int32_t { Park, Diner, Alley, Beach };

  Theme theme = Theme::Park;
  float laneStart = -3.0f;     // metres (z) where the scenery begins, behind the thrower, default -3
  float laneEnd = 13.0f;       // metres (z) of the lane's far end, default 13; the backdrop stands beyond it
  float laneHalfWidth = 2.2f;  // metres from the lane's centre to its side, default 2.2; props stand outside

  void Awake() override;

 private:
  void Build();
};
