#pragma once
// RenderSettings: the lighting environment of a world: hemisphere ambient
// light that fills the shadows. Colours are display (sRGB) colours.

#include "platform/core/math.h"

namespace engine {

struct RenderSettings {
  Color ambientSkyColor{0.66f, 0.72f, 0.82f, 1.0f};      // from above
  Color ambientEquatorColor{0.62f, 0.62f, 0.64f, 1.0f};  // from the horizon
  Color ambientGroundColor{0.50f, 0.46f, 0.44f, 1.0f};   // from below
  float ambientIntensity = 1.0f;                         // multiplier of the three colours
};

}  // namespace engine
