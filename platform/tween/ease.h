#pragma once
// Easing functions: they map a tween's linear progress p in [0, 1] to eased
// progress. Every standard ease starts at 0 and ends at 1; In variants start
// slow, Out variants end slow, InOut variants do both, symmetric about 0.5.
//
// The project-wide default is Ease::OutQuad (kDefaultEase): every tween that
// sets no ease of its own uses it. Sequences are the exception: a sequence's
// own ease defaults to Linear, so the times written in a timeline are the
// times at which its steps play.

#include <cmath>
#include <cstdint>

namespace engine {

enum class Ease : std::uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InCirc,
  OutCirc,
  InOutCirc,
  // Eased progress from a function or curve set on the tween
  // (TweenHandle::SetEase with a function, or with an AnimationCurve).
  Curve,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress of `p` (clamped to [0, 1]). Ease::Curve has no closed
// form and reads as Linear here; tweens evaluate their curve themselves.
// Inline: the tween update calls it for every tween every frame.
inline float Evaluate(Ease ease, float p) {
  constexpr float kPi = 3.14159265358979323846f;
  if (!(p > 0)) return 0;  // also NaN
  if (p >= 1) return 1;
  switch (ease) {
    case Ease::Linear:
    case Ease::Curve: return p;
    case Ease::InSine: return 1 - std::cos(p * kPi * 0.5f);
    case Ease::OutSine: return std::sin(p * kPi * 0.5f);
    case Ease::InOutSine: return -(std::cos(kPi * p) - 1) * 0.5f;
    case Ease::InQuad: return p * p;
    case Ease::OutQuad: return 1 - (1 - p) * (1 - p);
    case Ease::InOutQuad: {
      if (p < 0.5f) return 2 * p * p;
      float q = -2 * p + 2;
      return 1 - q * q * 0.5f;
    }
    case Ease::InCubic: return p * p * p;
    case Ease::OutCubic: {
      float q = 1 - p;
      return 1 - q * q * q;
    }
    case Ease::InOutCubic: {
      if (p < 0.5f) return 4 * p * p * p;
      float q = -2 * p + 2;
      return 1 - q * q * q * 0.5f;
    }
    case Ease::InCirc: return 1 - std::sqrt(1 - p * p);
    case Ease::OutCirc: return std::sqrt(1 - (p - 1) * (p - 1));
    case Ease::InOutCirc: {
      if (p < 0.5f) return (1 - std::sqrt(1 - 4 * p * p)) * 0.5f;
      float q = -2 * p + 2;
      return (std::sqrt(1 - q * q) + 1) * 0.5f;
    }
  }
  return p;
}

// The ease's name as written in data files ("Linear", "InOutQuad", ...).
const char* EaseName(Ease ease);
// Parses a name written by EaseName. False when the name is unknown.
bool ParseEase(const char* name, Ease& out);

}  // namespace engine
