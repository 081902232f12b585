// Widget library: a burst of 100 currency coins in flight. Each measured
// iteration is one whole headless frame (update, canvas rebuild and
// composition, no GPU) of a canvas holding the counter and its 100 flying
// copies; when the last copy has arrived a new burst of 100 starts (outside
// the timing). A plain frame of the same canvas with nothing flying is the
// reference. Allocations are counted after one full burst of warm-up.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/alloc_counter.h"
#include "libs/ui_widgets/currency_hud_widget.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

using namespace engine;
using namespace Quorvel::UI::Widgets;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCoins = 100;

struct Hud {
  std::unique_ptr<Sprite> sprite;
  CurrencyHudWidget* widget = nullptr;
};

Hud Build() {
  Hud h;
  h.sprite = Sprite::Create(std::make_shared<Texture2D>(64, 64, Color{1, 0.8f, 0.2f, 1}));
  GameObject& canvasObject = GameObject::Create("Canvas");
  canvasObject.AddComponent<Canvas>();
  GameObject& o = GameObject::Create("Hud", &canvasObject.transform());
  o.SetActive(false);
  o.AddComponent<RectTransform>().SetAnchoredPosition({300, 820});
  auto& icon = GameObject::Create("Icon", &o.transform()).AddComponent<UIImage>();
  icon.SetSprite(h.sprite.get());
  GameObject& amountObject = GameObject::Create("Amount", &o.transform());
  amountObject.AddComponent<RectTransform>().SetSizeDelta({300, 80});
  auto& amount = amountObject.AddComponent<Text>();
  GameObject& container = GameObject::Create("Particles", &o.transform());
  container.AddComponent<RectTransform>();
  auto& group = container.AddComponent<CanvasGroup>();
  h.widget = &o.AddComponent<CurrencyHudWidget>();
  h.widget->currencyIconImage = &icon;
  h.widget->currencyAmountText = &amount;
  h.widget->particleContainer = &group;
  h.widget->groupParticleCount = kCoins;
  o.SetActive(true);
  h.widget->SetCurrencyAmount(0);
  return h;
}

int Flying(const CurrencyHudWidget& widget) {
  int n = 0;
  for (const auto& p : widget.particles()) n += p->IsActive() ? 1 : 0;
  return n;
}

void Burst(CurrencyHudWidget& widget) { widget.AddCurrencyWithAnimation(kCoins, {540, 300}); }

// One burst from start to the last arrival, untimed.
void WarmUp(World& world, CurrencyHudWidget& widget) {
  Burst(widget);
  for (int i = 0; i < 600 && Flying(widget) > 0; ++i) world.Step(kFrame);
  for (int i = 0; i < 60; ++i) world.Step(kFrame);
}

void BM_CurrencyBurst100InFlight(benchmark::State& state) {
  Debug::SetConsoleEnabled(false);
  Screen::SetSize(1080, 1920);
  World world;
  Hud h = Build();
  WarmUp(world, *h.widget);
  Burst(*h.widget);
  long long frames = 0, flyingSum = 0, allocations = 0;
  for (auto _ : state) {
    const long long before = bench::Allocations();
    world.Step(kFrame);
    allocations += bench::Allocations() - before;
    const int flying = Flying(*h.widget);
    flyingSum += flying;
    ++frames;
    if (flying == 0) {
      state.PauseTiming();
      h.widget->SetCurrencyAmount(0);
      Burst(*h.widget);
      state.ResumeTiming();
    }
  }
  state.counters["coins_in_flight_mean"] = double(flyingSum) / double(frames);
  state.counters["allocs_per_frame"] = double(allocations) / double(frames);
  state.counters["pool"] = double(h.widget->particles().size());
}
BENCHMARK(BM_CurrencyBurst100InFlight)->Unit(benchmark::kMicrosecond);

// The same canvas with every coin at rest: the frame around the flight.
void BM_CurrencyAtRest(benchmark::State& state) {
  Debug::SetConsoleEnabled(false);
  Screen::SetSize(1080, 1920);
  World world;
  Hud h = Build();
  WarmUp(world, *h.widget);
  long long frames = 0, before = bench::Allocations();
  for (auto _ : state) {
    world.Step(kFrame);
    ++frames;
  }
  state.counters["allocs_per_frame"] = double(bench::Allocations() - before) / double(frames);
}
BENCHMARK(BM_CurrencyAtRest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
