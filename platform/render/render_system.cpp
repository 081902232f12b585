// The render system's frame: targets, cameras in depth order, each with its
// shadow pass, clear, opaque items, camera hooks and transparent items, then
// the resolve into the frame image.
#include "platform/render/render_system.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/frame_targets.h"
#include "platform/render/gl_state.h"
#include "platform/render/graphics_device.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/post_process_layer.h"
#include "platform/render/post_process_volume.h"
#include "platform/render/quality_settings.h"
#include "platform/render/uniform_upload.h"

namespace engine {

CameraView CameraView::Of(const Camera& camera) {
  CameraView v;
  v.camera = &camera;
  v.view = camera.worldToCameraMatrix();
  v.projection = camera.projectionMatrix();
  v.viewProjection = v.projection * v.view;
  v.position = camera.transform().position();
  v.pixelRect = camera.pixelRect();
  return v;
}

// Maps pixels to clip space with the origin at the bottom left: for 1920 by 1080, the point (960,
// 540) lands at (0, 0). With no view transform, the projection alone is the view-projection.
CameraView CameraView::ScreenSpace(int width, int height) {
  CameraView v;
  v.projection = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
  v.viewProjection = v.projection;
  v.pixelRect = Rect{0, 0, static_cast<float>(width), static_cast<float>(height)};
  return v;
}

// Both callbacks capture this, so the destructor has to remove them from the world, which must
// outlive the system.
RenderSystem::RenderSystem(World& world) : _world(world), _shadowPass(std::make_unique<ShadowPass>()) {
  _hooks.push_back(world.AddHook(frame_slot::kRenderScene, [this] { RenderScene(); }));
  _hooks.push_back(world.AddHook(frame_slot::kRenderResolve, [this] { Resolve(); }));
  _items.reserve(256);
}

RenderSystem::~RenderSystem() {
  for (int id : _hooks) _world.RemoveHook(id);
  // Components may outlive the system, so their back pointers are cleared and none keeps pointing
  // at it.
  for (Camera* c : _cameras) c->_system = nullptr;
  for (Light* l : _lights) l->_system = nullptr;
  for (MeshRenderer* r : _renderers) {
    r->_system = nullptr;
    r->_slot = -1;
  }
  for (PostProcessVolume* v : _volumes) v->_system = nullptr;
  for (PostProcessLayer* l : _layers) l->_system = nullptr;
}

// --- Frame targets ------------------------------------------------------------

bool RenderSystem::PrepareTargets(int width, int height) {
  // The driver's limit caps the setting: 8 asked with a limit of 4 gives 4. A result below 2 means
  // no multisampling and is stored as 0, so that Matches compares like with like.
  int samples = std::min(QualitySettings::antiAliasing(), GraphicsDevice::maxSamples());
  if (samples < 2) samples = 0;
  if (_targets && _targets->Matches(width, height, samples)) return true;
  // The old targets are released before new ones are made, so the two sets do not take up memory
  // together. _hasFrame must drop with them, because the frame getters use _targets whenever it is
  // set. If Make fails, _targets stays null and the next frame tries again.
  _targets.reset();
  _hasFrame = false;
  _targets = FrameTargets::Make(width, height, samples);
  return _targets != nullptr;
}

// On false the current framebuffer and viewport are left as they were.
bool RenderSystem::BindFrameTarget() {
  if (!renderingEnabled || !GraphicsDevice::IsAvailable() || !_targets || !_targets->isLive()) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, _targets->sceneFbo());
  glViewport(0, 0, _targets->width, _targets->height);
  return true;
}

// These four give 0 until the first Resolve, and again after the targets are remade until the next
// one.
unsigned int RenderSystem::frameTexture() const { return _hasFrame ? _targets->resolveColor : 0; }
unsigned int RenderSystem::frameFramebuffer() const { return _hasFrame ? _targets->resolveFbo : 0; }
int RenderSystem::frameWidth() const { return _hasFrame ? _targets->width : 0; }
int RenderSystem::frameHeight() const { return _hasFrame ? _targets->height : 0; }

Image RenderSystem::ReadFrame() const {
  if (!_hasFrame || !_targets->isLive()) return Image{};
  return _targets->Read();
}

// --- Frame --------------------------------------------------------------------

void RenderSystem::RenderScene() {
  _stats = {};
  // Cleared before any early return, so Resolve skips a frame that was not drawn and the last
  // resolved image stays available.
  _drewThisFrame = false;
  if (!renderingEnabled || !GraphicsDevice::IsAvailable()) return;
  const int width = Screen::width(), height = Screen::height();
  if (width <= 0 || height <= 0 || !PrepareTargets(width, height)) return;
  gl::ResetState();
  glBindFramebuffer(GL_FRAMEBUFFER, _targets->sceneFbo());
  glViewport(0, 0, width, height);
  // glClear obeys the scissor, colour mask, depth mask and stencil write mask, so all of them have
  // to be open first. A RenderState with stencil off leaves the stencil masks alone, which is why
  // the write mask is set separately.
  gl::Apply(RenderState{});
  gl::SetStencilWriteMask(0xFF);
  glClearColor(0, 0, 0, 1);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  // By depth, ties in enable order; an insertion sort allocates nothing.
  _sortedCameras.assign(_cameras.begin(), _cameras.end());
  // The strict comparison leaves equal depths in place: depths 0, -1, 0 become -1, 0, 0 with the
  // two zeros in their old order.
  for (std::size_t i = 1; i < _sortedCameras.size(); ++i)
    for (std::size_t j = i; j > 0 && _sortedCameras[j]->depth < _sortedCameras[j - 1]->depth; --j)
      std::swap(_sortedCameras[j], _sortedCameras[j - 1]);
  for (Camera* camera : _sortedCameras)
    if (camera->isActiveAndEnabled()) RenderCamera(*camera);
  // Cameras leave their own rectangle, and possibly another framebuffer, bound; drawing between
  // here and Resolve starts from the whole scene target.
  glBindFramebuffer(GL_FRAMEBUFFER, _targets->sceneFbo());
  glViewport(0, 0, width, height);
  _drewThisFrame = true;
}

// Needs a RenderScene that ran to its end this frame. Setting _hasFrame is what makes the image
// visible to frameTexture and ReadFrame.
void RenderSystem::Resolve() {
  if (!_drewThisFrame || !GraphicsDevice::IsAvailable() || !_targets || !_targets->isLive()) return;
  _targets->Resolve();
  _hasFrame = true;
  ThrottleFrames();
}

void RenderSystem::ThrottleFrames() {
  // A window's buffer swap waits for the GL as a display needs; with
  // nothing presented, each frame waits here until the GL has drawn it.
  if (!Application::isHeadless()) return;
  GraphicsDevice::Finish();
}

// The result points at settings and _shadow instead of copying them, so it shows the state
// RenderShadows left for the current camera.
SceneLighting RenderSystem::Lighting() const { return SceneLighting{mainLight(), &settings, &_shadow}; }

// Relies on Collect having run for this camera, since without visible receivers the shadow pass is
// skipped. The flag is cleared first so that a previous camera's shadows are not reused.
void RenderSystem::RenderShadows(const Camera& camera) {
  _shadow.on = false;
  Light* light = mainLight();
  const ShadowQuality quality = QualitySettings::shadows();
  if (light && light->isActiveAndEnabled() && light->shadows != LightShadows::None &&
      quality != ShadowQuality::Disable && light->shadowStrength > 0 && QualitySettings::shadowDistance() > 0 &&
      _hasReceivers) {
    // Soft shadows need both the light and the quality setting to ask for them; HardOnly turns a
    // soft light's shadows hard.
    _shadow.soft = light->shadows == LightShadows::Soft && quality == ShadowQuality::All;
    // The range ends at the nearer of the two limits: 40 m with a far plane at 25 m gives 25. The
    // pass receives all registered renderers, not the culled items, because an object out of view
    // can still cast a shadow into it.
    _shadow.on = _shadowPass->Render(camera, *light, std::min(QualitySettings::shadowDistance(), camera.farClipPlane),
                                     _receivers, _renderers, _shadow, _stats.shadowCasters);
  }
}

void RenderSystem::RenderCamera(Camera& camera) {
  const Rect r = camera.pixelRect();
  // The origin is rounded down and the size to the nearest pixel, so x 10.7 with width 99.6
  // becomes 10 and 100. A rectangle under one pixel either way is skipped and not counted as a
  // camera.
  const int x = static_cast<int>(std::floor(r.x)), y = static_cast<int>(std::floor(r.y));
  const int w = static_cast<int>(std::lround(r.width)), h = static_cast<int>(std::lround(r.height));
  if (w < 1 || h < 1) return;
  const CameraView view = CameraView::Of(camera);
  ++_stats.cameras;

  Collect(camera, view);
  RenderShadows(camera);

  // The shadow pass may have changed the target and viewport, so both are set again here.
  glBindFramebuffer(GL_FRAMEBUFFER, _targets->sceneFbo());
  glViewport(x, y, w, h);
  // The viewport does not limit glClear. The scissor keeps this camera's clear inside its own
  // rectangle, so it does not wipe what other cameras drew.
  gl::SetScissor({true, x, y, w, h});
  gl::SetDepth(true, true);
  gl::SetColorMask({});
  gl::SetStencilWriteMask(0xFF);
  switch (camera.clearFlags) {
    case CameraClearFlags::SolidColor: {
      const Color& c = camera.backgroundColor;
      glClearColor(c.r, c.g, c.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      break;
    }
    case CameraClearFlags::Gradient:
      DrawBackground(camera);
      // DrawBackground turns depth writing off, and glClear would then leave the depth buffer
      // untouched.
      gl::SetDepth(true, true);
      glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      break;
    case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
  }
  gl::SetScissor({});

  _binder.NewPass();
  // Opaque draws grouped by shader, material and mesh, transparent ones far
  // to near; ties keep the collection order, so the order (and the picture)
  // is the same in every build and run.
  std::sort(_items.begin(), _items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    // Transparent items blend over what is already there, so the farther one goes first: distance
    // 9 before 4. Opaque items are grouped instead to save state changes.
    if (a.queue >= kTransparentQueue) {
      if (a.distance != b.distance) return a.distance > b.distance;
    } else {
      if (a.shaderSerial != b.shaderSerial) return a.shaderSerial < b.shaderSerial;
      if (a.materialSerial != b.materialSerial) return a.materialSerial < b.materialSerial;
      if (a.meshSerial != b.meshSerial) return a.meshSerial < b.meshSerial;
    }
    // The order value is unique within the list, so no two items compare equal; std::sort alone
    // does not keep ties in place.
    return a.order < b.order;
  });
  // The queue is the first sort key, so everything before this point is opaque. With no
  // transparent items, split equals the item count and the second DrawItems call does nothing.
  auto firstTransparent = std::find_if(_items.begin(), _items.end(),
                                       [](const DrawItem& i) { return i.queue >= kTransparentQueue; });
  const std::size_t split = static_cast<std::size_t>(firstTransparent - _items.begin());
  DrawItems(view, 0, split);
  if (!_cameraHooks.empty()) {
    RunCameraHooks(view);
    // Hooks may have changed GL state, target or viewport, so everything the transparent items
    // depend on is set up again.
    gl::ResetState();
    glBindFramebuffer(GL_FRAMEBUFFER, _targets->sceneFbo());
    glViewport(x, y, w, h);
    _binder.NewPass();
  }
  DrawItems(view, split, _items.size());
  if (!_layers.empty()) PostProcess(camera, view, x, y, w, h, split);
}

void RenderSystem::PostProcess(const Camera& camera, const CameraView& view, int x, int y, int w, int h,
                               std::size_t opaqueEnd) {
  PostProcessLayer* layer = nullptr;
  // Only an active layer on the camera's own game object counts; if there are several, the last
  // registered is used.
  for (PostProcessLayer* l : _layers)
    if (&l->gameObject() == &camera.gameObject() && l->isActiveAndEnabled()) layer = l;
  if (!layer || !_postProcess.Prepare(*layer, view, w, h)) return;
  _movingObjects.clear();
  // Only opaque items are listed, as opaqueEnd is the split found in RenderCamera. The list is
  // filled only when an effect needs object motion.
  if (_postProcess.needsObjectMotion())
    for (std::size_t i = 0; i < opaqueEnd; ++i)
      _movingObjects.push_back({_items[i].renderer->GetInstanceId(), _items[i].mesh, _items[i].objectToWorld});
  _stats.postProcessEffects += _postProcess.Render(*layer, view, _targets->sceneFbo(), x, y, w, h, _movingObjects);
}

void RenderSystem::DrawBackground(const Camera& camera) {
  static std::shared_ptr<Shader> gradient = Shader::Find("Hidden/Quorvel/Gradient");
  Shader::Program* program = gradient ? gradient->program() : nullptr;
  if (!program) return;
  gl::UseProgram(program->id);
  gl::SetBlend(BlendMode::Opaque);
  gl::SetCull(CullMode::Off);
  gl::SetDepth(false, false);
  // The ids are looked up once and kept. Find gives null for a uniform the program lacks, and its
  // upload is skipped.
  static const int top = Shader::PropertyToID("_TopColor"), bottom = Shader::PropertyToID("_BottomColor");
  if (const Shader::Uniform* u = program->Find(top)) UploadUniform(*u, camera.backgroundColor.ToVector());
  if (const Shader::Uniform* u = program->Find(bottom)) UploadUniform(*u, camera.backgroundBottomColor.ToVector());
  // One triangle of three vertices covers the rectangle without a vertex buffer; a core profile
  // still requires a vertex array to be bound.
  gl::BindVertexArray(_targets->emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  // The program was changed without going through the binder, so what it remembers as bound no
  // longer holds.
  _binder.Forget();
}

void RenderSystem::DrawItems(const CameraView& view, std::size_t begin, std::size_t end) {
  const SceneLighting lighting = Lighting();
  for (std::size_t i = begin; i < end; ++i) {
    DrawItem& item = _items[i];
    Shader::Program* program = nullptr;
    bool own = _binder.Bind(*item.shader, view, lighting, program);
    if (!program) continue;
    const ShaderDesc& desc = item.shader->desc();
    // When Bind reports that the program is not the shader's own, the shader's state does not
    // apply either: the item is drawn opaque, back faces culled, with depth tested and written,
    // and its material is not uploaded.
    gl::SetBlend(own ? desc.blend : BlendMode::Opaque);
    gl::SetCull(own ? desc.cull : CullMode::Back);
    gl::SetDepth(own ? desc.depthTest : true, own ? desc.depthWrite : true);
    // Items are sorted by material, so neighbours often share one and NeedsMaterial saves
    // uploading it again.
    if (own && _binder.NeedsMaterial(*item.material)) _binder.ApplyMaterial(*program, *item.material);
    if (program->objectToWorld >= 0)
      glUniformMatrix4fv(program->objectToWorld, 1, GL_FALSE, glm::value_ptr(item.objectToWorld));
    if (program->normalMatrix >= 0) {
      // The inverse transpose keeps normals perpendicular to the surface under uneven scaling: a
      // scale of (2, 1, 1) multiplies a normal's x by 0.5, not 2. The shader has to normalise the
      // result.
      glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(item.objectToWorld)));
      glUniformMatrix3fv(program->normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
    }
    // Sent for every item because receiveShadows differs between renderers. The third value
    // switches shadows on, the fourth selects soft ones.
    if (own && desc.lit && program->shadowParams >= 0)
      glUniform4f(program->shadowParams, _shadow.strength, _shadow.texel,
                  _shadow.on && item.renderer->receiveShadows ? 1.0f : 0.0f, _shadow.soft ? 1.0f : 0.0f);
    if (!item.mesh->Bind()) continue;
    glDrawElements(GL_TRIANGLES, item.mesh->indexCount(), GL_UNSIGNED_INT, nullptr);
    ++_stats.drawCalls;
  }
}

// Draws one mesh at once, outside the sorted items, and returns true only when the draw was
// issued. The call is not counted in _stats.drawCalls.
bool RenderSystem::DrawMesh(Mesh& mesh, const Matrix4& objectToWorld, Material& material, const CameraView& view) {
  if (!GraphicsDevice::IsAvailable()) return false;
  _binder.Restamp();  // the view may differ from the pass being drawn
  Shader& shader = *material.shader();
  Shader::Program* program = nullptr;
  bool own = _binder.Bind(shader, view, Lighting(), program);
  if (!program) return false;
  const ShaderDesc& desc = shader.desc();
  gl::SetBlend(own ? desc.blend : BlendMode::Opaque);
  gl::SetCull(own ? desc.cull : CullMode::Back);
  gl::SetDepth(own ? desc.depthTest : true, own ? desc.depthWrite : true);
  if (own) _binder.ApplyMaterial(*program, material);
  if (program->objectToWorld >= 0)
    glUniformMatrix4fv(program->objectToWorld, 1, GL_FALSE, glm::value_ptr(objectToWorld));
  if (program->normalMatrix >= 0) {
    glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(objectToWorld)));
    glUniformMatrix3fv(program->normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
  }
  // A zero third value switches shadows off, so a mesh drawn this way receives none even under a
  // lit shader.
  if (own && desc.lit && program->shadowParams >= 0) glUniform4f(program->shadowParams, 0, 0, 0, 0);
  if (!mesh.Bind()) return false;
  glDrawElements(GL_TRIANGLES, mesh.indexCount(), GL_UNSIGNED_INT, nullptr);
  // The binder now holds this call's view, so the next bind must not take it for that of the
  // running pass.
  _binder.Restamp();
  return true;
}

}  // namespace engine
