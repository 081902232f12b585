// Canvas system: rebuilding and drawing a screen of 500 images (a third of
// them nine-sliced) and 100 texts, headless (no GPU: rebuild, walk and
// composition) and drawn on Mesa's offscreen GL context (the whole frame:
// scene clear, UI upload and draw calls, resolve); and the first tap on
// that screen.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/window/display.h"
#include "platform/render/graphics_device.h"
#include "platform/ui/canvas.h"
#include "platform/input/input_system.h"
#include "platform/ui/canvas_system.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rect_transform_utility.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

using namespace engine;

namespace {

struct Screen500 {
  std::vector<UIImage*> images;
  std::vector<Text*> texts;
  std::unique_ptr<Sprite> sprite;
};

// 500 images in a 20 x 25 grid, every third sliced, and 100 labels of ~12
// characters over them, on a 1080 x 1920 canvas.
Screen500 Build() {
  Screen500 s;
  auto texture = std::make_shared<Texture2D>(64, 64, Color{1, 1, 1, 1});
  s.sprite = Sprite::Create(texture, {}, {0.5f, 0.5f}, 100, Vector4(16));
  GameObject& go = GameObject::Create("Canvas");
  auto& canvas = go.AddComponent<Canvas>();
  RectTransform& root = *canvas.rectTransform();
  for (int i = 0; i < 500; ++i) {
    GameObject& o = GameObject::Create("Image", &root);
    auto& rt = o.AddComponent<RectTransform>();
    rt.SetSizeDelta({48, 64});
    rt.SetAnchoredPosition({-500 + (i % 20) * 52.0f, -900 + (i / 20) * 72.0f});
    auto& image = o.AddComponent<UIImage>();
    image.SetSprite(s.sprite.get());
    if (i % 3 == 0) image.SetType(UIImage::Type::Sliced);
    image.SetColor(Color{0.5f + (i % 5) * 0.1f, 0.6f, 0.9f, 1});
    s.images.push_back(&image);
  }
  for (int i = 0; i < 100; ++i) {
    GameObject& o = GameObject::Create("Text", &root);
    auto& rt = o.AddComponent<RectTransform>();
    rt.SetSizeDelta({400, 60});
    rt.SetAnchoredPosition({-300 + (i % 4) * 200.0f, -900 + (i / 4) * 72.0f});
    auto& text = o.AddComponent<Text>();
    text.SetText("Label " + std::to_string(i) + " ok");
    text.SetFontSize(32);
    text.SetColor(Color{1, 1, 1, 1});
    s.texts.push_back(&text);
  }
  return s;
}

void MarkAllDirty(Screen500& s) {
  for (UIImage* i : s.images) i->SetVerticesDirty();
  for (Text* t : s.texts) t->SetVerticesDirty();
}

void Report(benchmark::State& state, long long allocations, long long frames) {
  const auto& stats = CanvasSystem::Instance()->lastFrameStats();
  state.counters["allocs_per_frame"] = double(allocations) / double(frames);
  state.counters["vertices"] = stats.vertices;
  state.counters["batches"] = stats.batches;
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["rebuilds"] = stats.rebuilds;
}

// Headless: every graphic rebuilt, then the canvas walked and composed.
void BM_RebuildAll(benchmark::State& state) {
  Debug::SetConsoleEnabled(false);
  Screen::SetSize(1080, 1920);
  World world;
  Screen500 s = Build();
  for (int i = 0; i < 3; ++i) world.Step(1.0f / 60.0f);
  long long frames = 0, before = bench::Allocations();
  for (auto _ : state) {
    MarkAllDirty(s);
    CanvasSystem::Instance()->UpdateCanvases();
    ++frames;
  }
  Report(state, bench::Allocations() - before, frames);
}
BENCHMARK(BM_RebuildAll)->Unit(benchmark::kMicrosecond);

// Headless: nothing changed (the walk and the checks; composition skipped).
void BM_UnchangedFrame(benchmark::State& state) {
  Debug::SetConsoleEnabled(false);
  Screen::SetSize(1080, 1920);
  World world;
  Screen500 s = Build();
  for (int i = 0; i < 3; ++i) world.Step(1.0f / 60.0f);
  long long frames = 0, before = bench::Allocations();
  for (auto _ : state) {
    CanvasSystem::Instance()->UpdateCanvases();
    ++frames;
  }
  Report(state, bench::Allocations() - before, frames);
}
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMicrosecond);

// Headless: nothing changed, except 100 images moved and 20 texts showing a
// new number each frame (the usual animated screen).
void BM_AnimatedFrame(benchmark::State& state) {
  Debug::SetConsoleEnabled(false);
  Screen::SetSize(1080, 1920);
  World world;
  Screen500 s = Build();
  for (int i = 0; i < 3; ++i) world.Step(1.0f / 60.0f);
  std::vector<std::string> numbers;
  for (int i = 0; i < 100; ++i) numbers.push_back("Score " + std::to_string(1000 + i));
  long long frames = 0, before = bench::Allocations();
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) {
      auto* rt = s.images[i * 5]->rectTransform();
      rt->SetAnchoredPosition(rt->anchoredPosition() + Vector2(frames % 2 ? 1.0f : -1.0f, 0));
    }
    for (int i = 0; i < 20; ++i) s.texts[i]->SetText(numbers[(frames + i) % numbers.size()]);
    CanvasSystem::Instance()->UpdateCanvases();
    ++frames;
  }
  Report(state, bench::Allocations() - before, frames);
}
BENCHMARK(BM_AnimatedFrame)->Unit(benchmark::kMicrosecond);

// Takes the presses and clicks of the pointer events.
class TapTarget : public Component, public IPointerDownHandler, public IPointerClickHandler {
 public:
  void OnPointerDown(PointerEventData&) override { ++downs; }
  void OnPointerClick(PointerEventData&) override { ++clicks; }
  int downs = 0, clicks = 0;
};

// Headless: the first tap of a run (the frames of the press and of the
// release) on an image of the screen above, with a mouse that hovered first,
// in a new world each time: the pointer records, raycasts over the canvas
// and handler look-ups of a first touch.
void BM_FirstTouch(benchmark::State& state) {
  Debug::SetConsoleEnabled(false);
  Screen::SetSize(1080, 1920);
  long long touches = 0, allocations = 0;
  int clicks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      World world;
      Screen500 s = Build();
      // The left edge of the first image of a row, which no label covers.
      UIImage& image = *s.images[260];
      image.gameObject().AddComponent<TapTarget>();
      InputSystem& input = world.GetService<InputSystem>();
      for (int i = 0; i < 3; ++i) world.Step(1.0f / 60.0f);
      const Vector2 at =
          RectTransformUtility::WorldToScreenPoint(nullptr, image.transform().position()) - Vector2(14, 0);
      state.ResumeTiming();
      const long long before = bench::Allocations();
      input.QueueMouseMove(at + Vector2(30, 0));
      world.Step(1.0f / 60.0f);
      input.QueuePointerDown(0, at);
      world.Step(1.0f / 60.0f);
      input.QueuePointerUp(0, at);
      world.Step(1.0f / 60.0f);
      allocations += bench::Allocations() - before;
      ++touches;
      state.PauseTiming();
      clicks += image.GetComponent<TapTarget>()->clicks;
    }
    state.ResumeTiming();
  }
  if (clicks != touches) state.SkipWithError("a tap was not clicked");
  state.counters["allocs_per_first_touch"] = double(allocations) / double(touches);
}
BENCHMARK(BM_FirstTouch)->Unit(benchmark::kMicrosecond)->Iterations(20);

// Whole frames on the offscreen GL context (540 x 960 at scale 0.5), with
// the screen unchanged (arg 0), every graphic rebuilt each frame (arg 1), or
// no UI at all (arg -1: the cost of the frame around it).
void BM_DrawFrameGL(benchmark::State& state) {
  Debug::SetConsoleEnabled(false);
  static Display display;
  if (!display.isOpen()) {
    DisplayOptions options;
    options.headless = true;
    options.graphics = true;
    display.Open(options);
  }
  if (!display.hasGraphics()) {
    state.SkipWithError("no GL context (SDL offscreen driver with Mesa is needed)");
    return;
  }
  Screen::SetSize(540, 960);
  World world;
  display.Attach(world);
  GameObject::Create("Main Camera").AddComponent<Camera>();
  Screen500 s;
  if (state.range(0) >= 0) s = Build();
  for (int i = 0; i < 3; ++i) world.Step(1.0f / 60.0f);
  GraphicsDevice::Finish();
  const bool rebuild = state.range(0) != 0;
  long long frames = 0, before = bench::Allocations();
  for (auto _ : state) {
    if (rebuild) MarkAllDirty(s);
    world.Step(1.0f / 60.0f);
    GraphicsDevice::Finish();
    ++frames;
  }
  if (state.range(0) >= 0) Report(state, bench::Allocations() - before, frames);
}
BENCHMARK(BM_DrawFrameGL)->Arg(-1)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
