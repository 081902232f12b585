#pragma once
// Scene: a set of root objects. Scenes are built from a registered builder
// by build index (data files register theirs); SceneManager loads them,
// keeps objects marked DontDestroyOnLoad across loads and announces each
// load once.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/game_object.h"

namespace engine {

class Scene {
 public:
  Scene(std::string name, int buildIndex) : _name(std::move(name)), _buildIndex(buildIndex) {}
  ~Scene();
  Scene(const Scene&) = delete;

  const std::string& name() const { return _name; }
  int buildIndex() const { return _buildIndex; }
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return _roots; }

  // Makes `object` a root of this scene and wakes it when active.
  GameObject& AddRoot(std::unique_ptr<GameObject> object);
  // Root by name, or an object by path "Root/Child".
  GameObject* Find(std::string_view nameOrPath) const;

 private:
  friend class GameObject;
  friend class World;
  friend class SceneManager;
  friend class Transform;
  std::string _name;
  int _buildIndex;
  bool _building = false;
  std::vector<std::unique_ptr<GameObject>> _roots;
};

class SceneManager {
 public:
  using Builder = std::function<bool(Scene&)>;

  // Registers how the scene with `buildIndex` is built. The builder fills the
  // scene (returning false refuses the load, leaving the current scene).
  static void Register(int buildIndex, std::string name, Builder builder);
  static int sceneCountInBuildSettings();

  // Loads the scene with `buildIndex` at the end of the current frame (at
  // once when no frame is running): every object not kept is destroyed, the
  // new scene is built and woken, and sceneLoaded fires once.
  static void LoadScene(int buildIndex);
  static Scene& GetActiveScene();
  // Keeps a root object (and its children) across scene loads.
  static void DontDestroyOnLoad(GameObject& object);

  static Event<Scene&>& sceneLoaded();

  // Fills `scene` with the registered builder of `buildIndex` without waking
  // anything. False (with an error line) when there is none or it refused.
  [[nodiscard]] static bool BuildScene(int buildIndex, Scene& scene);
};

}  // namespace engine
