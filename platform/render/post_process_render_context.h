#pragma once
// PostProcessRenderContext: what an effect renderer gets for one camera and
// frame: the image to read (`source`, colour of the camera's view), the one
// to write (`destination`, same size), the camera's depth and matrices, and
// its property sheets. Renderers draw with BlitFullscreenTriangle; after
// each effect the stack swaps source and destination, so an effect that
// draws nothing must not be reported as drawn (see IsEnabledAndSupported).
// Valid only during Render.

#include "platform/core/math.h"
#include "platform/render/property_sheet.h"

namespace engine {

class Camera;
class PostProcessResources;

struct PostProcessRenderContext {
  const Camera* camera = nullptr;
  int width = 0, height = 0;  // pixels of the camera's view
  PostProcessTarget source, destination;
  // Depth of the scene (a sampler2D of window depth 0..1), with the
  // camera's matrices (OpenGL convention) and last frame's view-projection
  // (the current one on the camera's first frame).
  PostProcessTarget depth;
  Matrix4 view{1}, projection{1}, viewProjection{1}, previousViewProjection{1};
  float nearClip = 0.3f, farClip = 1000.0f;  // metres
  // Screen-space motion of each pixel since the last frame (RG: pixels
  // per frame, A: 1 where an object was drawn); only for motion blur.
  PostProcessTarget motionVectors;
  PropertySheetFactory* propertySheets = nullptr;
  const PostProcessResources* resources = nullptr;  // shaders of the built-in effects

  // Draws `from` into `to` with pass `pass` of `sheet`'s shader on a
  // full-screen triangle; the shader reads `from` as _MainTex (with
  // _MainTex_TexelSize = 1/width, 1/height, width, height) and, when it
  // declares them, the depth as _CameraDepthTexture and the motion vectors
  // as _CameraMotionVectorsTexture. `clear` clears `to` to transparent black
  // first. Blending is off, depth untouched.
  void BlitFullscreenTriangle(const PostProcessTarget& from, const PostProcessTarget& to, PropertySheet& sheet,
                              int pass, bool clear = false) const;

  unsigned int emptyVertexArray = 0;  // set by the stack
};

}  // namespace engine
