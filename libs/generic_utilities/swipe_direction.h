#pragma once
// SwipeDirection: the direction of a quick drag recognised at release, and
// the rule that turns a drag's mean velocity into one.

#include <cstdint>

#include "platform/core/math.h"

namespace Quorvel::Utility::GenericUtilities {

enum class SwipeDirection : std::int32_t { None = 0, Left = 1, Right = 2, Up = 3, Down = 4 };

// The swipe of a release whose drag moved at `velocity` on average (any
// unit per second, the same as `threshold`). Only a velocity strictly
// longer than `threshold` is a swipe; then the dominant axis decides, and
// a diagonal with |x| = |y| counts as vertical. A non-finite velocity is no
// swipe.
SwipeDirection SwipeFromVelocity(engine::Vector2 velocity, float threshold);

}  // namespace Quorvel::Utility::GenericUtilities
