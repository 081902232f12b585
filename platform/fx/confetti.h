#pragma once
// Confetti: a preset that turns a particle system into colourful paper
// pieces falling from the top of the screen, tumbling and spinning as they
// go. Meant for a system with a UIParticleRenderer on a UI element that
// covers the screen (a success screen), but it works in a scene too (units
// are then metres: give the sizes).
//
// The pieces start along the top edge of the area and fall through it: a
// burst at the start of emission, then a steady rain while emitting, each
// piece fading out at the end of its life near the bottom edge.

#include <vector>

#include "platform/core/math.h"

namespace engine {

class ParticleSystem;

struct ConfettiOptions {
  // The area the confetti falls through, in the system's local units
  // (canvas units on a UI). Width or height 0: taken from the system's
  // RectTransform rectangle, or 1080 x 1920 (the reference layout, centred
  // on the object) without one.
  float width = 0;
  float height = 0;
  float pieceSize = 28.0f;   // units, edge of an average piece
  float fallSpeed = 520.0f;  // units per second, speed a piece settles at
  float rate = 70.0f;        // pieces per second while emitting
  int burst = 60;            // pieces at the start of each emission
  // Colours the pieces pick from, each equally likely. Empty: a bright
  // party palette.
  std::vector<Color> palette;
};

// Sets the system's emission, shape, motion and colours (and nothing else:
// playOnAwake, the seed and the renderer stay as they were). On a
// ParticleSystemRenderer without a material it also asks for plain square
// pieces.
void ConfigureConfetti(ParticleSystem& system, const ConfettiOptions& options = {});

// The palette used when ConfettiOptions::palette is empty.
const std::vector<Color>& DefaultConfettiPalette();

}  // namespace engine
