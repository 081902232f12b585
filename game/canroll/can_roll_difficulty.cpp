/*
 * Turns a level's difficulty fields into usable bar settings. ApplyTo and Wins both go through
 * AreaWidth and AreaCentre, so out-of-range values are corrected alike in both, while the fields
 * themselves stay as the level set them.
 */
#include "game/canroll/can_roll_difficulty.h"

#include <algorithm>

#include "game/canroll/accuracy_edited.h"
#include "game/canroll/hand_controller.h"
#include "game/core/level.h"
#include "platform/core/game_object.h"
#include "platform/reflect/type_builder.h"

float CanRollDifficulty::AreaWidth() const { return std::clamp(winAreaWidth, 0.0f, 1.0f); }

float CanRollDifficulty::AreaCentre() const {
  const float half = AreaWidth() * 0.5f;
  // Width 0.125 allows centres from 0.0625 to 0.9375, so 0.02 becomes 0.0625. At width 1 both
  // limits meet at 0.5.
  return std::clamp(winAreaCentre, half, 1.0f - half);
}

bool CanRollDifficulty::Wins(float factor) const {
  return AccuracyEdited::Score(factor, AreaCentre(), AreaWidth(), 1.0f) == 1.0f;
}

void CanRollDifficulty::ApplyTo(AccuracyEdited& bar) const {
  bar.pinLoopDuration = std::max(pinLoopDuration, kMinLoopDuration);
  bar.correctAreaWidth = AreaWidth();
  bar.correctAreaPosition = AreaCentre();
  bar.correctAreaSolidifyFactor = 1.0f;
  bar.autoRandomPosition = randomAreaPosition;
}

const CanRollDifficulty* CanRollDifficulty::Of(const Level& level) {
  if (const HandController* hand = HandController::FromLevel(level))
    if (const auto* onHand = hand->GetComponent<CanRollDifficulty>()) return onHand;
  return level.GetComponent<CanRollDifficulty>();
}

const CanRollDifficulty& CanRollDifficulty::Defaults() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const CanRollDifficulty defaults;
  return defaults;
}

QUORVEL_TYPE(CanRollDifficulty, "CanRollDifficulty") {
  QUORVEL_FIELDS(type, pinLoopDuration, winAreaWidth, winAreaCentre, randomAreaPosition);
  type.UnitOf("pinLoopDuration", "s").UnitOf("winAreaWidth", "0..1").UnitOf("winAreaCentre", "0..1");
}
