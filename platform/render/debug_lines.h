#pragma once
// DebugLines: lines for debugging, drawn over the scene. Code anywhere may
// queue lines, rays and wire shapes at any time; they are drawn in the
// Render phase (RenderSystem::kDebugLinesOrder: after the cameras, the
// post-processing and the screen-space UI, so that the debug panel's
// backdrop does not veil them), as the main camera sees them (the first
// enabled camera when none is tagged MainCamera), with no depth test,
// alpha-blended, `lineWidth` pixels wide.
//
// When a line shows: in every Render phase from the first one after it was
// queued up to and including the first one at which `duration` seconds of
// real (unscaled) time have passed since it was queued. A line of duration
// 0 (the default) is thus drawn exactly once, in the frame it was queued
// (queued after that frame's Render phase or between frames: the next
// frame). Lines are dropped on that schedule whether they were drawn or not.
//
// Lines are drawn only while the debug panel is open (DebugPanel) or
// `alwaysShown` is set, and only with a GL context and a RenderSystem; the
// queue keeps its schedule either way, so a line with a duration that was
// queued while the panel was closed appears when it opens.
//
// At most kMaxLines lines wait at once; further ones are dropped with one
// warning line until the queue has room again. The queue and the vertex
// buffer keep their capacity, so steady use allocates nothing per frame.
// Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/render/bounds.h"

namespace engine {

class Shader;

class DebugLines : public WorldService {
 public:
  static constexpr std::size_t kMaxLines = 1u << 16;

  struct Line {
    Vector3 start{0}, end{0};  // world space, metres
    Color color;
    double expiresAt = 0;  // unscaled time, seconds
  };

  explicit DebugLines(World& world);
  ~DebugLines() override;
  DebugLines(const DebugLines&) = delete;

  // The current world's lines, made on first use.
  static DebugLines& Current();

  // Draw even while the debug panel is closed (tests, samples). Default false.
  bool alwaysShown = false;
  // Width of every line on screen, pixels. Default 2.
  float lineWidth = 2.0f;

  bool isShown() const;

  // `duration`: seconds of real time; 0 or less (or NaN): one frame.
  void DrawLine(Vector3 start, Vector3 end, Color color = Color{}, float duration = 0);
  // From `start` to `start + direction` (the direction's length is the ray's).
  void DrawRay(Vector3 start, Vector3 direction, Color color = Color{}, float duration = 0);
  // The 12 edges of the box.
  void DrawWireBox(const Bounds& box, Color color = Color{}, float duration = 0);
  // A closed polygon of `segments` equal sides (nothing for fewer than 1)
  // through the circle of `radius` around `center` in the plane whose normal
  // is `normal` (nothing for a zero normal). The first corner lies along
  // normalize(cross(normal, up)), or cross(normal, right) when the normal is
  // within about 8 degrees of up or down.
  void DrawWireCircle(Vector3 center, Vector3 normal, float radius, Color color = Color{}, float duration = 0,
                      int segments = 16);

  // The lines waiting, in the order queued.
  const std::vector<Line>& lines() const { return _lines; }
  void Clear() { _lines.clear(); }
  // Lines drawn in the last Render phase (0 when hidden or not drawn).
  int lastDrawnCount() const { return _lastDrawn; }

 private:
  struct Gpu;
  void Render();
  bool Draw();

  World& _world;
  int _hook = -1;
  std::vector<Line> _lines;
  bool _warnedFull = false;
  int _lastDrawn = 0;
  std::shared_ptr<Shader> _shader;
  std::unique_ptr<Gpu> _gpu;
};

}  // namespace engine
