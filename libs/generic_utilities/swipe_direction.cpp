/*
 * Classifies a mean drag velocity by its dominant axis, after turning away non-finite and too-slow
 * input.
 */
#include "libs/generic_utilities/swipe_direction.h"

#include <cmath>

#include "platform/reflect/type_builder.h"

namespace Quorvel::Utility::GenericUtilities {

QUORVEL_ENUM(SwipeDirection, "Quorvel.Utility.GenericUtilities.SwipeDirection", None, Left, Right, Up, Down);

SwipeDirection SwipeFromVelocity(engine::Vector2 velocity, float threshold) {
  if (!std::isfinite(velocity.x) || !std::isfinite(velocity.y)) return SwipeDirection::None;
  // Negating the comparison also gives None for a NaN threshold, which a plain <= test would let
  // through.
  if (!(glm::length(velocity) > threshold)) return SwipeDirection::None;
  if (std::abs(velocity.x) > std::abs(velocity.y)) return velocity.x > 0 ? SwipeDirection::Right : SwipeDirection::Left;
  return velocity.y > 0 ? SwipeDirection::Up : SwipeDirection::Down;
}

}  // namespace Quorvel::Utility::GenericUtilities
