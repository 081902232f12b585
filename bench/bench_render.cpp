// Frame time of a lit scene of 200 objects at 540x960, rendered offscreen
// (SDL's offscreen driver on Mesa): the world's whole frame plus waiting for
// the GPU to finish it. The post-processing cases draw the same frame with
// one effect of the stack (or all of them) over the camera and report, as
// "ratio", their frame time over the same frame's without the stack,
// measured in turn in the same run (the time shown is the frame with it).

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/window/display.h"
#include "platform/render/graphics_device.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/post_process_layer.h"
#include "platform/render/post_process_volume.h"
#include "platform/render/sobel_outline.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_system.h"

namespace {

using namespace engine;

// With 20 to a row this makes ten rows; the ground plane comes on top, so a full view holds 201
// renderers.
constexpr int kObjects = 200;

// Builds its objects in the current world, so a World must exist before one is made. The
// transforms in `movers` are bare pointers into that world and must not be used once it is gone.
struct Scene {
  std::vector<Transform*> movers;

  Scene() {
    GameObject& cam = GameObject::Create("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 14, -16});
    cam.transform().LookAt({0, 0, 2});
    cam.AddComponent<Camera>().clearFlags = CameraClearFlags::Gradient;
    GameObject& sun = GameObject::Create("Sun");
    sun.transform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<Light>();
    CreatePrimitive(PrimitiveType::Plane, "Ground", {0.55f, 0.8f, 0.45f, 1}).transform().SetLocalScale({4, 1, 4});
    const PrimitiveType types[] = {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Capsule,
                                   PrimitiveType::Cylinder};
    const Color colors[] = {{1.0f, 0.55f, 0.3f, 1}, {0.35f, 0.6f, 1, 1}, {1, 0.85f, 0.3f, 1}, {0.9f, 0.4f, 0.6f, 1}};
    for (int i = 0; i < kObjects; ++i) {
      // The shape changes with each object and the colour with every fourth, so 16 objects in a
      // row show all 16 pairs: object 5 is a sphere in the second colour, object 9 a sphere in the
      // third.
      GameObject& go = CreatePrimitive(types[i % 4], "", colors[(i / 4) % 4]);
      // Object 0 lands at x = -9.5 * 1.1 = -10.45, z = -6 and object 199 at x = 10.45, z = 9 * 1.6
      // - 6 = 8.4, a block centred on x = 0 in front of the camera.
      float x = static_cast<float>(i % 20) - 9.5f, z = static_cast<float>(i / 20) * 1.6f - 6;
      go.transform().SetPosition({x * 1.1f, 1.0f, z});
      go.transform().SetLocalScale(Vector3(0.7f));
      movers.push_back(&go.transform());
    }
  }

  void Animate(int frame) {
    // Every mover gets a new angle each frame, so no frame can reuse the matrices of the last.
    // Object 10 in frame 5 stands at 5 * 2 + 10 * 7 = 80 degrees.
    for (std::size_t i = 0; i < movers.size(); ++i)
      movers[i]->SetEulerAngles({0, static_cast<float>((frame * 2 + static_cast<int>(i) * 7) % 360), 0});
  }
};

// Defaults of QualitySettings unless given.
void RunFrames(benchmark::State& state, ShadowQuality shadows, int antiAliasing, int shadowResolution = 1024) {
  Debug::SetConsoleEnabled(false);
  Display display;
  DisplayOptions options;
  options.headless = true;
  options.graphics = true;
  if (!display.Open(options)) {
    state.SkipWithError("no GL context on SDL's offscreen driver");
    return;
  }
  // These settings are static and outlive the world, so they are made before anything is drawn and
  // put back at the end; otherwise one case would leak its look into the next.
  QualitySettings::SetShadows(shadows);
  QualitySettings::SetAntiAliasing(antiAliasing);
  QualitySettings::SetShadowResolution(shadowResolution);
  {
    // The block ends the world before the display closes, so that what the world lets go of at its
    // end still finds the display open.
    World world;
    display.Attach(world);
    Scene scene;
    int frame = 0;
    // Five frames outside the timed loop take the cost of first use, such as uploads and program
    // compilation.
    for (; frame < 5; ++frame) {
      scene.Animate(frame);
      world.Step(1.0f / 60);
    }
    // Drains the warm-up frames' GPU work, which would otherwise be counted in the first timed
    // iteration.
    GraphicsDevice::Finish();
    for (auto _ : state) {
      scene.Animate(frame++);
      world.Step(1.0f / 60);
      // GL calls only queue work; without this wait the time would be that of issuing the frame,
      // not of drawing it.
      GraphicsDevice::Finish();
    }
    // Counts of the last frame drawn, not a mean over the run.
    const RenderSystem::Stats& stats = world.GetService<RenderSystem>().lastFrameStats();
    state.counters["draws"] = stats.drawCalls;
    state.counters["casters"] = stats.shadowCasters;
    state.SetLabel(GraphicsDevice::rendererName());
  }
  QualitySettings::ResetToDefaults();
  display.Close();
  Debug::SetConsoleEnabled(true);
}

// The default look: soft shadows (1024 map), 4x multisampling.
void BM_Lit200_Default(benchmark::State& state) { RunFrames(state, ShadowQuality::All, 4); }
// Each of these four cases changes one setting of the default look, so the difference from
// BM_Lit200_Default is the cost of that setting.
void BM_Lit200_HardShadows(benchmark::State& state) { RunFrames(state, ShadowQuality::HardOnly, 4); }
// A 2048 map has four times the texels of the default 1024 one.
void BM_Lit200_Shadows2048(benchmark::State& state) { RunFrames(state, ShadowQuality::All, 4, 2048); }
void BM_Lit200_NoShadows(benchmark::State& state) { RunFrames(state, ShadowQuality::Disable, 4); }
void BM_Lit200_NoMultisampling(benchmark::State& state) { RunFrames(state, ShadowQuality::All, 0); }

BENCHMARK(BM_Lit200_Default)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_Lit200_HardShadows)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_Lit200_Shadows2048)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_Lit200_NoShadows)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_Lit200_NoMultisampling)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// The default look with post-processing: `turnOn` sets the profile of one
// global volume.
void RunPostProcessed(benchmark::State& state, const std::function<void(PostProcessProfile&)>& turnOn) {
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
    // No quality setting is made here: the default look relies on RunFrames resetting its settings
    // before it returns.
    World world;
    display.Attach(world);
    Scene scene;
    PostProcessProfile profile;
    turnOn(profile);
    GameObject& volume = GameObject::Create("Volume");
    volume.SetLayer(8);
    volume.AddComponent<PostProcessVolume>().sharedProfile = profile;
    // Finds the camera that Scene made, so the scene has to be built before this line.
    Camera* camera = world.GetService<RenderSystem>().mainCamera();
    auto& layer = camera->gameObject().AddComponent<PostProcessLayer>();
    layer.volumeTrigger = camera->transform();
    // A bit mask, not an index: 1 << 8 = 256 selects layer 8, the one given to the volume above.
    // Change both together, or the layer no longer looks at the volume and the effects go
    // unmeasured.
    layer.volumeLayer = 1 << 8;
    layer.Init(nullptr);

    int frame = 0;
    // Mean seconds per frame of `n` frames.
    auto frames = [&](int n) {
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < n; ++i) {
        scene.Animate(frame++);
        world.Step(1.0f / 60);
        GraphicsDevice::Finish();
      }
      // The mean needs n of at least 1. The frame counter is shared by all calls, so the motion
      // runs on from block to block.
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / n;
    };
    // Blocks of frames without and with the stack, in turn, so that the
    // load of a shared machine weighs on both alike; the first frame of each
    // block with the stack (no motion history yet) is not counted.
    double without = 0, with = 0;
    for (auto _ : state) {
      layer.SetEnabled(false);
      without += frames(10);
      layer.SetEnabled(true);
      frames(1);
      const double perFrame = frames(10);
      with += perFrame;
      // Only the frames with the stack make up the reported time, though an iteration draws 10 + 1
      // + 10 = 21 frames. This takes effect through UseManualTime in the registrations below.
      state.SetIterationTime(perFrame);
    }
    // Sums of 0.060 s with the stack and 0.050 s without give 1.2, a frame 20 percent longer.
    state.counters["ratio"] = without > 0 ? with / without : 0;
    // The last frame drawn had the layer enabled, since each iteration ends with that block; with
    // the order swapped this would count the effects of a frame without the stack.
    state.counters["effects"] = world.GetService<RenderSystem>().lastFrameStats().postProcessEffects;
    state.SetLabel(GraphicsDevice::rendererName());
  }
  display.Close();
  Debug::SetConsoleEnabled(true);
}

// This and the five setters below are also run one after another on a single profile by the
// whole-stack case, so each may touch only its own effect.
void ColorGradingOn(PostProcessProfile& p) {
  p.colorGrading.enabled.Override(true);
  p.colorGrading.hueShift.Override(20);
  p.colorGrading.saturation.Override(30);
  p.colorGrading.contrast.Override(20);
}
void AmbientOcclusionOn(PostProcessProfile& p) {
  p.ambientOcclusion.enabled.Override(true);
  p.ambientOcclusion.intensity.Override(0.25f);
  p.ambientOcclusion.radius.Override(0.25f);
}
void DepthOfFieldOn(PostProcessProfile& p) {
  p.depthOfField.enabled.Override(true);
  p.depthOfField.focusDistance.Override(10);
  p.depthOfField.aperture.Override(2);
  p.depthOfField.focalLength.Override(100);
}
void MotionBlurOn(PostProcessProfile& p) {
  p.motionBlur.enabled.Override(true);
  p.motionBlur.shutterAngle.Override(270);
}
void VignetteOn(PostProcessProfile& p) {
  p.vignette.enabled.Override(true);
  p.vignette.intensity.Override(0.4f);
  p.vignette.smoothness.Override(0.6f);
}
void SobelOutlineOn(PostProcessProfile& p) {
  // Unlike the other effects this one is no member of the profile: its settings are added first
  // and then filled in through the returned reference.
  SobelOutline& s = p.AddSettings<SobelOutline>();
  s.enabled.Override(true);
  s.sobelResolution.Override(1.5f);
}

// The layer is enabled but the profile turns nothing on, so the ratio shows what the stack costs
// by itself.
void BM_PostProcess_AllOff(benchmark::State& state) { RunPostProcessed(state, [](PostProcessProfile&) {}); }
void BM_PostProcess_ColorGrading(benchmark::State& state) { RunPostProcessed(state, ColorGradingOn); }
void BM_PostProcess_AmbientOcclusion(benchmark::State& state) { RunPostProcessed(state, AmbientOcclusionOn); }
void BM_PostProcess_DepthOfField(benchmark::State& state) { RunPostProcessed(state, DepthOfFieldOn); }
void BM_PostProcess_MotionBlur(benchmark::State& state) { RunPostProcessed(state, MotionBlurOn); }
void BM_PostProcess_Vignette(benchmark::State& state) { RunPostProcessed(state, VignetteOn); }
void BM_PostProcess_SobelOutline(benchmark::State& state) { RunPostProcessed(state, SobelOutlineOn); }
void BM_PostProcess_WholeStack(benchmark::State& state) {
  RunPostProcessed(state, [](PostProcessProfile& p) {
    ColorGradingOn(p);
    AmbientOcclusionOn(p);
    DepthOfFieldOn(p);
    MotionBlurOn(p);
    VignetteOn(p);
    SobelOutlineOn(p);
  });
}

// Manual time is needed in all of these, as the loop also draws the frames without the stack. With
// 12 iterations each result rests on 120 counted frames per side.
BENCHMARK(BM_PostProcess_AllOff)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(12);
BENCHMARK(BM_PostProcess_ColorGrading)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(12);
BENCHMARK(BM_PostProcess_AmbientOcclusion)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(12);
BENCHMARK(BM_PostProcess_DepthOfField)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(12);
BENCHMARK(BM_PostProcess_MotionBlur)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(12);
BENCHMARK(BM_PostProcess_Vignette)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(12);
BENCHMARK(BM_PostProcess_SobelOutline)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(12);
BENCHMARK(BM_PostProcess_WholeStack)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(12);

}  // namespace

BENCHMARK_MAIN();
