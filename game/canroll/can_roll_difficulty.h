#pragma once
// CanRollDifficulty: how hard a can roll level's tap is, set in the level
// file on the level's hand object (the one Level::handController names,
// beside the HandController). The can roll panel
// copies it into its accuracy bar each time the bar appears, before the
// sweep starts, so every level plays its own bar from one shared panel.
//
// The painted green band and the taps that win are one number: the bar is
// given winAreaWidth as its correct area and a solid share of 1, so a tap
// with the pin strictly inside the band scores exactly 1 (a perfect throw:
// the can rolls on to the cash) and any tap on its edge or outside scores 0
// (the can stops short), and the bar's shader paints exactly that band at
// full green with hard edges. A level without this component plays the
// defaults below.

#include "platform/core/component.h"

class AccuracyEdited;
class Level;

class CanRollDifficulty : public engine::Component {
 public:
  static constexpr float kMinLoopDuration = 0.1f;  // seconds; shorter loops are raised to this

  float pinLoopDuration = 2.0f;    // seconds, default 2: one full sweep, left end to right end and back
  float winAreaWidth = 0.125f;     // 0..1, default 0.125: width of the green band, fraction of the bar width
  float winAreaCentre = 0.5f;      // 0..1, default 0.5: centre of the band, fraction of the bar width from its
                                   // left end; kept where the whole band fits on the bar
  bool randomAreaPosition = false;  // default false: put the band at a random place each time the bar appears

  // The band centre actually used: winAreaCentre kept within
  // [width / 2, 1 - width / 2] of the clamped width.
  float AreaCentre() const;
  // The band width actually used: winAreaWidth clamped to 0..1.
  float AreaWidth() const;
  // Whether a tap with the pin at `factor` (0 left end .. 1 right end) wins,
  // by the same rule the bar scores with.
  bool Wins(float factor) const;

  // Writes the loop, the band and the random placement into `bar`, with a
  // solid share of 1. Call while the bar is disabled: enabling it pushes
  // the band to its image and starts the sweep.
  void ApplyTo(AccuracyEdited& bar) const;

  // The difficulty of `level`: the component on its hand's object, else on
  // the level's own object; nullptr when there is none (the defaults then
  // apply).
  static const CanRollDifficulty* Of(const Level& level);
  // The values a level without the component plays.
  static const CanRollDifficulty& Defaults();
};
