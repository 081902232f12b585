#pragma once
// The stepping character's look, applied by LegCharacter once the humanoid
// rig stands: rounded body parts in place of the rig's boxes (a soft chest
// and belly, round hips, mitten hands, chunky shoes with soles), a big round
// head with ears, a nose, cheeks and a tuft of hair, so the figure reads at
// phone size next to the audition's actors. Only visuals change: the bones,
// their names and poses stay as the rig built them.

#include "platform/anim/humanoid_rig.h"
#include "platform/core/math.h"

struct LegCharacterColors {
  engine::Color shirt, skin, trousers, shoes, hair;
};

// Restyles the rig's "Visual" children; `k` is the figure's height / 1.8 m.
void DressLegCharacter(const engine::HumanoidRig& rig, const LegCharacterColors& colors, float k);
