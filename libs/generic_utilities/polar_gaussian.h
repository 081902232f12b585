#pragma once
// PolarGaussian: one normally distributed number by the polar method, from
// a source of uniform numbers in [0, 1] (the engine's random stream in
// QuorvelHelpers::Random; a fixed sequence in tests). Pairs u = 2 r1 - 1,
// v = 2 r2 - 1 are drawn until s = u^2 + v^2 lies in (0, 1); the result is
// u * sqrt(-2 ln s / s) * sigma + mean (v is discarded). s = 0 (both draws
// exactly 0.5) is drawn again: it would give 0 / 0.

#include <cmath>

namespace Quorvel::Utility::GenericUtilities {

template <class Uniform01>
float PolarGaussian(float mean, float sigma, Uniform01&& uniform01) {
  float u, s;
  do {
    u = 2.0f * uniform01() - 1.0f;
    const float v = 2.0f * uniform01() - 1.0f;
    s = u * u + v * v;
  } while (s >= 1.0f || s == 0.0f);
  return u * std::sqrt(-2.0f * std::log(s) / s) * sigma + mean;
}

}  // namespace Quorvel::Utility::GenericUtilities
