// The can roll: the accuracy bar's material upkeep, and whole frames of a
// shipped can-roll level while the can rolls.
//
// BM_UpdateGradientMaterialUnchanged: UpdateGradientMaterial() on a bar
// whose fields did not change. Counters: material_writes and
// material_versions per call (both expected 0: a still bar writes nothing)
// and allocs per call.
//
// BM_CanRollFrameInFlight: one World::Step of 1/60 s of levels/can_01 with
// the can thrown and rolling (the game, its level, physics, IK, tweens; no
// GL in headless runs). Counters: budget_used, the frame's share of the
// 1/60 s headless frame budget (below 1 keeps up), and allocs per frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/alloc_counter.h"
#include "game/canroll/can_controller.h"
#include "game/canroll/hand_controller.h"
#include "game/core/game_manager.h"
#include "game/core/gameplay_controller.h"
#include "game/core/level.h"
#include "game/core/level_data.h"
#include "libs/ui_widgets/gradient_color_image.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics_layers.h"
#include "platform/reflect/layer_names.h"
#include "platform/render/material.h"
#include "platform/services/haptics.h"
#include "platform/services/player_prefs.h"
#include "platform/services/recording_haptics.h"
#include "platform/services/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void BM_UpdateGradientMaterialUnchanged(benchmark::State& state) {
  Debug::SetConsoleEnabled(false);
  World world;
  GameObject& canvas = GameObject::Create("Canvas");
  canvas.AddComponent<Canvas>();
  auto& bar = GameObject::Create("Bar", &canvas.transform()).AddComponent<Quorvel::UI::Widgets::GradientColorImage>();
  bar.rectTransform()->SetSizeDelta({800, 60});
  bar.foreColorPosition = 0.3f;
  bar.UpdateGradientMaterial();
  for (int i = 0; i < 3; ++i) world.Step(kFrame);  // built and drawn once
  const std::uint64_t writes = bar.materialWriteCount();
  const std::uint64_t version = bar.RenderMaterial()->version();
  const long long allocations = bench::Allocations();
  for (auto _ : state) bar.UpdateGradientMaterial();
  const double calls = static_cast<double>(state.iterations());
  state.counters["material_writes"] = static_cast<double>(bar.materialWriteCount() - writes) / calls;
  state.counters["material_versions"] = static_cast<double>(bar.RenderMaterial()->version() - version) / calls;
  state.counters["allocs"] = static_cast<double>(bench::Allocations() - allocations) / calls;
}
BENCHMARK(BM_UpdateGradientMaterialUnchanged);

// The game around one level: manager, controller, in-memory store.
struct CanRollGame {
  World world;
  GameplayController* controller = nullptr;
  GameManager* manager = nullptr;
  LevelData data;

  bool Start(GameObject& levelTemplate) {
    Haptics::Current().UseBackend<RecordingHaptics>();
    GameObject& game = GameObject::Create("Game");
    game.SetActive(false);
    controller = &game.AddComponent<GameplayController>();
    data.levelID = 30;
    data.level = Ref<GameObject>(levelTemplate);
    controller->levels.emplace_back(&data);
    manager = &game.AddComponent<GameManager>();
    manager->gameplayController = Ref<GameplayController>(controller);
    game.SetActive(true);
    for (int i = 0; i < 3; ++i) world.Step(kFrame);
    if (!controller->currentLevel) return false;
    manager->StartGameplay();
    for (int i = 0; i < 30; ++i) world.Step(kFrame);
    HandController* hand = HandController::FromLevel(*controller->currentLevel);
    if (!hand) return false;
    hand->ThrowCan(1.0f);
    for (int i = 0; i < 30 && !hand->IsReleased(); ++i) world.Step(kFrame);
    return hand->IsReleased();
  }
  bool Rolling() const {
    Level* level = controller->currentLevel.Get();
    HandController* hand = level ? HandController::FromLevel(*level) : nullptr;
    auto* can = hand && hand->can ? hand->can->GetComponent<CanController>() : nullptr;
    return can && can->checkSpeed;
  }
};

void BM_CanRollFrameInFlight(benchmark::State& state) {
  Debug::SetConsoleEnabled(false);
  LayerNames::SetLookup([](std::string_view name) { return PhysicsLayers::Find(name); });
  PlayerPrefs::OpenInMemory();
  GameObject* levelTemplate = Resources::Load<GameObject>("levels/can_01");
  if (!levelTemplate) {
    state.SkipWithError("levels/can_01 does not load");
    return;
  }
  auto game = std::make_unique<CanRollGame>();
  if (!game->Start(*levelTemplate)) {
    state.SkipWithError("the can was not thrown");
    return;
  }
  for (int i = 0; i < 10; ++i) game->world.Step(kFrame);  // warm-up in flight
  long long allocations = 0;
  double seconds = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    if (!game->Rolling()) {  // at rest: throw again in a fresh game
      state.PauseTiming();
      game.reset();
      game = std::make_unique<CanRollGame>();
      game->Start(*levelTemplate);
      state.ResumeTiming();
    }
    const long long before = bench::Allocations();
    const auto start = std::chrono::steady_clock::now();
    game->world.Step(kFrame);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    allocations += bench::Allocations() - before;
    ++frames;
  }
  game.reset();
  PlayerPrefs::Close();
  LayerNames::SetLookup(nullptr);
  state.counters["budget_used"] = seconds / static_cast<double>(frames) / kFrame;
  state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_CanRollFrameInFlight)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
