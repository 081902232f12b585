/*
 * Holds a scene's root objects and the table of builders that fill scenes by build index.
 * SceneManager keeps that table itself but passes load requests, the active scene and the load
 * event to the current World. Roots are owned by their scene, so keeping an object across loads
 * means moving its ownership to the World's kept scene.
 */
#include "platform/core/scene.h"

#include <map>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {

Scene::~Scene() = default;

GameObject& Scene::AddRoot(std::unique_ptr<GameObject> object) {
  GameObject& ref = *object;
  ref._parent = nullptr;
  ref.SetSceneRecursive(this);
  ref._transform->MarkWorldDirty();
  _roots.push_back(std::move(object));
  // A scene being built wakes as a whole once it is complete.
  if (World::Exists() && !_building && ref.activeSelf() && !ref.activeInHierarchy())
    World::Current().OnActivated(ref);
  return ref;
}

GameObject* Scene::Find(std::string_view nameOrPath) const {
  std::size_t slash = nameOrPath.find('/');
  std::string_view first = nameOrPath.substr(0, slash);
  for (const auto& root : _roots) {
    if (root->name() != first) continue;
    if (slash == std::string_view::npos) return root.get();
    // A root with the right name but without the rest of the path does not end the search; a later
    // root of the same name is tried.
    if (Transform* t = root->transform().Find(nameOrPath.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

namespace {
struct SceneEntry {
  std::string name;
  SceneManager::Builder builder;
};
std::map<int, SceneEntry>& Registry() {
  static std::map<int, SceneEntry> registry;
  return registry;
}
}  // namespace

void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
  // Registering an index again replaces the earlier entry.
  Registry()[buildIndex] = SceneEntry{std::move(name), std::move(builder)};
}

int SceneManager::sceneCountInBuildSettings() {
  // One past the highest index, gaps included: scenes 0 and 5 give 6.
  return Registry().empty() ? 0 : Registry().rbegin()->first + 1;
}

void SceneManager::LoadScene(int buildIndex) { World::Current().RequestSceneLoad(buildIndex); }

Scene& SceneManager::GetActiveScene() { return World::Current().activeScene(); }

void SceneManager::DontDestroyOnLoad(GameObject& object) {
  World& world = World::Current();
  if (object.parent()) {
    Debug::LogWarning("DontDestroyOnLoad only works for root objects; '" + object.name() + "' has a parent");
    return;
  }
  // An object with no scene is not owned by one, so there is nothing to move.
  if (object.scene() == &world.keptScene() || !object.scene()) return;
  std::unique_ptr<GameObject> owned = object.Release();
  object.SetSceneRecursive(&world.keptScene());
  world.keptScene()._roots.push_back(std::move(owned));
}

Event<Scene&>& SceneManager::sceneLoaded() { return World::Current().sceneLoadedEvent(); }

bool SceneManager::BuildScene(int buildIndex, Scene& scene) {
  auto it = Registry().find(buildIndex);
  if (it == Registry().end()) {
    Debug::LogError("SceneManager.LoadScene: no scene with build index " + std::to_string(buildIndex));
    return false;
  }
  scene._name = it->second.name;
  // While this is set, AddRoot adds roots without activating them.
  scene._building = true;
  bool ok = it->second.builder(scene);
  scene._building = false;
  return ok;
}

}  // namespace engine
