#pragma once
// Analytic two-bone IK: turns the upper and lower bones of a limb (thigh
// and calf, upper arm and forearm) so that the end joint (foot, hand)
// reaches a target point, with the middle joint (knee, elbow) bending
// towards a hint direction.
//
// The solve keeps the bone lengths as the current pose gives them. A target
// beyond reach leaves the limb straight, pointing at the target; one
// closer than the bones allow folds the limb as far as it goes. Only world
// rotations of `upper` and `lower` change; `end` follows as their child.

#include "platform/core/math.h"

namespace engine {

class Transform;

// Shortest rotation turning direction `from` into direction `to` (neither
// needs to be normalised; a zero vector gives the identity).
Quaternion FromToRotation(Vector3 from, Vector3 to);

// `bendDirection`: world direction, from the upper joint, towards which the
// middle joint should point; only its part across the upper-to-target line
// counts. When that part is nil, the current bend of the limb is kept.
// Returns false (and changes nothing) for a degenerate limb: a bone of zero
// length or a target at the upper joint.
bool SolveTwoBone(Transform& upper, Transform& lower, const Transform& end, Vector3 target, Vector3 bendDirection);

}  // namespace engine
