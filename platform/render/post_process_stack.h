#pragma once
// Render-internal: draws the post-processing of one camera. After the
// camera's scene is drawn, its view (colour and depth) is copied into the
// stack's own colour + depth target; the enabled effects then draw from one
// image into the next, ping-pong between two colour targets, and the last
// image is copied back over the camera's view in the scene target, before
// anything later (UI, debug lines) draws. The targets are made once per
// view size and kept; a camera whose effects are all off costs no GL call.
//
// Motion blur: while it is on for a camera, the opaque objects are drawn
// once more into a motion-vector target with this frame's and last
// frame's model matrices; the last ones are kept per object (by id) for
// one frame only, by the layer. Part of the render system.

#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace engine {

class Mesh;
class PostProcessLayer;
struct CameraView;

class PostProcessStack {
 public:
  struct MovingObject {
    ObjectId id;
    Mesh* mesh;
    Matrix4 objectToWorld;
  };

  PostProcessStack() = default;
  ~PostProcessStack();
  PostProcessStack(const PostProcessStack&) = delete;

  // Blends the layer's volumes and picks the effects to draw this frame;
  // false when there is none (then nothing else needs doing).
  bool Prepare(PostProcessLayer& layer, const CameraView& view, int width, int height);
  // True when the prepared effects need the camera's moving objects.
  bool needsObjectMotion() const { return _motion; }
  // Draws the prepared effects over the rectangle x, y, width, height of
  // `sceneFbo`, which holds the camera's view. `objects`: the opaque
  // objects drawn, when needsObjectMotion().
  // Returns the number of effects drawn.
  int Render(PostProcessLayer& layer, const CameraView& view, unsigned int sceneFbo, int x, int y, int width,
             int height, const std::vector<MovingObject>& objects);


 private:
  struct Target {
    unsigned int fbo = 0, color = 0, depth = 0;
  };
  bool PrepareTargets(int width, int height);
  void Release();
  void DrawMotionVectors(PostProcessLayer& layer, const CameraView& view, const Matrix4& previousViewProjection,
                         const std::vector<MovingObject>& objects);

  std::uint32_t _generation = 0;
  int _width = 0, _height = 0;
  Target _scene, _ping, _pong, _motionTarget;
  unsigned int _emptyVao = 0;
  std::vector<int> _active;  // indices into the layer's effects, drawing order
  bool _motion = false;
};

}  // namespace engine
