#include "app/game_setup.h"

#include <cmath>
#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_layers.h"
#include "platform/reflect/layer_names.h"
#include "platform/services/debug_options.h"
#include "platform/services/debug_panel.h"
#include "platform/services/player_prefs.h"
#include "platform/services/resources.h"
#include "platform/ui/debug_overlay.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

namespace app {

bool LoadGame(engine::World& world) {
  engine::LayerNames::SetLookup([](std::string_view name) { return engine::PhysicsLayers::Find(name); });
  engine::RegisterSpriteLoader();  // the scene names its sprites before any image exists
  engine::Resources::RegisterScene(0, "scenes/game");
  // A scene change is an idle moment: fold the store's write-ahead log in.
  engine::SceneManager::sceneLoaded().Subscribe([](engine::Scene&) { engine::PlayerPrefs::Checkpoint(); });
  engine::SceneManager::LoadScene(0);
  if (engine::SceneManager::GetActiveScene().buildIndex() != 0) {
    engine::Debug::LogError("quorvel-game: the game scene 'scenes/game' could not be loaded");
    return false;
  }
  // Texts that count (coins, level numbers) show digits and signs later:
  // their glyphs are made now rather than in the frame that first shows them.
  for (engine::Scene* scene : world.loadedScenes())
    for (const auto& root : scene->roots())
      for (engine::Text* text : root->GetComponentsInChildren<engine::Text>(true)) text->PrepareGlyphs("0123456789+-.,:%/ ");
  // The game declares no debug options of its own; the panel shows its built-in pages.
  world.GetService<engine::DebugPanel>().AddOptionsContainer(std::make_shared<engine::DebugOptionsContainer>("Game"));
  world.GetService<engine::DebugOverlay>();
  return true;
}

void TraceTaps(engine::World& world) {
  world.AddHook(engine::FramePhase::Input, engine::InputSystem::kSampleOrder + 1, [] {
    if (!engine::Debug::TraceEnabled()) return;
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
      const engine::Touch touch = engine::Input::GetTouch(i);
      const char* what = touch.phase == engine::TouchPhase::Began ? "down"
                         : touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled
                             ? "up"
                             : nullptr;
      if (!what) continue;
      engine::Debug::Trace("tap ", what, " ", std::lround(touch.position.x), " ", std::lround(touch.position.y));
    }
  });
}

}  // namespace app
