#include "platform/render/render_system.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/gl_state.h"
#include "platform/render/graphics_device.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/quality_settings.h"

namespace engine {

namespace {

constexpr int kShadowMapUnit = 15;  // see shader.cpp
// Casters up to this many metres beyond the shadowed area, towards the
// light, still cast into it.
constexpr float kCasterMargin = 50.0f;

// Programs remember the pass their view uniforms were set for; stamps are
// unique across every render system of the process, since programs outlive
// worlds.
std::uint64_t NextPassStamp() {
  static std::uint64_t stamp = 0;
  return ++stamp;
}

using Planes = std::array<Vector4, 6>;

Planes FrustumPlanes(const Matrix4& m) {
  auto row = [&m](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  Planes p = {row(3) + row(0), row(3) - row(0), row(3) + row(1), row(3) - row(1), row(3) + row(2), row(3) - row(2)};
  for (Vector4& plane : p) {
    float length = glm::length(Vector3(plane));
    if (length > 0) plane /= length;
  }
  return p;
}

bool Intersects(const Planes& planes, const Bounds& b) {
  for (const Vector4& p : planes) {
    Vector3 n(p);
    float r = glm::dot(b.extents, glm::abs(n));
    if (glm::dot(n, b.center) + p.w + r < 0) return false;
  }
  return true;
}

Vector3 ToLinear(Color c, float scale) {
  return Vector3(std::pow(std::max(c.r, 0.0f), 2.2f), std::pow(std::max(c.g, 0.0f), 2.2f),
                 std::pow(std::max(c.b, 0.0f), 2.2f)) *
         scale;
}

bool IsIntType(GLenum type) { return type == GL_INT || type == GL_BOOL || type == GL_UNSIGNED_INT; }

void UploadVector(const Shader::Uniform& u, const Vector4& v) {
  switch (u.glType) {
    case GL_FLOAT_VEC4: glUniform4f(u.location, v.x, v.y, v.z, v.w); break;
    case GL_FLOAT_VEC3: glUniform3f(u.location, v.x, v.y, v.z); break;
    case GL_FLOAT_VEC2: glUniform2f(u.location, v.x, v.y); break;
    case GL_FLOAT: glUniform1f(u.location, v.x); break;
    default:
      if (IsIntType(u.glType)) glUniform1i(u.location, static_cast<GLint>(std::lround(v.x)));
      break;
  }
}

}  // namespace

// The frame image: a multisampled target drawn into (when anti-aliasing is
// on) and the resolved colour texture shown and read back.
struct FrameTargets {
  std::uint32_t generation = 0;
  int width = 0, height = 0, samples = 0;
  GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
  GLuint resolveFbo = 0, resolveColor = 0, resolveDepth = 0;
  GLuint emptyVao = 0;

  GLuint drawFbo() const { return samples > 0 ? msaaFbo : resolveFbo; }

  ~FrameTargets() {
    if (!GraphicsDevice::IsLive(generation)) return;
    glDeleteFramebuffers(1, &msaaFbo);
    glDeleteRenderbuffers(1, &msaaColor);
    glDeleteRenderbuffers(1, &msaaDepth);
    glDeleteFramebuffers(1, &resolveFbo);
    gl::DeleteTexture(resolveColor);
    glDeleteRenderbuffers(1, &resolveDepth);
    glDeleteVertexArrays(1, &emptyVao);
  }
};

struct ShadowMap {
  std::uint32_t generation = 0;
  int size = 0;
  GLuint fbo = 0, depth = 0;

  ~ShadowMap() {
    if (!GraphicsDevice::IsLive(generation)) return;
    glDeleteFramebuffers(1, &fbo);
    gl::DeleteTexture(depth);
  }
};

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

CameraView CameraView::ScreenSpace(int width, int height) {
  CameraView v;
  v.projection = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
  v.viewProjection = v.projection;
  v.pixelRect = Rect{0, 0, static_cast<float>(width), static_cast<float>(height)};
  return v;
}

RenderSystem::RenderSystem(World& world) : _world(world) {
  _hooks.push_back(world.AddHook(frame_slot::kRenderScene, [this] { RenderScene(); }));
  _hooks.push_back(world.AddHook(frame_slot::kRenderResolve, [this] { Resolve(); }));
  _items.reserve(256);
}

RenderSystem::~RenderSystem() {
  for (int id : _hooks) _world.RemoveHook(id);
  for (Camera* c : _cameras) c->_system = nullptr;
  for (Light* l : _lights) l->_system = nullptr;
  for (MeshRenderer* r : _renderers) {
    r->_system = nullptr;
    r->_slot = -1;
  }
}

// --- Registries -------------------------------------------------------------

void RenderSystem::Register(Camera& camera) {
  if (camera._system == this) return;
  _cameras.push_back(&camera);
  camera._system = this;
}

void RenderSystem::Unregister(Camera& camera) {
  std::erase(_cameras, &camera);
  camera._system = nullptr;
}

void RenderSystem::Register(Light& light) {
  if (light._system == this) return;
  _lights.push_back(&light);
  light._system = this;
}

void RenderSystem::Unregister(Light& light) {
  std::erase(_lights, &light);
  light._system = nullptr;
}

void RenderSystem::Register(MeshRenderer& renderer) {
  if (renderer._system == this) return;
  renderer._slot = static_cast<int>(_renderers.size());
  _renderers.push_back(&renderer);
  renderer._system = this;
}

void RenderSystem::Unregister(MeshRenderer& renderer) {
  int slot = renderer._slot;
  if (renderer._system == this && slot >= 0 && slot < static_cast<int>(_renderers.size())) {
    _renderers[slot] = _renderers.back();
    _renderers[slot]->_slot = slot;
    _renderers.pop_back();
  }
  renderer._system = nullptr;
  renderer._slot = -1;
}

Camera* RenderSystem::mainCamera() const {
  for (Camera* c : _cameras)
    if (c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
  return nullptr;
}

int RenderSystem::AddCameraHook(std::function<void(const CameraView&)> hook) {
  // Hooks added while hooks run wait for the next camera.
  (_runningHooks ? _addedHooks : _cameraHooks).push_back({_nextCameraHook, std::move(hook)});
  return _nextCameraHook++;
}

void RenderSystem::RemoveCameraHook(int id) {
  for (CameraHook& h : _cameraHooks)
    if (h.id == id) h.fn = nullptr;
  std::erase_if(_addedHooks, [id](const CameraHook& h) { return h.id == id; });
  if (!_runningHooks) std::erase_if(_cameraHooks, [](const CameraHook& h) { return !h.fn; });
}

void RenderSystem::RunCameraHooks(const CameraView& view) {
  _runningHooks = true;
  for (std::size_t i = 0; i < _cameraHooks.size(); ++i)
    if (_cameraHooks[i].fn) _cameraHooks[i].fn(view);
  _runningHooks = false;
  std::erase_if(_cameraHooks, [](const CameraHook& h) { return !h.fn; });
  for (CameraHook& h : _addedHooks) _cameraHooks.push_back(std::move(h));
  _addedHooks.clear();
}

// --- Frame targets ------------------------------------------------------------

bool RenderSystem::PrepareTargets(int width, int height) {
  int samples = std::min(QualitySettings::antiAliasing(), GraphicsDevice::maxSamples());
  if (samples < 2) samples = 0;
  if (_targets && GraphicsDevice::IsLive(_targets->generation) && _targets->width == width &&
      _targets->height == height && _targets->samples == samples)
    return true;
  _targets = std::make_unique<FrameTargets>();
  _hasFrame = false;
  FrameTargets& t = *_targets;
  t.generation = GraphicsDevice::generation();
  t.width = width;
  t.height = height;
  t.samples = samples;
  glGenVertexArrays(1, &t.emptyVao);

  glGenTextures(1, &t.resolveColor);
  gl::BindTexture2D(0, t.resolveColor);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &t.resolveFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.resolveFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.resolveColor, 0);
  if (samples == 0) {
    glGenRenderbuffers(1, &t.resolveDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.resolveDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.resolveDepth);
  }
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete && samples > 0) {
    glGenRenderbuffers(1, &t.msaaColor);
    glBindRenderbuffer(GL_RENDERBUFFER, t.msaaColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &t.msaaDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.msaaDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &t.msaaFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.msaaFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.msaaColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.msaaDepth);
    complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  if (!complete) {
    Debug::LogError("RenderSystem: cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                    " frame target with " + std::to_string(samples) + " samples; nothing is drawn");
    _targets.reset();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
  }
  return true;
}

bool RenderSystem::BindFrameTarget() {
  if (!renderingEnabled || !GraphicsDevice::IsAvailable() || !_targets || !GraphicsDevice::IsLive(_targets->generation)) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, _targets->drawFbo());
  glViewport(0, 0, _targets->width, _targets->height);
  return true;
}

unsigned int RenderSystem::frameTexture() const { return _hasFrame ? _targets->resolveColor : 0; }
unsigned int RenderSystem::frameFramebuffer() const { return _hasFrame ? _targets->resolveFbo : 0; }
int RenderSystem::frameWidth() const { return _hasFrame ? _targets->width : 0; }
int RenderSystem::frameHeight() const { return _hasFrame ? _targets->height : 0; }

Image RenderSystem::ReadFrame() const {
  Image image;
  if (!_hasFrame || !GraphicsDevice::IsLive(_targets->generation)) return image;
  image.width = _targets->width;
  image.height = _targets->height;
  image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, _targets->resolveFbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return image;
}

// --- Frame --------------------------------------------------------------------

void RenderSystem::RenderScene() {
  _stats = {};
  _drewThisFrame = false;
  if (!renderingEnabled || !GraphicsDevice::IsAvailable()) return;
  const int width = Screen::width(), height = Screen::height();
  if (width <= 0 || height <= 0 || !PrepareTargets(width, height)) return;
  gl::ResetState();
  glBindFramebuffer(GL_FRAMEBUFFER, _targets->drawFbo());
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  gl::SetDepth(true, true);
  glClearColor(0, 0, 0, 1);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  // By depth, ties in enable order; an insertion sort allocates nothing.
  _sortedCameras.assign(_cameras.begin(), _cameras.end());
  for (std::size_t i = 1; i < _sortedCameras.size(); ++i)
    for (std::size_t j = i; j > 0 && _sortedCameras[j]->depth < _sortedCameras[j - 1]->depth; --j)
      std::swap(_sortedCameras[j], _sortedCameras[j - 1]);
  for (Camera* camera : _sortedCameras)
    if (camera->isActiveAndEnabled()) RenderCamera(*camera);
  glBindFramebuffer(GL_FRAMEBUFFER, _targets->drawFbo());
  glViewport(0, 0, width, height);
  _drewThisFrame = true;
}

void RenderSystem::Resolve() {
  if (!_drewThisFrame || !GraphicsDevice::IsAvailable() || !_targets || !GraphicsDevice::IsLive(_targets->generation))
    return;
  if (_targets->samples > 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _targets->msaaFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _targets->resolveFbo);
    glBlitFramebuffer(0, 0, _targets->width, _targets->height, 0, 0, _targets->width, _targets->height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  _hasFrame = true;
}

void RenderSystem::RenderCamera(Camera& camera) {
  const Rect r = camera.pixelRect();
  const int x = static_cast<int>(std::floor(r.x)), y = static_cast<int>(std::floor(r.y));
  const int w = static_cast<int>(std::lround(r.width)), h = static_cast<int>(std::lround(r.height));
  if (w < 1 || h < 1) return;
  const CameraView view = CameraView::Of(camera);
  ++_stats.cameras;

  Collect(camera, view);
  _shadowsOn = false;
  Light* light = mainLight();
  const ShadowQuality quality = QualitySettings::shadows();
  if (light && light->isActiveAndEnabled() && light->shadows != LightShadows::None &&
      quality != ShadowQuality::Disable && light->shadowStrength > 0 && QualitySettings::shadowDistance() > 0 &&
      _hasReceivers) {
    _softShadows = light->shadows == LightShadows::Soft && quality == ShadowQuality::All;
    _shadowsOn = RenderShadowMap(camera, *light, std::min(QualitySettings::shadowDistance(), camera.farClipPlane));
  }

  glBindFramebuffer(GL_FRAMEBUFFER, _targets->drawFbo());
  glViewport(x, y, w, h);
  glScissor(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  gl::SetDepth(true, true);
  glStencilMask(0xFF);
  switch (camera.clearFlags) {
    case CameraClearFlags::SolidColor: {
      const Color& c = camera.backgroundColor;
      glClearColor(c.r, c.g, c.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      break;
    }
    case CameraClearFlags::Gradient:
      DrawBackground(camera);
      gl::SetDepth(true, true);
      glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      break;
    case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
  }
  glDisable(GL_SCISSOR_TEST);

  _passStamp = NextPassStamp();
  _boundProgram = 0;
  _boundMaterial = nullptr;
  std::sort(_items.begin(), _items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.queue >= kTransparentQueue) return a.distance > b.distance;
    if (a.shader != b.shader) return a.shader < b.shader;
    if (a.material != b.material) return a.material < b.material;
    return a.mesh < b.mesh;
  });
  auto firstTransparent = std::find_if(_items.begin(), _items.end(),
                                       [](const DrawItem& i) { return i.queue >= kTransparentQueue; });
  const std::size_t split = static_cast<std::size_t>(firstTransparent - _items.begin());
  DrawItems(view, 0, split);
  if (!_cameraHooks.empty()) {
    RunCameraHooks(view);
    gl::ResetState();
    glBindFramebuffer(GL_FRAMEBUFFER, _targets->drawFbo());
    glViewport(x, y, w, h);
    _boundProgram = 0;
    _boundMaterial = nullptr;
    _passStamp = NextPassStamp();
  }
  DrawItems(view, split, _items.size());
}

void RenderSystem::DrawBackground(const Camera& camera) {
  static std::shared_ptr<Shader> gradient = Shader::Find("Hidden/Quorvel/Gradient");
  Shader::Program* program = gradient ? gradient->program() : nullptr;
  if (!program) return;
  gl::UseProgram(program->id);
  gl::SetBlend(BlendMode::Opaque);
  gl::SetCull(CullMode::Off);
  gl::SetDepth(false, false);
  static const int top = Shader::PropertyToID("_TopColor"), bottom = Shader::PropertyToID("_BottomColor");
  if (const Shader::Uniform* u = program->Find(top)) UploadVector(*u, camera.backgroundColor.ToVector());
  if (const Shader::Uniform* u = program->Find(bottom)) UploadVector(*u, camera.backgroundBottomColor.ToVector());
  gl::BindVertexArray(_targets->emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  _boundProgram = 0;
}

void RenderSystem::Collect(const Camera& camera, const CameraView& view) {
  _items.clear();
  _hasReceivers = false;
  const Planes planes = FrustumPlanes(view.viewProjection);
  const Vector3 forward = camera.transform().rotation() * math::kForward;
  for (MeshRenderer* r : _renderers) {
    if (!r->isActiveAndEnabled()) continue;
    if (!(camera.cullingMask & (1 << (r->gameObject().layer() & 31)))) continue;
    Material* material = r->sharedMaterial().get();
    MeshFilter* filter = r->filter();
    Mesh* mesh = filter ? filter->sharedMesh().get() : nullptr;
    if (!material || !mesh || mesh->indexCount() == 0) continue;
    const Matrix4& m = r->transform().localToWorldMatrix();
    const Bounds world = mesh->bounds().Transformed(m);
    if (!Intersects(planes, world)) {
      ++_stats.culled;
      continue;
    }
    _items.push_back(DrawItem{r, material, material->shader().get(), mesh, material->renderQueue(),
                              glm::dot(world.center - view.position, forward), m});
    if (r->receiveShadows && material->shader()->desc().lit && material->renderQueue() < kTransparentQueue) {
      _receivers = !_hasReceivers ? world
                                  : Bounds::FromMinMax(glm::min(_receivers.min(), world.min()),
                                                       glm::max(_receivers.max(), world.max()));
      _hasReceivers = true;
    }
  }
}

bool RenderSystem::BindProgramForView(Shader& shader, const CameraView& view, Shader::Program*& program) {
  static std::shared_ptr<Shader> error = Shader::Find("Hidden/Quorvel/Error");
  program = shader.program();
  Shader* used = &shader;
  if (!program) {
    used = error.get();
    program = error ? error->program() : nullptr;
    if (!program) return false;
  }
  if (program->id != _boundProgram) {
    gl::UseProgram(program->id);
    _boundProgram = program->id;
    _boundMaterial = nullptr;
  }
  if (program->passStamp != _passStamp) {
    program->passStamp = _passStamp;
    auto mat4 = [](int loc, const Matrix4& m) {
      if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m));
    };
    mat4(program->matrixVP, view.viewProjection);
    mat4(program->matrixV, view.view);
    mat4(program->matrixP, view.projection);
    if (program->cameraPosition >= 0)
      glUniform3f(program->cameraPosition, view.position.x, view.position.y, view.position.z);
    if (program->screenParams >= 0) {
      float w = std::max(view.pixelRect.width, 1.0f), h = std::max(view.pixelRect.height, 1.0f);
      glUniform4f(program->screenParams, w, h, 1 / w, 1 / h);
    }
    if (program->time >= 0) {
      float t = Time::time();
      glUniform4f(program->time, t / 20, t, t * 2, t * 3);
    }
    if (used->desc().lit) {
      Light* light = mainLight();
      Vector3 toLight{0, 1, 0}, color{0};
      if (light && light->isActiveAndEnabled()) {
        toLight = -(light->transform().rotation() * math::kForward);
        color = ToLinear(light->color, light->intensity);
      }
      if (program->lightDirection >= 0) glUniform3f(program->lightDirection, toLight.x, toLight.y, toLight.z);
      if (program->lightColor >= 0) glUniform3f(program->lightColor, color.x, color.y, color.z);
      auto vec3 = [](int loc, Vector3 v) {
        if (loc >= 0) glUniform3f(loc, v.x, v.y, v.z);
      };
      vec3(program->ambientSky, ToLinear(settings.ambientSkyColor, settings.ambientIntensity));
      vec3(program->ambientEquator, ToLinear(settings.ambientEquatorColor, settings.ambientIntensity));
      vec3(program->ambientGround, ToLinear(settings.ambientGroundColor, settings.ambientIntensity));
      mat4(program->shadowMatrix, _shadowMatrix);
      if (program->shadowBias >= 0) glUniform2f(program->shadowBias, _shadowBias.x, _shadowBias.y);
    }
  }
  return used == &shader;
}

void RenderSystem::ApplyMaterial(Shader::Program& program, const Material& material) {
  for (const Material::Value& value : material.values()) {
    const Shader::Uniform* u = program.Find(value.id);
    if (!u) continue;
    if (value.type == ShaderPropertyType::Texture) {
      if (u->textureUnit < 0) continue;
      Texture* texture = value.texture ? value.texture.get() : Texture2D::whiteTexture().get();
      if (!texture->Bind(u->textureUnit)) Texture2D::whiteTexture()->Bind(u->textureUnit);
    } else if (u->textureUnit < 0) {
      UploadVector(*u, value.v);
    }
  }
  for (int id : program.samplerProperties) {
    bool set = false;
    for (const Material::Value& value : material.values()) set |= value.id == id && value.texture;
    if (!set) Texture2D::whiteTexture()->Bind(program.byProperty[id].textureUnit);
  }
  _boundMaterial = &material;
  _boundMaterialVersion = material.version();
}

void RenderSystem::DrawItems(const CameraView& view, std::size_t begin, std::size_t end) {
  for (std::size_t i = begin; i < end; ++i) {
    DrawItem& item = _items[i];
    Shader::Program* program = nullptr;
    bool own = BindProgramForView(*item.shader, view, program);
    if (!program) continue;
    const ShaderDesc& desc = item.shader->desc();
    gl::SetBlend(own ? desc.blend : BlendMode::Opaque);
    gl::SetCull(own ? desc.cull : CullMode::Back);
    gl::SetDepth(own ? desc.depthTest : true, own ? desc.depthWrite : true);
    if (own && (item.material != _boundMaterial || item.material->version() != _boundMaterialVersion))
      ApplyMaterial(*program, *item.material);
    if (program->objectToWorld >= 0)
      glUniformMatrix4fv(program->objectToWorld, 1, GL_FALSE, glm::value_ptr(item.objectToWorld));
    if (program->normalMatrix >= 0) {
      glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(item.objectToWorld)));
      glUniformMatrix3fv(program->normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
    }
    if (own && desc.lit && program->shadowParams >= 0)
      glUniform4f(program->shadowParams, _shadowStrength, _shadowTexel,
                  _shadowsOn && item.renderer->receiveShadows ? 1.0f : 0.0f, _softShadows ? 1.0f : 0.0f);
    if (!item.mesh->Bind()) continue;
    glDrawElements(GL_TRIANGLES, item.mesh->indexCount(), GL_UNSIGNED_INT, nullptr);
    ++_stats.drawCalls;
  }
}

bool RenderSystem::DrawMesh(Mesh& mesh, const Matrix4& objectToWorld, Material& material, const CameraView& view) {
  if (!GraphicsDevice::IsAvailable()) return false;
  _passStamp = NextPassStamp();  // the view may differ from the pass being drawn
  DrawItem item{nullptr, &material, material.shader().get(), &mesh, material.renderQueue(), 0, objectToWorld};
  Shader::Program* program = nullptr;
  bool own = BindProgramForView(*item.shader, view, program);
  if (!program) return false;
  const ShaderDesc& desc = item.shader->desc();
  gl::SetBlend(own ? desc.blend : BlendMode::Opaque);
  gl::SetCull(own ? desc.cull : CullMode::Back);
  gl::SetDepth(own ? desc.depthTest : true, own ? desc.depthWrite : true);
  if (own) ApplyMaterial(*program, material);
  if (program->objectToWorld >= 0)
    glUniformMatrix4fv(program->objectToWorld, 1, GL_FALSE, glm::value_ptr(objectToWorld));
  if (program->normalMatrix >= 0) {
    glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(objectToWorld)));
    glUniformMatrix3fv(program->normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
  }
  if (own && desc.lit && program->shadowParams >= 0) glUniform4f(program->shadowParams, 0, 0, 0, 0);
  if (!mesh.Bind()) return false;
  glDrawElements(GL_TRIANGLES, mesh.indexCount(), GL_UNSIGNED_INT, nullptr);
  _passStamp = NextPassStamp();
  return true;
}

bool RenderSystem::RenderShadowMap(const Camera& camera, const Light& light, float distance) {
  static std::shared_ptr<Shader> caster = Shader::Find("Hidden/Quorvel/ShadowCaster");
  Shader::Program* program = caster ? caster->program() : nullptr;
  if (!program || distance <= camera.nearClipPlane) return false;

  const int size = QualitySettings::shadowResolution();
  if (!_shadow || !GraphicsDevice::IsLive(_shadow->generation) || _shadow->size != size) {
    _shadow = std::make_unique<ShadowMap>();
    _shadow->generation = GraphicsDevice::generation();
    _shadow->size = size;
    glGenTextures(1, &_shadow->depth);
    gl::BindTexture2D(kShadowMapUnit, _shadow->depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &_shadow->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _shadow->fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadow->depth, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Debug::LogError("RenderSystem: cannot make a " + std::to_string(size) + " shadow map; shadows are off");
      _shadow.reset();
      return false;
    }
  }

  // The shadowed area: the part of the view up to the shadow distance, cut
  // down to the box around the visible receivers, inside a sphere (a sphere
  // keeps the map steady while the camera turns).
  Vector3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (float z : {camera.nearClipPlane, distance})
    for (float vy : {0.0f, 1.0f})
      for (float vx : {0.0f, 1.0f}) {
        Vector3 corner = camera.ViewportToWorldPoint({vx, vy, z});
        lo = glm::min(lo, corner);
        hi = glm::max(hi, corner);
      }
  lo = glm::max(lo, _receivers.min());
  hi = glm::min(hi, _receivers.max());
  if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z) return false;  // no receiver within reach
  const Vector3 center = (lo + hi) * 0.5f;
  float radius = std::max(glm::length(hi - lo) * 0.5f, 0.5f);
  radius = std::ceil(radius * 4.0f) / 4.0f;

  const Vector3 dir = glm::normalize(light.transform().rotation() * math::kForward);
  const Vector3 up = std::abs(dir.y) > 0.99f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
  const float depthRange = 2 * radius + kCasterMargin;
  const Matrix4 lightView = glm::lookAt(center - dir * (radius + kCasterMargin), center, up);
  Matrix4 lightProj = glm::ortho(-radius, radius, -radius, radius, 0.0f, depthRange);
  // Snap to whole texels so edges do not crawl as the camera moves.
  Vector4 origin = lightProj * lightView * Vector4(0, 0, 0, 1);
  const float half = static_cast<float>(size) * 0.5f;
  Vector2 texel(origin.x * half, origin.y * half);
  Vector2 snapped = glm::round(texel);
  lightProj = glm::translate(Matrix4(1), Vector3((snapped - texel) / half, 0)) * lightProj;
  const Matrix4 lightVP = lightProj * lightView;
  const Matrix4 toTexture = glm::translate(Matrix4(1), Vector3(0.5f)) * glm::scale(Matrix4(1), Vector3(0.5f));
  _shadowMatrix = toTexture * lightVP;
  const float texelWorld = 2 * radius / static_cast<float>(size);
  _shadowBias = Vector2((light.shadowBias + texelWorld) / depthRange, light.shadowNormalBias + texelWorld);
  _shadowTexel = 1.0f / static_cast<float>(size);
  _shadowStrength = std::clamp(light.shadowStrength, 0.0f, 1.0f);

  glBindFramebuffer(GL_FRAMEBUFFER, _shadow->fbo);
  glViewport(0, 0, size, size);
  gl::SetDepth(true, true);
  glClear(GL_DEPTH_BUFFER_BIT);
  gl::UseProgram(program->id);
  gl::SetBlend(BlendMode::Opaque);
  gl::SetCull(CullMode::Off);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.0f, 1.0f);
  if (program->matrixVP >= 0) glUniformMatrix4fv(program->matrixVP, 1, GL_FALSE, glm::value_ptr(lightVP));
  const Planes planes = FrustumPlanes(lightVP);
  int casters = 0;
  for (MeshRenderer* r : _renderers) {
    if (!r->isActiveAndEnabled() || !r->castShadows) continue;
    if (!(camera.cullingMask & (1 << (r->gameObject().layer() & 31)))) continue;
    Material* material = r->sharedMaterial().get();
    MeshFilter* filter = r->filter();
    Mesh* mesh = filter ? filter->sharedMesh().get() : nullptr;
    if (!material || !material->shader()->desc().castShadows || !mesh || mesh->indexCount() == 0) continue;
    if (material->renderQueue() >= kTransparentQueue) continue;
    const Matrix4& m = r->transform().localToWorldMatrix();
    if (!Intersects(planes, mesh->bounds().Transformed(m))) continue;
    if (!mesh->Bind()) continue;
    if (program->objectToWorld >= 0) glUniformMatrix4fv(program->objectToWorld, 1, GL_FALSE, glm::value_ptr(m));
    glDrawElements(GL_TRIANGLES, mesh->indexCount(), GL_UNSIGNED_INT, nullptr);
    ++casters;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  _stats.shadowCasters += casters;
  _boundProgram = 0;
  gl::BindTexture2D(kShadowMapUnit, _shadow->depth);
  return casters > 0;
}

}  // namespace engine
