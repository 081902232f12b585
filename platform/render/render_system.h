#pragma once
// RenderSystem: draws the world's cameras at FramePhase::Render. It keeps
// the registries of cameras, lights and mesh renderers (components register
// themselves while enabled) and renders into its own frame image, which the
// window module shows (frame_presenter.h) and reads for screenshots.
//
// Its parts, one file each: the registries and camera hooks
// (render_registries.cpp), view culling (render_culling.cpp, frustum.h),
// the frame targets (frame_targets.h), the shadow pass (shadow_pass.h),
// program and material binding (program_binder.h) and the draw loop
// (render_system.cpp). Cameras draw into an off-screen colour + depth
// target and the frame image is made from it by a final copy (Resolve). A
// camera with a post-processing layer (post_process_layer.h) has its
// effects drawn over its view right after its transparent renderers.
//
// Order of the Render phase (hook orders):
//   kSceneOrder        every camera by ascending depth: shadow map of the main
//                      light, clear, opaque renderers (sorted by material),
//                      camera hooks, transparent renderers (back to front),
//                      the camera's post-processing effects
//   kPostProcessOrder  free for full-screen effects
//   kOverlayOrder      free for screen-space UI
//   kDebugLinesOrder   debug lines over everything (debug_lines.h)
//   kResolveOrder      the multisampled image is resolved into the frame image;
//                      headless, the system then waits until the GL has drawn
//                      the frame (a window's buffer swap waits for it
//                      otherwise): without a wait, a software rasteriser
//                      still draws one frame while the next one is queued,
//                      and its memory for queued frames grows the heap
// Hooks between kSceneOrder and kResolveOrder draw into the frame target
// (BindFrameTarget()).
//
// Without a GL context (headless runs without screenshots, tests) nothing is
// drawn and no GL call is made; cameras, rays and screen conversions work as
// usual. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/application.h"
#include "platform/core/world.h"
#include "platform/render/bounds.h"
#include "platform/render/image.h"
#include "platform/render/post_process_stack.h"
#include "platform/render/program_binder.h"
#include "platform/render/render_settings.h"
#include "platform/render/shader.h"
#include "platform/render/shadow_pass.h"

namespace engine {

class Camera;
class Light;
class Material;
class Mesh;
class MeshRenderer;
class PostProcessLayer;
class PostProcessVolume;
struct FrameTargets;
class ShadowPass;

// What a camera sees, for drawing code: matrices in OpenGL convention.
struct CameraView {
  const Camera* camera = nullptr;  // nullptr for screen-space views
  Matrix4 view{1}, projection{1}, viewProjection{1};
  Vector3 position{0};
  Rect pixelRect;

  static CameraView Of(const Camera& camera);
  // Pixels of a width x height screen, origin bottom-left, depth -1..1.
  static CameraView ScreenSpace(int width, int height);
};

class RenderSystem : public WorldService {
 public:
  static constexpr int kSceneOrder = frame_slot::kRenderScene.order;
  static constexpr int kPostProcessOrder = frame_slot::kRenderPostProcess.order;
  static constexpr int kOverlayOrder = frame_slot::kUiDraw.order;
  static constexpr int kDebugLinesOrder = frame_slot::kDebugLines.order;
  static constexpr int kResolveOrder = frame_slot::kRenderResolve.order;

  explicit RenderSystem(World& world);
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;

  // The environment lighting; read every frame.
  RenderSettings settings;
  // False skips drawing (and BindFrameTarget fails), so a headless run can
  // draw only the frame it keeps; the frame image holds the last frame drawn.
  bool renderingEnabled = true;

  // Enabled cameras in the order they were enabled.
  const std::vector<Camera*>& cameras() const { return _cameras; }
  Camera* mainCamera() const;
  Light* mainLight() const { return _lights.empty() ? nullptr : _lights.front(); }

  // Runs `hook(view)` for every camera after its opaque renderers, with
  // the camera's viewport and depth buffer bound, in the order added. A hook
  // may add or remove hooks; one added runs from the next camera on. Returns
  // an id for RemoveCameraHook.
  int AddCameraHook(std::function<void(const CameraView&)> hook);
  void RemoveCameraHook(int id);

  // Draws `mesh` with `material` at `objectToWorld` as seen by `view`, now,
  // into the bound target. For hooks; false without a GL context.
  bool DrawMesh(Mesh& mesh, const Matrix4& objectToWorld, Material& material, const CameraView& view);

  // Binds the frame target (multisampled scene image) for drawing, with the
  // full-screen viewport. False without a GL context.
  bool BindFrameTarget();
  // The last frame rendered: resolved image handle and its size (0 before
  // the first frame or without a GL context).
  unsigned int frameTexture() const;
  unsigned int frameFramebuffer() const;
  int frameWidth() const;
  int frameHeight() const;
  bool hasFrame() const { return _hasFrame; }
  // Pixels of the last frame; empty before the first or without a context.
  Image ReadFrame() const;

  struct Stats {
    int cameras = 0;
    int drawCalls = 0;      // scene draws, all cameras
    int shadowCasters = 0;  // draws into the shadow map
    int culled = 0;         // renderers skipped as outside a camera's view, summed over cameras
    int postProcessEffects = 0;  // post-processing effects drawn, all cameras
  };
  const Stats& lastFrameStats() const { return _stats; }

  // Registration, called by the components.
  void Register(Camera& camera);
  void Unregister(Camera& camera);
  void Register(Light& light);
  void Unregister(Light& light);
  void Register(MeshRenderer& renderer);
  void Unregister(MeshRenderer& renderer);
  void Register(PostProcessVolume& volume);
  void Unregister(PostProcessVolume& volume);
  void Register(PostProcessLayer& layer);
  void Unregister(PostProcessLayer& layer);

 private:
  struct DrawItem {
    MeshRenderer* renderer;
    Material* material;
    Shader* shader;
    Mesh* mesh;
    int queue;
    float distance;
    Matrix4 objectToWorld;
    // Sort keys that do not depend on addresses: the draw serials of the
    // shader, material and mesh, and the renderer's place in this frame's
    // collection.
    std::uint32_t shaderSerial, materialSerial, meshSerial, order;
  };

  void RenderScene();
  void Resolve();
  bool PrepareTargets(int width, int height);
  void RenderCamera(Camera& camera);
  void RenderShadows(const Camera& camera);
  void Collect(const Camera& camera, const CameraView& view);
  void DrawItems(const CameraView& view, std::size_t begin, std::size_t end);
  void DrawBackground(const Camera& camera);
  void RunCameraHooks(const CameraView& view);
  void PostProcess(const Camera& camera, const CameraView& view, int x, int y, int w, int h, std::size_t opaqueEnd);
  SceneLighting Lighting() const;

  World& _world;
  std::vector<int> _hooks;
  std::vector<Camera*> _cameras;
  std::vector<Light*> _lights;
  std::vector<MeshRenderer*> _renderers;
  friend class PostProcessLayer;
  std::vector<PostProcessVolume*> _volumes;  // enabled, in enable order
  std::vector<PostProcessLayer*> _layers;
  PostProcessStack _postProcess;
  std::vector<PostProcessStack::MovingObject> _movingObjects;
  std::vector<Camera*> _sortedCameras;
  std::vector<DrawItem> _items;
  struct CameraHook {
    int id;
    std::function<void(const CameraView&)> fn;
  };
  std::vector<CameraHook> _cameraHooks;
  std::vector<CameraHook> _addedHooks;  // added while hooks run
  bool _runningHooks = false;
  int _nextCameraHook = 1;

  void ThrottleFrames();

  std::unique_ptr<FrameTargets> _targets;
  std::unique_ptr<ShadowPass> _shadowPass;

  ProgramBinder _binder;
  bool _hasFrame = false;
  bool _drewThisFrame = false;
  Stats _stats;
  // Shadow state of the camera being drawn.
  ShadowParams _shadow;
  Bounds _receivers;  // around the visible shadow receivers of the camera being drawn
  bool _hasReceivers = false;
};

}  // namespace engine
