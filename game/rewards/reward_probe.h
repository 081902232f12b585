#pragma once
// The reward probe: how a landing (the leg challenge's foot, the rolling can)
// finds the reward it came down on. A ray from 1 m above `point` straight
// down, unlimited, against the physics layer "Reward" only; the first object
// hit must carry a Reward. Raycasts see poses as of the last physics step.

#include "platform/core/math.h"

namespace engine {
class Component;
}
class Reward;

// The reward below `point`; nullptr when the ray hits nothing. A hit object
// without a Reward also gives nullptr, with one error line naming
// `reporter` when one is given (a landing that pays nothing); queries that
// only look pass none.
Reward* FindRewardBelow(const engine::Vector3& point, const engine::Component* reporter = nullptr);
