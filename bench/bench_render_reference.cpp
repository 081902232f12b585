// The 200-object lit scene drawn by the engine and, in the same run and GL
// context, by a minimal renderer made of plain GL calls: the same meshes
// (vertex and index data read from the engine's Mesh objects), the engine's
// own compiled lit, shadow-caster and gradient programs, the same uniform
// values, a shadow map of the same size and an MSAA scene target resolved
// into a colour texture, as the engine draws them. The minimal renderer is
// what this GL can do at best; it culls as the engine does, sorts once, uploads only
// what changes per object and keeps the shadow fit of the first frame (the
// camera and light do not move).
//
// Frames of the two alternate, so load on the machine hits both alike.
// Reported per frame, each including the wait for the GPU: main-thread CPU
// time (CLOCK_THREAD_CPUTIME_ID; Mesa's rasteriser threads are not in it)
// and wall time, in ms, and engine / reference for both (ratio_cpu,
// ratio_wall). mean_pixel_diff checks that both drew the same picture; with
// BENCH_RENDER_IMAGES=<dir> both frames are written there as PNG files.
//
// This file is the one place outside platform/render allowed to call GL
// (see tests/platform/render/gl_only_in_render.cmake): a yardstick for the
// renderer has to bypass it.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <limits>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/frustum.h"
#include "platform/render/graphics_device.h"
#include "platform/render/image.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/shader.h"
#include "platform/window/display.h"

namespace {

using namespace engine;

// Has to equal the count in bench_render.cpp for the results of the two to be comparable.
constexpr int kObjects = 200;
// Frame binds the map to this unit and gives the sampler uniform the same number; unit 0 is taken
// by the white texture.
constexpr int kShadowUnit = 15;     // the unit lit programs sample the map from
// World units by which the light's eye is moved back from the shadowed sphere, so that objects
// between the light and the sphere still cast into it.
constexpr float kCasterMargin = 50; // as the engine's shadow fit

// The same scene as bench_render.cpp's lit scenes.
struct Scene {
  Camera* camera = nullptr;
  Light* sun = nullptr;
  // Holds the ground first and then the 200 movers, 201 in all. Reference reads the shared
  // material values from the first entry and builds its object list from the whole.
  std::vector<MeshRenderer*> renderers;
  std::vector<Transform*> movers;

  // Everything is created in the current world, which owns it; the pointers kept here are valid
  // only as long as that world.
  Scene() {
    GameObject& cam = GameObject::Create("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 14, -16});
    cam.transform().LookAt({0, 0, 2});
    camera = &cam.AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::Gradient;
    GameObject& light = GameObject::Create("Sun");
    light.transform().SetEulerAngles({50, -30, 0});
    sun = &light.AddComponent<Light>();
    GameObject& ground = CreatePrimitive(PrimitiveType::Plane, "Ground", {0.55f, 0.8f, 0.45f, 1});
    ground.transform().SetLocalScale({4, 1, 4});
    renderers.push_back(ground.GetComponent<MeshRenderer>());
    const PrimitiveType types[] = {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Capsule,
                                   PrimitiveType::Cylinder};
    const Color colors[] = {{1.0f, 0.55f, 0.3f, 1}, {0.35f, 0.6f, 1, 1}, {1, 0.85f, 0.3f, 1}, {0.9f, 0.4f, 0.6f, 1}};
    for (int i = 0; i < kObjects; ++i) {
      GameObject& go = CreatePrimitive(types[i % 4], "", colors[(i / 4) % 4]);
      float x = static_cast<float>(i % 20) - 9.5f, z = static_cast<float>(i / 20) * 1.6f - 6;
      go.transform().SetPosition({x * 1.1f, 1.0f, z});
      go.transform().SetLocalScale(Vector3(0.7f));
      movers.push_back(&go.transform());
      renderers.push_back(go.GetComponent<MeshRenderer>());
    }
  }

  // The pose follows from the frame number alone, so calling this twice with one number gives the
  // same picture. The pixel comparison depends on that.
  void Animate(int frame) {
    for (std::size_t i = 0; i < movers.size(); ++i)
      movers[i]->SetEulerAngles({0, static_cast<float>((frame * 2 + static_cast<int>(i) * 7) % 360), 0});
  }
};

// Approximates the sRGB curve by a power of 2.2 and applies the intensity afterwards, to linear
// light: a channel of 0.5 becomes about 0.218, and 0.435 at scale 2. Negative channels are raised
// to 0 first, because pow of a negative base with a fractional exponent is NaN. Alpha is dropped.
Vector3 ToLinear(Color c, float scale) {
  return Vector3(std::pow(std::max(c.r, 0.0f), 2.2f), std::pow(std::max(c.g, 0.0f), 2.2f),
                 std::pow(std::max(c.b, 0.0f), 2.2f)) *
         scale;
}

// The minimal renderer. Made after the engine has drawn once, so the
// engine's programs are compiled.
class Reference {
 public:
  // The order of the steps matters: MakeShadowMap sets the map size that FitShadow divides by, and
  // FitShadow sets the light matrix from which the light frustum is cut. Camera, light and
  // material values are read once here, so later changes to them do not reach Frame.
  Reference(Scene& scene, const RenderSystem& system, int width, int height)
      : _scene(scene), _width(width), _height(height) {
    _lit = Shader::Find("Quorvel/Lit")->program();
    _caster = Shader::Find("Hidden/Quorvel/ShadowCaster")->program();
    _gradient = Shader::Find("Hidden/Quorvel/Gradient")->program();
    // Stops at the first failure. Names not yet made stay 0, which the glDelete calls in the
    // destructor ignore.
    _ok = _lit && _caster && _gradient && MakeTargets() && MakeShadowMap();
    if (!_ok) return;
    MakeMeshes();
    FitShadow();
    // A uniform that the program does not use gives -1, and glUniform calls on location -1 do
    // nothing, so no result needs checking.
    _color = glGetUniformLocation(_lit->id, "_Color");
    _mainTexST = glGetUniformLocation(_lit->id, "_MainTex_ST");
    _glossiness = glGetUniformLocation(_lit->id, "_Glossiness");
    _rim = glGetUniformLocation(_lit->id, "_RimStrength");
    _emission = glGetUniformLocation(_lit->id, "_EmissionColor");
    _mainTex = glGetUniformLocation(_lit->id, "_MainTex");
    _top = glGetUniformLocation(_gradient->id, "_TopColor");
    _bottom = glGetUniformLocation(_gradient->id, "_BottomColor");
    // The engine's Material defaults of the lit shader.
    const Material& m = *scene.renderers.front()->sharedMaterial();
    // The ground's values stand for all objects and are uploaded once per frame; only the colour
    // is kept per object.
    _glossinessValue = m.GetFloat("_Glossiness");
    _rimValue = m.GetFloat("_RimStrength");
    _emissionValue = m.GetColor("_EmissionColor");
    // Taken once, since the camera stands still. The frustum below is cut from the same matrix
    // that Frame uploads, so culling and drawing agree.
    _camera = CameraView::Of(*scene.camera);
    _cameraFrustum = Frustum(_camera.viewProjection);
    _lightFrustum = Frustum(_lightVP);
    const Light& sun = *scene.sun;
    // The light's forward axis is the way its light travels; the minus turns it into the direction
    // from a surface to the light.
    _toLight = -(sun.transform().rotation() * math::kForward);
    _lightColor = ToLinear(sun.color, sun.intensity);
    const RenderSettings& s = system.settings;
    _sky = ToLinear(s.ambientSkyColor, s.ambientIntensity);
    _equator = ToLinear(s.ambientEquatorColor, s.ambientIntensity);
    _groundAmbient = ToLinear(s.ambientGroundColor, s.ambientIntensity);
    // Background colours go to the gradient program unchanged, without the ToLinear step the light
    // and ambient colours take.
    _top4 = scene.camera->backgroundColor;
    _bottom4 = scene.camera->backgroundBottomColor;
  }

  // Needs the GL context, so the object must die before the display closes. The three programs
  // belong to the engine's shaders and are left alone.
  ~Reference() {
    for (Draw& d : _meshes) {
      glDeleteVertexArrays(1, &d.vao);
      glDeleteBuffers(1, &d.vbo);
      glDeleteBuffers(1, &d.ibo);
    }
    glDeleteFramebuffers(1, &_msaaFbo);
    glDeleteRenderbuffers(1, &_msaaColor);
    glDeleteRenderbuffers(1, &_msaaDepth);
    glDeleteFramebuffers(1, &_resolveFbo);
    glDeleteTextures(1, &_resolveColor);
    glDeleteFramebuffers(1, &_shadowFbo);
    glDeleteTextures(1, &_shadowMap);
    glDeleteTextures(1, &_white);
    glDeleteVertexArrays(1, &_emptyVao);
  }

  bool ok() const { return _ok; }

  // The last frame's pixels, rows bottom-up.
  Image Read() const {
    Image image;
    image.width = _width;
    image.height = _height;
    image.rgba.resize(static_cast<std::size_t>(_width) * _height * 4);
    // Reads the resolved texture, because glReadPixels cannot read a multisampled framebuffer.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _resolveFbo);
    // Rows follow each other without padding, which is what the buffer size assumes: 540 * 960 * 4
    // = 2,073,600 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return image;
  }
  int draws() const { return _draws; }
  int casters() const { return _casters; }

  // Culls, fills the shadow map, draws the scene into the multisampled target, resolves it and
  // waits for the GPU. Blending, culling, depth, viewport and programs are set anew each time,
  // because the engine draws in the same context between two calls and leaves its own state
  // behind.
  void Frame() {
    const std::size_t n = _objects.size();
    // The engine culls against the camera and the light; so must the
    // reference, to issue the same draws.
    for (std::size_t i = 0; i < n; ++i) {
      // Computed once per frame and used for culling and for both passes, so an object and its
      // shadow share one pose.
      _matrices[i] = _objects[i].transform->localToWorldMatrix();
      const Bounds world = _meshes[_objects[i].mesh].source->bounds().Transformed(_matrices[i]);
      _inView[i] = _cameraFrustum.Intersects(world);
      _inLight[i] = _lightFrustum.Intersects(world);
    }

    // Shadow map.
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    glViewport(0, 0, _shadowSize, _shadowSize);
    // Stays off for the rest of the frame: the scene pass below draws opaque objects and does not
    // set it again.
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    // glClear obeys the depth mask, so writing has to be on before the clear or the old depths
    // would remain.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(_caster->id);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the light, so that a lit surface is less likely
    // to shadow itself.
    glPolygonOffset(1.0f, 1.0f);
    glUniformMatrix4fv(_caster->matrixVP, 1, GL_FALSE, glm::value_ptr(_lightVP));
    _casters = 0;
    // No mesh has index -1, so the first object drawn binds its vertex array. As the objects are
    // sorted by mesh, each mesh is then bound at most once per pass.
    int mesh = -1;
    for (std::size_t i = 0; i < n; ++i) {
      if (!_inLight[i]) continue;
      const Object& o = _objects[i];
      if (o.mesh != mesh) glBindVertexArray(_meshes[mesh = o.mesh].vao);
      glUniformMatrix4fv(_caster->objectToWorld, 1, GL_FALSE, glm::value_ptr(_matrices[i]));
      // The null pointer is an offset of 0 into the index buffer, which the bound vertex array
      // remembers.
      glDrawElements(GL_TRIANGLES, _meshes[o.mesh].count, GL_UNSIGNED_INT, nullptr);
      ++_casters;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);

    // Scene: gradient background, then the lit objects.
    glBindFramebuffer(GL_FRAMEBUFFER, _msaaFbo);
    glViewport(0, 0, _width, _height);
    // The background is drawn without testing or writing depth and stands in for a colour clear;
    // depth and stencil are cleared after it.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glUseProgram(_gradient->id);
    glUniform4f(_top, _top4.r, _top4.g, _top4.b, _top4.a);
    glUniform4f(_bottom, _bottom4.r, _bottom4.g, _bottom4.b, _bottom4.a);
    glBindVertexArray(_emptyVao);
    // One triangle without any vertex buffer; the empty vertex array is bound because a core
    // context will not draw without one. Face culling is still off from the shadow pass, so the
    // triangle's winding does not matter.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_DEPTH_TEST);
    // Writing must be back on before the clear below, which would otherwise leave last frame's
    // depths in place.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    glEnable(GL_CULL_FACE);
    // GL takes counter-clockwise triangles as front faces by default; with that, back-face culling
    // would remove the visible sides of these meshes.
    glFrontFace(GL_CW);  // the engine's winding
    glCullFace(GL_BACK);
    glUseProgram(_lit->id);
    glUniformMatrix4fv(_lit->matrixVP, 1, GL_FALSE, glm::value_ptr(_camera.viewProjection));
    glUniformMatrix4fv(_lit->matrixV, 1, GL_FALSE, glm::value_ptr(_camera.view));
    glUniformMatrix4fv(_lit->matrixP, 1, GL_FALSE, glm::value_ptr(_camera.projection));
    glUniform3f(_lit->cameraPosition, _camera.position.x, _camera.position.y, _camera.position.z);
    glUniform3f(_lit->lightDirection, _toLight.x, _toLight.y, _toLight.z);
    glUniform3f(_lit->lightColor, _lightColor.x, _lightColor.y, _lightColor.z);
    glUniform3f(_lit->ambientSky, _sky.x, _sky.y, _sky.z);
    glUniform3f(_lit->ambientEquator, _equator.x, _equator.y, _equator.z);
    glUniform3f(_lit->ambientGround, _groundAmbient.x, _groundAmbient.y, _groundAmbient.z);
    glUniformMatrix4fv(_lit->shadowMatrix, 1, GL_FALSE, glm::value_ptr(_shadowMatrix));
    glUniform2f(_lit->shadowBias, _shadowBias.x, _shadowBias.y);
    glUniform4f(_lit->shadowParams, _shadowStrength, _shadowTexel, 1.0f, _soft ? 1.0f : 0.0f);
    // A sampler uniform takes the number of the texture unit, not the texture's name.
    glUniform1i(_lit->shadowMap, kShadowUnit);
    glUniform1i(_mainTex, 0);
    glUniform4f(_mainTexST, 1, 1, 0, 0);
    glUniform1f(_glossiness, _glossinessValue);
    glUniform1f(_rim, _rimValue);
    glUniform4f(_emission, _emissionValue.r, _emissionValue.g, _emissionValue.b, _emissionValue.a);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _white);
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    // The map is no longer attached to the bound framebuffer here. Sampling it while still drawing
    // into it would be a feedback loop with undefined results.
    glBindTexture(GL_TEXTURE_2D, _shadowMap);
    _draws = 0;
    mesh = -1;
    for (std::size_t i = 0; i < n; ++i) {
      if (!_inView[i]) continue;
      const Object& o = _objects[i];
      if (o.mesh != mesh) glBindVertexArray(_meshes[mesh = o.mesh].vao);
      // The inverse transpose keeps normals perpendicular to their surface under uneven scale, as
      // with the ground's 4, 1, 4. It is worked out only for objects in view, since the shadow
      // pass has no use for it.
      const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(_matrices[i])));
      glUniformMatrix4fv(_lit->objectToWorld, 1, GL_FALSE, glm::value_ptr(_matrices[i]));
      glUniformMatrix3fv(_lit->normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
      glUniform4f(_color, o.color.r, o.color.g, o.color.b, o.color.a);
      glDrawElements(GL_TRIANGLES, _meshes[o.mesh].count, GL_UNSIGNED_INT, nullptr);
      ++_draws;
    }

    // Resolve into the frame image.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _msaaFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolveFbo);
    // Blitting from a multisampled to a single-sampled framebuffer merges the samples of each
    // pixel. GL demands equal rectangles for this, so it cannot scale as well.
    glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Counterpart of GraphicsDevice::Finish on the engine's side: the GPU's work must be over
    // before the caller reads its clocks.
    glFinish();
  }

 private:
  // GL names and index count of one uploaded mesh. `source` is a borrowed pointer, used to
  // recognise a mesh already uploaded and to get its bounds for culling.
  struct Draw {
    const Mesh* source = nullptr;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
  };
  // `mesh` is an index into _meshes and serves as the sort key. The colour is a copy taken at
  // setup, while the transform is read again every frame.
  struct Object {
    Transform* transform = nullptr;
    int mesh = 0;
    Color color;
  };
  // 12 + 12 + 8 + 4 + 8 = 44 bytes with no padding. The attribute set-up in Upload takes its
  // offsets from this struct, but component counts and types are written out there and must be
  // changed along with it.
  struct Vertex {  // the engine's vertex layout
    float position[3];
    float normal[3];
    float uv[2];
    std::uint8_t color[4];
    float uv2[2];
  };

  bool MakeTargets() {
    _samples = std::min(QualitySettings::antiAliasing(), GraphicsDevice::maxSamples());
    // One sample is no multisampling, and GL reads a sample count of 0 as an ordinary
    // renderbuffer: a setting of 4 on a device with 8 gives 4, a setting of 1 gives 0.
    if (_samples < 2) _samples = 0;
    glGenTextures(1, &_resolveColor);
    glBindTexture(GL_TEXTURE_2D, _resolveColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glGenFramebuffers(1, &_resolveFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _resolveFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _resolveColor, 0);
    glGenRenderbuffers(1, &_msaaColor);
    glBindRenderbuffer(GL_RENDERBUFFER, _msaaColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_RGBA8, _width, _height);
    glGenRenderbuffers(1, &_msaaDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, _msaaDepth);
    // Takes the same sample count as the colour buffer, since a framebuffer whose attachments
    // differ in it is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_DEPTH24_STENCIL8, _width, _height);
    glGenFramebuffers(1, &_msaaFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _msaaFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _msaaColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _msaaDepth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glGenVertexArrays(1, &_emptyVao);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &_white);
    glBindTexture(GL_TEXTURE_2D, _white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minification filter wants mipmaps. With only level 0 given, the texture would be
    // incomplete and would not read as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
  }

  bool MakeShadowMap() {
    // Also sets the size for Frame's viewport and for FitShadow, which therefore has to run after
    // this.
    _shadowSize = QualitySettings::shadowResolution();
    glGenTextures(1, &_shadowMap);
    glBindTexture(GL_TEXTURE_2D, _shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, _shadowSize, _shadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling then returns the result of a depth comparison instead of the depth, and the linear
    // filters blend neighbouring results into a softer edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A point passes when its depth is less than or equal to the stored one, so nothing nearer to
    // the light covers it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &_shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowMap, 0);
    // The framebuffer has depth only; without these two calls some GL versions call it incomplete
    // for lack of a colour attachment.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
  }

  // One set of buffers per distinct engine mesh; objects sorted by mesh.
  void MakeMeshes() {
    // A linear search by address is enough for a handful of meshes and runs only at setup.
    // Renderers sharing a Mesh object end up with the same index and the same buffers.
    for (MeshRenderer* r : _scene.renderers) {
      const Mesh* mesh = r->filter()->sharedMesh().get();
      int index = -1;
      for (std::size_t i = 0; i < _meshes.size(); ++i)
        if (_meshes[i].source == mesh) index = static_cast<int>(i);
      if (index < 0) {
        index = static_cast<int>(_meshes.size());
        _meshes.push_back(Upload(*mesh));
      }
      _objects.push_back(Object{&r->transform(), index, r->sharedMaterial()->color()});
    }
    // Groups the objects by mesh to save vertex array binds; the stable sort keeps objects of one
    // mesh in creation order.
    std::stable_sort(_objects.begin(), _objects.end(), [](const Object& a, const Object& b) { return a.mesh < b.mesh; });
    // These three arrays run parallel to _objects, index by index. Frame refills them every time,
    // so sizing them here spares it any allocation.
    _matrices.resize(_objects.size());
    _inView.resize(_objects.size());
    _inLight.resize(_objects.size());
  }

  // Interleaves the mesh's separate arrays into one static buffer and records the layout in a
  // vertex array. Attributes the mesh lacks are filled in: zero for normals and both uv sets,
  // white for colours.
  static Draw Upload(const Mesh& mesh) {
    std::vector<Vertex> vertices(static_cast<std::size_t>(mesh.vertexCount()));
    for (std::size_t i = 0; i < vertices.size(); ++i) {
      Vertex& v = vertices[i];
      const Vector3 p = mesh.vertices()[i];
      const Vector3 n = mesh.normals().empty() ? Vector3(0) : mesh.normals()[i];
      const Vector2 uv = mesh.uv().empty() ? Vector2(0) : mesh.uv()[i];
      const Vector2 uv2 = mesh.uv2().empty() ? Vector2(0) : mesh.uv2()[i];
      const Color c = mesh.colors().empty() ? Color{1, 1, 1, 1} : mesh.colors()[i];
      v = Vertex{{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {}, {uv2.x, uv2.y}};
      const float channels[4] = {c.r, c.g, c.b, c.a};
      // The clamp keeps the conversion to a byte from wrapping: 1.2 becomes 255, and 0.55 becomes
      // 140.25, rounded to 140.
      for (int k = 0; k < 4; ++k)
        v.color[k] = static_cast<std::uint8_t>(std::lround(std::clamp(channels[k], 0.0f, 1.0f) * 255));
    }
    Draw d;
    d.source = &mesh;
    d.count = static_cast<GLsizei>(mesh.triangles().size());
    glGenVertexArrays(1, &d.vao);
    // Bound before the buffers, because the vertex array records the index buffer and the
    // attribute pointers set while it is bound.
    glBindVertexArray(d.vao);
    glGenBuffers(1, &d.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, d.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &d.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.triangles().size() * sizeof(std::uint32_t)),
                 mesh.triangles().data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    // GL_TRUE normalises the bytes, so 255 reaches the vertex shader as 1.0.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv2)));
    // Unbound so that a later index buffer bind cannot replace the one recorded here.
    glBindVertexArray(0);
    return d;
  }

  // The engine's fit of the shadowed area: the camera's view up to the
  // shadow distance cut to the receivers' box, as a texel-snapped sphere.
  void FitShadow() {
    // Uses the poses of the moment of the call, and the result is kept for good. It holds because
    // camera and light stand still and the movers only turn in place.
    const Camera& camera = *_scene.camera;
    const float distance = std::min(QualitySettings::shadowDistance(), camera.farClipPlane);
    // The bounds start inside out, so the first box replaces both ends whatever its values.
    Vector3 rlo(std::numeric_limits<float>::max()), rhi(-std::numeric_limits<float>::max());
    for (MeshRenderer* r : _scene.renderers) {
      const Bounds b = r->filter()->sharedMesh()->bounds().Transformed(r->transform().localToWorldMatrix());
      rlo = glm::min(rlo, b.min());
      rhi = glm::max(rhi, b.max());
    }
    Vector3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    // Two depths, two heights and two widths give the eight corners of the view volume, which ends
    // at the shadow distance or the far plane, whichever is nearer.
    for (float z : {camera.nearClipPlane, distance})
      for (float vy : {0.0f, 1.0f})
        for (float vx : {0.0f, 1.0f}) {
          const Vector3 corner = camera.ViewportToWorldPoint({vx, vy, z});
          lo = glm::min(lo, corner);
          hi = glm::max(hi, corner);
        }
    // The overlap of the view's box and the receivers' box: ground that is out of view and empty
    // space in view both cost map resolution for nothing.
    lo = glm::max(lo, rlo);
    hi = glm::min(hi, rhi);
    const Vector3 center = (lo + hi) * 0.5f;
    float radius = std::max(glm::length(hi - lo) * 0.5f, 0.5f);
    // Rounds up to the next quarter unit, so 12.1 becomes ceil(48.4) / 4 = 12.25. Small changes of
    // the box then leave the texel size as it is.
    radius = std::ceil(radius * 4.0f) / 4.0f;
    const Light& light = *_scene.sun;
    const Vector3 dir = glm::normalize(light.transform().rotation() * math::kForward);
    // lookAt cannot build its axes when the view direction is parallel to up, so a nearly vertical
    // light takes the x axis instead.
    const Vector3 up = std::abs(dir.y) > 0.99f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
    const float depthRange = 2 * radius + kCasterMargin;
    // The eye sits radius + margin behind the centre, so the far plane just touches the far side
    // of the sphere. For a radius of 12 the eye is 62 units away and the range is 74 = 62 + 12.
    const Matrix4 lightView = glm::lookAt(center - dir * (radius + kCasterMargin), center, up);
    Matrix4 lightProj = glm::ortho(-radius, radius, -radius, radius, 0.0f, depthRange);
    // Projects the world origin to find where it falls in the texel grid, then shifts the
    // projection so that it falls on a whole texel. With a 1024 map an x of 0.1 is texel 51.2; it
    // is rounded to 51 and the map moves by -0.2 / 512.
    const Vector4 origin = lightProj * lightView * Vector4(0, 0, 0, 1);
    const float half = static_cast<float>(_shadowSize) * 0.5f;
    const Vector2 texel(origin.x * half, origin.y * half);
    const Vector2 snapped = glm::round(texel);
    lightProj = glm::translate(Matrix4(1), Vector3((snapped - texel) / half, 0)) * lightProj;
    _lightVP = lightProj * lightView;
    // Maps clip coordinates of -1..1 to texture coordinates and depth of 0..1. The scale acts
    // first, so -1 goes to -0.5 and then to 0.
    const Matrix4 toTexture = glm::translate(Matrix4(1), Vector3(0.5f)) * glm::scale(Matrix4(1), Vector3(0.5f));
    _shadowMatrix = toTexture * _lightVP;
    // Width of one shadow texel in the world: a radius of 12 on a 1024 map gives 24 / 1024, about
    // 0.023 units.
    const float texelWorld = 2 * radius / static_cast<float>(_shadowSize);
    // Both biases grow with the texel, since coarser maps need more. The first is divided by the
    // range because orthographic depth is linear over 0..1; the second stays in world units.
    _shadowBias = Vector2((light.shadowBias + texelWorld) / depthRange, light.shadowNormalBias + texelWorld);
    _shadowTexel = 1.0f / static_cast<float>(_shadowSize);
    _shadowStrength = std::clamp(light.shadowStrength, 0.0f, 1.0f);
    // Both the light and the quality setting must ask for soft shadows; either one alone gives
    // hard ones.
    _soft = light.shadows == LightShadows::Soft && QualitySettings::shadows() == ShadowQuality::All;
  }

  // Borrowed: the scene, and the world behind it, must outlive this object.
  Scene& _scene;
  int _width, _height, _samples = 0, _shadowSize = 0;
  bool _ok = false;
  Shader::Program* _lit = nullptr;
  Shader::Program* _caster = nullptr;
  Shader::Program* _gradient = nullptr;
  GLuint _msaaFbo = 0, _msaaColor = 0, _msaaDepth = 0, _resolveFbo = 0, _resolveColor = 0;
  GLuint _shadowFbo = 0, _shadowMap = 0, _white = 0, _emptyVao = 0;
  GLint _color = -1, _mainTexST = -1, _glossiness = -1, _rim = -1, _emission = -1, _mainTex = -1;
  GLint _top = -1, _bottom = -1;
  std::vector<Draw> _meshes;
  std::vector<Object> _objects;
  std::vector<Matrix4> _matrices;
  std::vector<char> _inView, _inLight;
  // The identity matrices only fill the members until the constructor has the real ones.
  Frustum _cameraFrustum{Matrix4(1)}, _lightFrustum{Matrix4(1)};
  CameraView _camera;
  Vector3 _toLight{0}, _lightColor{0}, _sky{0}, _equator{0}, _groundAmbient{0};
  Color _top4, _bottom4, _emissionValue;
  float _glossinessValue = 0, _rimValue = 0;
  Matrix4 _lightVP{1}, _shadowMatrix{1};
  Vector2 _shadowBias{0};
  float _shadowTexel = 0, _shadowStrength = 0;
  bool _soft = false;
  // Counts of the last Frame call, set back to 0 at the start of each pass.
  int _draws = 0, _casters = 0;
};

// CPU time used by the calling thread alone, so time spent blocked in a wait for the GPU hardly
// shows: 2 s and 500,000,000 ns read as 2.5.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The steady clock has no fixed origin, so only the difference between two readings means
// anything.
double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Engine and reference frames, alternating; the benchmark's own time is the
// pair.
void BM_Lit200_EngineVsGL(benchmark::State& state) {
  Debug::SetConsoleEnabled(false);
  Display display;
  DisplayOptions options;
  options.headless = true;
  options.graphics = true;
  if (!display.Open(options)) {
    state.SkipWithError("no GL context on SDL's offscreen driver");
    return;
  }
  {
    World world;
    display.Attach(world);
    Scene scene;
    int frame = 0;
    // These frames must come before the Reference is made: it takes over the engine's programs,
    // which the first draw compiles.
    for (; frame < 5; ++frame) {
      scene.Animate(frame);
      world.Step(1.0f / 60);
    }
    GraphicsDevice::Finish();
    const RenderSystem& system = world.GetService<RenderSystem>();
    // Declared after the world, the display and the scene, so it is destroyed before them, with
    // its GL context and the meshes it points to still there.
    Reference reference(scene, system, options.width, options.height);
    // Skipping does not leave the function; it makes the timed loop run zero times. The steps in
    // between therefore check ok() themselves.
    if (!reference.ok()) state.SkipWithError("the reference's targets cannot be made");
    for (int i = 0; i < 5 && reference.ok(); ++i) {
      scene.Animate(frame++);
      reference.Frame();
    }
    // Both draw the same picture: mean difference of a colour channel over
    // the frame (0..255), the same frame drawn by each.
    double pixelDiff = -1;
    if (reference.ok()) {
      // The frame number moves on only after the reference's turn, so both draw the same pose.
      scene.Animate(frame);
      world.Step(1.0f / 60);
      const Image engineImage = system.ReadFrame();
      scene.Animate(frame++);
      reference.Frame();
      const Image glImage = reference.Read();
      // Images of different sizes are not compared, as the loop below pairs the bytes by index.
      if (engineImage.rgba.size() == glImage.rgba.size() && !glImage.rgba.empty()) {
        double sum = 0;
        for (std::size_t i = 0; i < glImage.rgba.size(); ++i)
          sum += std::abs(static_cast<int>(engineImage.rgba[i]) - static_cast<int>(glImage.rgba[i]));
        // The mean runs over all four channels, alpha included. One byte in a hundred being off by
        // 5 gives 0.05.
        pixelDiff = sum / static_cast<double>(glImage.rgba.size());
      }
      if (const char* dir = std::getenv("BENCH_RENDER_IMAGES")) {
        engineImage.WritePng(std::string(dir) + "/engine.png");
        glImage.WritePng(std::string(dir) + "/reference.png");
      }
    }
    double engineCpu = 0, engineWall = 0, glCpu = 0, glWall = 0;
    for (auto _ : state) {
      double c0 = ThreadSeconds(), w0 = WallSeconds();
      scene.Animate(frame++);
      world.Step(1.0f / 60);
      GraphicsDevice::Finish();
      // One reading ends the engine's share and starts the reference's, so nothing between the two
      // goes uncounted.
      double c1 = ThreadSeconds(), w1 = WallSeconds();
      scene.Animate(frame++);
      // Waits for the GPU itself, so no Finish is called here. Animate counts towards both shares
      // and costs the same in each.
      reference.Frame();
      double c2 = ThreadSeconds(), w2 = WallSeconds();
      engineCpu += c1 - c0;
      engineWall += w1 - w0;
      glCpu += c2 - c1;
      glWall += w2 - w1;
    }
    const double n = static_cast<double>(state.iterations());
    if (n > 0) {
      state.counters["engine_cpu_ms"] = engineCpu / n * 1e3;
      state.counters["engine_wall_ms"] = engineWall / n * 1e3;
      state.counters["gl_cpu_ms"] = glCpu / n * 1e3;
      state.counters["gl_wall_ms"] = glWall / n * 1e3;
      // Above 1 the engine is the slower one: 3 ms against 2 ms gives 1.5. The CPU ratio shows the
      // engine's own overhead better, since waiting weighs little in it.
      state.counters["ratio_cpu"] = glCpu > 0 ? engineCpu / glCpu : 0;
      state.counters["ratio_wall"] = glWall > 0 ? engineWall / glWall : 0;
    }
    const RenderSystem::Stats& stats = system.lastFrameStats();
    state.counters["draws"] = stats.drawCalls;
    state.counters["casters"] = stats.shadowCasters;
    state.counters["mean_pixel_diff"] = pixelDiff;
    // To be set against "draws" and "casters" above; a clear gap would mean that the two sides
    // cull differently and the ratios compare unequal work. The last frames of the two lie one
    // animation step apart.
    state.counters["gl_draws"] = reference.draws();
    state.counters["gl_casters"] = reference.casters();
    state.SetLabel(GraphicsDevice::rendererName());
  }
  display.Close();
  Debug::SetConsoleEnabled(true);
}

BENCHMARK(BM_Lit200_EngineVsGL)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
