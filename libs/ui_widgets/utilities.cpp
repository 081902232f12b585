/*
 * Provides an image alpha tween and a debug circle drawn through a replaceable line callback. The
 * callback is shared by the whole program, and drawing does nothing until one is set.
 */
#include "libs/ui_widgets/utilities.h"

#include <cmath>
#include <utility>

#include "platform/ui/ui_image.h"
#include "platform/ui/ui_tweens.h"

using namespace engine;

namespace Quorvel::UI::Widgets {
namespace {
// A function-local static is built on first use, so static initialisers elsewhere can set the sink
// early.
Utilities::LineSink& Sink() {
  static Utilities::LineSink sink;
  return sink;
}
}  // namespace

Tween Utilities::DOColorAlpha(UIImage& image, float alpha, float duration) { return tween::Fade(image, alpha, duration); }

void Utilities::SetGizmoLineSink(LineSink sink) { Sink() = std::move(sink); }

void Utilities::DrawCircleGizmo(Vector3 center, float radius, Vector3 forward, Vector3 right, int segmentCount) {
  const LineSink& sink = Sink();
  if (!sink || segmentCount < 1) return;
  constexpr float kTwoPi = 6.28318530717958647692f;
  auto pointAt = [&](int i) {
    const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(segmentCount);
    // Both vectors lie in the circle's plane and should be perpendicular and of unit length, or
    // the shape becomes an ellipse. Four segments visit right, forward, -right, -forward and right
    // again.
    return center + (right * std::cos(a) + forward * std::sin(a)) * radius;
  };
  Vector3 previous = pointAt(0);
  for (int i = 1; i <= segmentCount; ++i) {
    const Vector3 next = pointAt(i);
    sink(previous, next);
    previous = next;
  }
}

}  // namespace Quorvel::UI::Widgets
