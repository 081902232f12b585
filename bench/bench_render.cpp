// Frame time of a lit scene of 200 objects at 540x960, rendered offscreen
// (SDL's offscreen driver on Mesa): the world's whole frame plus waiting for
// the GPU to finish it.

#include <benchmark/benchmark.h>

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
#include "platform/render/quality_settings.h"
#include "platform/render/render_system.h"

namespace {

using namespace engine;

constexpr int kObjects = 200;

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
      GameObject& go = CreatePrimitive(types[i % 4], "", colors[(i / 4) % 4]);
      float x = static_cast<float>(i % 20) - 9.5f, z = static_cast<float>(i / 20) * 1.6f - 6;
      go.transform().SetPosition({x * 1.1f, 1.0f, z});
      go.transform().SetLocalScale(Vector3(0.7f));
      movers.push_back(&go.transform());
    }
  }

  void Animate(int frame) {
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
  QualitySettings::SetShadows(shadows);
  QualitySettings::SetAntiAliasing(antiAliasing);
  QualitySettings::SetShadowResolution(shadowResolution);
  {
    World world;
    display.Attach(world);
    Scene scene;
    int frame = 0;
    for (; frame < 5; ++frame) {
      scene.Animate(frame);
      world.Step(1.0f / 60);
    }
    GraphicsDevice::Finish();
    for (auto _ : state) {
      scene.Animate(frame++);
      world.Step(1.0f / 60);
      GraphicsDevice::Finish();
    }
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
void BM_Lit200_HardShadows(benchmark::State& state) { RunFrames(state, ShadowQuality::HardOnly, 4); }
void BM_Lit200_Shadows2048(benchmark::State& state) { RunFrames(state, ShadowQuality::All, 4, 2048); }
void BM_Lit200_NoShadows(benchmark::State& state) { RunFrames(state, ShadowQuality::Disable, 4); }
void BM_Lit200_NoMultisampling(benchmark::State& state) { RunFrames(state, ShadowQuality::All, 0); }

BENCHMARK(BM_Lit200_Default)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_Lit200_HardShadows)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_Lit200_Shadows2048)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_Lit200_NoShadows)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_Lit200_NoMultisampling)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace

BENCHMARK_MAIN();
