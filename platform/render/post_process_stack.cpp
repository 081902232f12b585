/*
 * Runs one camera's effects in two steps: Prepare blends the layer's settings and records what to
 * draw, then Render copies the view in, chains the effects and copies the result back. Render
 * relies on the _active indices and the _motion flag from Prepare, so both calls need the same
 * layer, with its effect list unchanged in between. The GL objects belong to one device generation
 * and one size, and PrepareTargets rebuilds them when either differs. Motion history lives in the
 * layer: Prepare clears it while motion blur is off, and Render refreshes it after drawing.
 */
#include "platform/render/post_process_stack.h"

#include <epoxy/gl.h>

#include <memory>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/log.h"
#include "platform/render/builtin_post_effects.h"
#include "platform/render/camera.h"
#include "platform/render/gl_state.h"
#include "platform/render/graphics_device.h"
#include "platform/render/mesh.h"
#include "platform/render/post_process_layer.h"
#include "platform/render/render_system.h"

namespace engine {
namespace {

GLuint MakeColorTexture(int width, int height, GLenum format, GLenum type) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  gl::BindTexture2D(0, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0,
               format == GL_RG16F ? GL_RG : (format == GL_DEPTH24_STENCIL8 ? GL_DEPTH_STENCIL : GL_RGBA), type,
               nullptr);
  // Averaging two depths or motions across an edge gives a value that belongs to neither surface,
  // so those formats are read unfiltered. The minifying filter must be set in either case: GL's
  // default expects mipmaps, and without them the texture would be incomplete.
  const GLint filter = format == GL_RGBA8 ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  // Taps beyond the border, as in a blur, reread the edge texel instead of wrapping to the
  // opposite side.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

// Puts the index in the high half and the generation in the low half: index 3, generation 2 gives
// 0x0000000300000002. Ids that share an index but differ in generation therefore get separate
// history.
std::uint64_t Key(ObjectId id) { return (static_cast<std::uint64_t>(id.index) << 32) | id.generation; }

}  // namespace

PostProcessStack::~PostProcessStack() { Release(); }

void PostProcessStack::Release() {
  // Once the context that made them is gone, these names could denote other objects in a newer
  // one, so they are then forgotten without being deleted.
  if (GraphicsDevice::IsLive(_generation)) {
    for (Target* t : {&_scene, &_ping, &_pong, &_motionTarget}) {
      glDeleteFramebuffers(1, &t->fbo);
      gl::DeleteTexture(t->color);
      // Renderbuffers and textures have separate name spaces; deleting through the wrong call
      // could destroy an unrelated object with the same number.
      if (t == &_motionTarget) glDeleteRenderbuffers(1, &t->depth);
      else gl::DeleteTexture(t->depth);
    }
    // GL may hand this name out again, so the state cache must not go on taking it for the bound
    // one.
    gl::ForgetVertexArray(_emptyVao);
    glDeleteVertexArrays(1, &_emptyVao);
  }
  _scene = _ping = _pong = _motionTarget = Target{};
  _emptyVao = 0;
  _width = _height = 0;
}

bool PostProcessStack::PrepareTargets(int width, int height) {
  if (GraphicsDevice::IsLive(_generation) && _width == width && _height == height) return true;
  // Must run before _generation is overwritten, because Release uses the old value to decide
  // whether the old names may be deleted.
  Release();
  _generation = GraphicsDevice::generation();
  _width = width;
  _height = height;
  // A core profile context refuses to draw without a bound vertex array, even when the vertex
  // stage reads no attributes; effects receive this one through the context.
  glGenVertexArrays(1, &_emptyVao);
  bool complete = true;
  auto make = [&](Target& t, GLenum colorFormat, GLenum colorType, bool depthTexture, bool depthBuffer) {
    t.color = MakeColorTexture(width, height, colorFormat, colorType);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (depthTexture) {
      t.depth = MakeColorTexture(width, height, GL_DEPTH24_STENCIL8, GL_UNSIGNED_INT_24_8);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, t.depth, 0);
    } else if (depthBuffer) {
      glGenRenderbuffers(1, &t.depth);
      glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  };
  // Depth is a texture here because effects sample it. A depth blit requires matching formats, so
  // the framebuffer passed to Render must use the same depth format.
  make(_scene, GL_RGBA8, GL_UNSIGNED_BYTE, true, false);
  make(_ping, GL_RGBA8, GL_UNSIGNED_BYTE, false, false);
  make(_pong, GL_RGBA8, GL_UNSIGNED_BYTE, false, false);
  // Motion is signed and fractional, which the half floats can hold. Its depth is just tested
  // against while drawing, so a renderbuffer is enough.
  make(_motionTarget, GL_RG16F, GL_HALF_FLOAT, false, true);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    Debug::LogError("PostProcessLayer: cannot make " + std::to_string(width) + "x" + std::to_string(height) +
                    " post-processing targets; the camera is drawn without effects");
    // Resets the size to 0 as well, so a later call with the same size tries again instead of
    // returning early without targets.
    Release();
    return false;
  }
  return true;
}

bool PostProcessStack::Prepare(PostProcessLayer& layer, const CameraView& view, int width, int height) {
  // Comes first so that the enabled tests below read this frame's blended settings.
  layer.UpdateVolumeSystem();
  PostProcessRenderContext context;
  context.camera = view.camera;
  context.width = width;
  context.height = height;
  _active.clear();
  _motion = false;
  for (std::size_t i = 0; i < layer._effects.size(); ++i) {
    const PostProcessLayer::Effect& e = layer._effects[i];
    if (!e.blended->IsEnabledAndSupported(context)) continue;
    _active.push_back(static_cast<int>(i));
    _motion = _motion || e.info->settingsType == typeid(MotionBlur);
  }
  // Dropping the history makes the first frame after motion blur returns start with no motion,
  // rather than a long streak from an outdated matrix.
  if (!_motion) {
    layer._hasPrevious = false;
    layer._previousModels.clear();
  }
  return !_active.empty();
}

int PostProcessStack::Render(PostProcessLayer& layer, const CameraView& view, unsigned int sceneFbo, int x, int y,
                             int w, int h, const std::vector<MovingObject>& objects) {
  if (w < 1 || h < 1 || !PrepareTargets(w, h)) return 0;
  // Blits are clipped by the scissor too, so one left from the camera's drawing could cut off part
  // of the copy.
  gl::SetScissor({});
  glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _scene.fbo);
  // Moves the view to the origin at equal size: with x = 640 and w = 640, columns 640..1279 land
  // in 0..639. Depth can be blitted with GL_NEAREST but not with linear filtering.
  glBlitFramebuffer(x, y, x + w, y + h, 0, 0, w, h, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);

  PostProcessRenderContext context;
  context.camera = view.camera;
  context.width = w;
  context.height = h;
  context.depth = {_scene.fbo, _scene.depth, w, h};
  context.view = view.view;
  context.projection = view.projection;
  context.viewProjection = view.viewProjection;
  // Without history the current matrix stands in for the previous one, so a still object shows no
  // motion.
  context.previousViewProjection = layer._hasPrevious ? layer._previousViewProjection : view.viewProjection;
  if (view.camera) {
    context.nearClip = view.camera->nearClipPlane;
    context.farClip = view.camera->farClipPlane;
  }
  context.propertySheets = &layer._sheets;
  context.resources = layer.resources.Get();
  context.emptyVertexArray = _emptyVao;
  if (_motion) {
    DrawMotionVectors(layer, view, context.previousViewProjection, objects);
    context.motionVectors = {_motionTarget.fbo, _motionTarget.color, w, h};
  }

  const PostProcessTarget ping{_ping.fbo, _ping.color, w, h}, pong{_pong.fbo, _pong.color, w, h};
  PostProcessTarget source{_scene.fbo, _scene.color, w, h}, destination = ping;
  // With three effects the images go scene to ping, ping to pong, pong to ping, and `source` ends
  // as ping, the last one written.
  for (int index : _active) {
    PostProcessLayer::Effect& e = layer._effects[index];
    context.source = source;
    context.destination = destination;
    e.renderer->SetSettingsBase(*e.blended);
    e.renderer->Render(context);
    source = destination;
    destination = source.texture == ping.texture ? pong : ping;  // the scene copy keeps the depth being read
  }

  glBindFramebuffer(GL_READ_FRAMEBUFFER, source.framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneFbo);
  // Copies colour alone, so the camera's own depth remains for whatever draws next.
  glBlitFramebuffer(0, 0, w, h, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
  glViewport(x, y, w, h);
  gl::Apply(RenderState{});

  // Stored after the effects have drawn, since they needed the previous frame's value.
  if (_motion) {
    layer._previousViewProjection = view.viewProjection;
    layer._hasPrevious = true;
  }
  return static_cast<int>(_active.size());
}

void PostProcessStack::DrawMotionVectors(PostProcessLayer& layer, const CameraView& view, const Matrix4& previousViewProjection,
                                         const std::vector<MovingObject>& objects) {
  glBindFramebuffer(GL_FRAMEBUFFER, _motionTarget.fbo);
  glViewport(0, 0, _width, _height);
  RenderState state;
  state.cull = CullMode::Off;
  // glClear obeys the write masks, so the state has to be applied before clearing.
  gl::Apply(state);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  static std::shared_ptr<Shader> shader = Shader::Find("Hidden/Quorvel/PostProcess/MotionVectors");
  Shader::Program* program = shader ? shader->program() : nullptr;
  static const int previousId = Shader::PropertyToID("_PreviousMVP");
  if (program) {
    gl::UseProgram(program->id);
    if (program->matrixVP >= 0) glUniformMatrix4fv(program->matrixVP, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    if (program->screenParams >= 0)
      glUniform4f(program->screenParams, static_cast<float>(_width), static_cast<float>(_height),
                  1.0f / static_cast<float>(_width), 1.0f / static_cast<float>(_height));
    const Shader::Uniform* previous = program->Find(previousId);
    for (const MovingObject& o : objects) {
      auto it = layer._previousModels.find(Key(o.id));
      // An object without history uses its current matrix with last frame's view, so just the
      // camera's movement shows. With history, its own movement is added.
      const Matrix4 last =
          previousViewProjection * (it != layer._previousModels.end() ? it->second.objectToWorld : o.objectToWorld);
      if (program->objectToWorld >= 0)
        glUniformMatrix4fv(program->objectToWorld, 1, GL_FALSE, glm::value_ptr(o.objectToWorld));
      if (previous) glUniformMatrix4fv(previous->location, 1, GL_FALSE, glm::value_ptr(last));
      if (!o.mesh->Bind()) continue;
      glDrawElements(GL_TRIANGLES, o.mesh->indexCount(), GL_UNSIGNED_INT, nullptr);
    }
  }
  // Stamps this frame's objects, then erases entries with an older stamp: at frame 8, an entry
  // still marked 7 was not in the list. Such an object starts without history when it returns.
  // This runs even if the shader has no program, so the matrices stay current.
  const std::uint64_t frame = ++layer._motionFrame;
  for (const MovingObject& o : objects) layer._previousModels[Key(o.id)] = {o.objectToWorld, frame};
  std::erase_if(layer._previousModels, [frame](const auto& entry) { return entry.second.frame != frame; });
}

}  // namespace engine
