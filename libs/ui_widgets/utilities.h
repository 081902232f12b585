#pragma once
// Utilities: helpers shared by the widgets.
//
// DOColorAlpha tweens the alpha of an image's colour from its value at the
// tween's first update to `alpha` over `duration` seconds; each step writes
// only the alpha, so red, green and blue stay free for other tweens. The
// image is the tween's target (see platform/ui/ui_tweens.h).
//
// DrawCircleGizmo draws a circle of `segmentCount` line segments around
// `center` with `radius`, in the plane spanned by `forward` and `right`
// (world units). There is no editor: the segments go to the line sink set
// with SetGizmoLineSink (a debug overlay, a test), and nowhere without one.

#include <functional>

#include "platform/core/math.h"
#include "platform/tween/tween.h"

namespace engine {
class UIImage;
}

namespace Quorvel::UI::Widgets {

class Utilities {
 public:
  using LineSink = std::function<void(engine::Vector3 from, engine::Vector3 to)>;

  static engine::Tween DOColorAlpha(engine::UIImage& image, float alpha, float duration);

  static void DrawCircleGizmo(engine::Vector3 center, float radius, engine::Vector3 forward, engine::Vector3 right,
                              int segmentCount);
  // Replaces the sink of the gizmo lines (nullptr: none).
  static void SetGizmoLineSink(LineSink sink);
};

}  // namespace Quorvel::UI::Widgets
