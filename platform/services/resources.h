#pragma once
// Resources: assets loaded by name from the assets folder, cached for the
// rest of the run. A name is a path below the folder without extension:
// "MarketingSettings" is assets/MarketingSettings.json, "levels/leg_01" is
// assets/levels/leg_01.json.
//
//   auto* settings = Resources::Load<Settings>("MarketingSettings");
//   GameObject* level = Resources::Load<GameObject>("levels/leg_01");
//   Instantiate(*level);   // a template is only ever cloned
//
// Data files (format: assets/README.md) give templates and settings
// assets; loaders registered by other modules give other files (sprites,
// sounds). A missing asset, or one of another kind or type than asked
// for, gives nullptr without a log line (the caller reports it in its own
// words); a file that exists but is bad gives nullptr and one error line
// naming the file, the object and the field, written once. Files that refer
// to each other in a loop are refused with the loop named ("the files refer
// to each other in a cycle: levels/a -> levels/b -> levels/a"). Names with
// "..", a leading '/', a backslash or control characters are refused with
// one error line. Main thread only.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/reflect/asset.h"
#include "platform/reflect/asset_resolver.h"

namespace engine {

class Resources {
 public:
  // The assets folder. Default: DefaultAssetRoot() (platform/core/asset_root.h).
  static const std::filesystem::path& Root();
  // Changing the folder unloads everything loaded so far.
  static void SetRoot(std::filesystem::path root);

  // T = GameObject: a template's root (detached: clone it with
  // Instantiate). T a component type: that component on a template's root.
  // T an asset type: the settings asset, when it is a T.
  template <class T>
  static T* Load(std::string_view name);
  // The template root or settings asset called `name`.
  static Object* Load(std::string_view name);

  // An asset of a registered loader's scheme ("sprite:ui/coin").
  static Object* Load(std::string_view scheme, std::string_view name);

  // Loads the data file `name` (any kind, scenes too) into the cache as
  // Load would and returns every error of it, and the list entries it left
  // out (OmitUnloadable), without logging them; empty when it loaded whole.
  static std::vector<std::string> Check(std::string_view name);

  // Makes the scene file `name` ("scenes/game") loadable with
  // SceneManager::LoadScene(buildIndex). A bad file refuses the load with
  // one error line and leaves the current scene.
  static void RegisterScene(int buildIndex, std::string name);

  // Files that are not data files: `scheme` is what data files write
  // before the name ("sprite"), `extension` the file's (".png"). The loader
  // returns nullptr and sets `error` when the file is bad.
  using Loader = std::function<std::unique_ptr<Object>(const std::filesystem::path& file, std::string& error)>;
  static void RegisterLoader(std::string scheme, std::string extension, Loader loader);

  // Drops every cached asset (handles to them read as empty afterwards).
  static void UnloadAll();

  struct ReloadResult {
    // The cached files reloaded, sorted: the changed ones and every cached
    // file built from them (one that instances a changed template or refers
    // to a changed asset, directly or through others).
    std::vector<std::string> reloaded;
    // Why the reload was refused, one loader message per line: the errors
    // of the changed files themselves, or of the first files built from
    // them that fail. Empty when it worked.
    std::vector<std::string> errors;
    // The copies replaced by a reload that worked. They stay alive as long
    // as this does, so that whoever holds handles to them can take the new
    // copies (Load by the same name) first; then let it go.
    std::shared_ptr<void> previous;
    bool ok() const { return errors.empty(); }
  };
  // Reads the data files `names` ("levels/can_base") again, with every
  // cached file built from them, all or nothing. When all of them load (a
  // file that was bad before and still is does not count, unless it is one
  // of `names`), the new copies replace the old ones in the cache and their
  // left-out list entries are logged once. When one fails, nothing changes:
  // the cache keeps the copies it had (no error line is logged; the caller
  // reports `errors`). A changed file that nothing loaded is only listed in
  // `reloaded` when something was built from it.
  static ReloadResult Reload(const std::vector<std::string>& names);

  static bool IsValidName(std::string_view name);
  // Resolves data-file references through this cache.
  static AssetResolver& Resolver();
};

template <class T>
T* Resources::Load(std::string_view name) {
  Object* object = Load(name);
  if constexpr (std::is_same_v<T, GameObject>) {
    return dynamic_cast<GameObject*>(object);
  } else if constexpr (std::is_base_of_v<Component, T>) {
    auto* root = dynamic_cast<GameObject*>(object);
    return root ? root->GetComponent<T>() : nullptr;
  } else {
    static_assert(std::is_base_of_v<Asset, T>, "Resources::Load<T>: T must be GameObject, a component or an asset");
    return dynamic_cast<T*>(object);
  }
}

}  // namespace engine
