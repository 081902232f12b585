/*
 * Loads JSON data files and files of registered kinds from below the asset root and keeps the
 * results, failures included, in one cache that owns the objects. A data file that refers to
 * others comes back into the same cache through the resolver, so nested loads fill it too, and a
 * loop shows as an entry still loading. Names read meanwhile are noted in the loading file's
 * entry; a reload follows these notes to rebuild what depends on a changed file, or restores the
 * old entries on failure. Registered scenes are read from disk at each run of their callback.
 */
#include "platform/services/resources.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <system_error>
#include <vector>

#include "platform/core/asset_root.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/reflect/data_file.h"

namespace engine {
namespace {

// The outcome of one load. At most one of `root` and `object` is set; a bad file keeps its entry
// with `error`, so it is not read again until it is unloaded or reloaded.
struct Entry {
  std::unique_ptr<GameObject> root;  // templates
  std::unique_ptr<Object> object;    // settings assets and loaded files
  std::string error;                 // the file is bad: its first error
  std::vector<std::string> errors;   // every error of the bad file
  std::vector<std::string> omitted;  // list entries left out of a file that loaded
  // True while LoadData is inside DataFile::Load for this entry; meeting it again in that time
  // means a cycle.
  bool loading = false;
  bool reported = false;
  bool scene = false;                // a scene file: not an asset
  std::set<std::string, std::less<>> uses;  // keys of the files read while loading it (instances, references)
  // Gives nullptr for a bad file, a scene, or an entry still loading.
  Object* Get() const { return root ? root.get() : object.get(); }
};

struct LoaderEntry {
  std::string extension;
  Resources::Loader load;
};

class Cache final : public AssetResolver {
 public:
  std::filesystem::path root;
  bool rootSet = false;
  std::map<std::string, Entry, std::less<>> entries;  // by "name" or "scheme:name"
  std::map<std::string, LoaderEntry, std::less<>> loaders;
  std::vector<std::string> loadingNow;  // the data files being loaded, outermost first

  // Notes that the file being loaded now read `key` (a data file's name or
  // "scheme:name"), so that a reload of `key` reloads it too.
  void NoteUse(std::string key) {
    // With no data file loading, as when a scene callback resolves its references, there is no
    // entry to note the use in.
    if (loadingNow.empty()) return;
    auto it = entries.find(loadingNow.back());
    if (it != entries.end()) it->second.uses.insert(std::move(key));
  }

  // The entry of a data file, loaded when needed; nullptr when the file
  // does not exist.
  Entry* LoadData(std::string_view name) {
    auto it = entries.find(name);
    if (it != entries.end()) return &it->second;  // loaded, failed, or being loaded (a cycle)
    std::filesystem::path file = Resources::Root() / (std::string(name) + ".json");
    std::error_code ec;
    // A missing file gets no entry, so a later call looks on disk again and finds it once it
    // exists.
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    // The entry goes into the map before the file is read: a nested reference back to this name
    // then finds it marked as loading instead of recursing without end.
    Entry& entry = entries[std::string(name)];
    entry.loading = true;
    loadingNow.emplace_back(name);
    DataFileResult result = DataFile::Load(file, std::string(name) + ".json", this);
    // The map may have grown during the nested loads; `entry` is still valid (std::map).
    loadingNow.pop_back();
    entry.loading = false;
    if (!result.ok()) {
      entry.error = std::move(result.error);
      entry.errors = std::move(result.errors);
      return &entry;
    }
    entry.omitted = std::move(result.omitted);
    switch (result.content.kind) {
      case DataFileKind::Template:
        entry.root = std::move(result.content.objects.front());
        break;
      case DataFileKind::Asset:
        result.content.asset->SetAssetName(std::string(name));
        entry.object = std::move(result.content.asset);
        break;
      case DataFileKind::Scene:
        entry.scene = true;
        break;
    }
    return &entry;
  }

  // Keys here contain a ':' that valid names cannot have, so "scheme:name" does not collide with a
  // data file of the same name.
  Entry* LoadFile(std::string_view scheme, std::string_view name) {
    auto loader = loaders.find(scheme);
    if (loader == loaders.end()) return nullptr;
    std::string key = std::string(scheme) + ":" + std::string(name);
    auto it = entries.find(key);
    if (it != entries.end()) return &it->second;
    std::filesystem::path file = Resources::Root() / (std::string(name) + loader->second.extension);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    Entry& entry = entries[key];
    std::string error;
    entry.object = loader->second.load(file, error);
    if (!entry.object)
      entry.error = std::string(name) + loader->second.extension + ": " + (error.empty() ? "cannot be loaded" : error);
    else if (auto* asset = dynamic_cast<Asset*>(entry.object.get()))
      asset->SetAssetName(std::string(name));
    return &entry;
  }

  bool ReadDataFile(std::string_view name, std::string& text, std::string& error) override {
    // Noted before the checks, so even a missing file counts as used: when it appears later, a
    // reload that names it also reloads the file that wanted it.
    NoteUse(std::string(name));
    if (!Resources::IsValidName(name)) {
      error = "not a valid asset name";
      return false;
    }
    const std::string fileName = std::string(name) + ".json";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(Resources::Root() / fileName, ec)) {
      error = "no such template";
      return false;
    }
    return DataFile::ReadText(Resources::Root() / fileName, fileName, text, error);
  }

  // Writes the entry's error, or the entries it left out, once.
  static void Report(Entry& entry) {
    if (entry.reported) return;
    entry.reported = true;
    if (!entry.error.empty()) Debug::LogError(entry.error);
    for (const std::string& line : entry.omitted) Debug::LogError(line);
  }

  // "levels/a -> levels/b -> levels/a" when loading `name` again closes a loop.
  std::string Cycle(std::string_view name) const {
    auto first = std::find(loadingNow.begin(), loadingNow.end(), name);
    std::string chain;
    for (auto it = first; it != loadingNow.end(); ++it) chain += *it + " -> ";
    return chain + std::string(name);
  }

  Object* Resolve(std::string_view scheme, std::string_view name, std::string& error) override {
    if (!Resources::IsValidName(name)) {
      error = "not a valid asset name (";
      error += name;
      error += ")";
      return nullptr;
    }
    Entry* entry = nullptr;
    // Both schemes read the same JSON file and share one entry under the plain name; the file's
    // own kind decides below which of the two fits. They are matched before the registered
    // loaders.
    const bool data = scheme == "prefab" || scheme == "asset";
    NoteUse(data ? std::string(name) : std::string(scheme) + ":" + std::string(name));
    if (data) {
      entry = LoadData(name);
    } else if (loaders.count(scheme)) {
      entry = LoadFile(scheme, name);
    } else {
      error = "unknown asset kind '" + std::string(scheme) + "' (prefab, asset or a registered loader's)";
      return nullptr;
    }
    if (!entry) {
      error = "no such asset";
      return nullptr;
    }
    // Must come before the kind checks: an entry still loading has neither root nor object yet and
    // would be reported as the wrong kind.
    if (entry->loading) {
      error = "the files refer to each other in a cycle: " + Cycle(name);
      return nullptr;
    }
    // The message goes to the caller and `reported` stays as it is, so a direct Load of the bad
    // file can still log it.
    if (!entry->error.empty()) {
      error = entry->error;
      return nullptr;
    }
    if (scheme == "prefab" && !entry->root) {
      error = "it is not a template";
      return nullptr;
    }
    if (scheme == "asset" && !entry->object) {
      error = "it is not a settings asset";
      return nullptr;
    }
    Report(*entry);  // entries it left out
    return entry->Get();
  }
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

bool CheckName(std::string_view name) {
  if (Resources::IsValidName(name)) return true;
  Debug::LogError("Resources: refused the asset name '" + std::string(name) +
                  "' (names are paths below the assets folder, without '..')");
  return false;
}

}  // namespace

const std::filesystem::path& Resources::Root() {
  Cache& c = TheCache();
  if (!c.rootSet) {
    c.root = DefaultAssetRoot();
    c.rootSet = true;
  }
  return c.root;
}

// Entries read below the old root are dropped first, which destroys the objects behind pointers
// that Load gave out.
void Resources::SetRoot(std::filesystem::path root) {
  UnloadAll();
  Cache& c = TheCache();
  c.root = std::move(root);
  c.rootSet = true;
}

// A missing file or a scene file gives nullptr without a message; a refused name or a bad file is
// logged.
Object* Resources::Load(std::string_view name) {
  if (!CheckName(name)) return nullptr;
  Entry* entry = TheCache().LoadData(name);
  if (!entry) return nullptr;
  Cache::Report(*entry);
  return entry->Get();
}

Object* Resources::Load(std::string_view scheme, std::string_view name) {
  if (!CheckName(name)) return nullptr;
  Entry* entry = TheCache().LoadFile(scheme, name);
  if (!entry) return nullptr;
  Cache::Report(*entry);
  return entry->Get();
}

std::vector<std::string> Resources::Check(std::string_view name) {
  if (!IsValidName(name)) return {"Resources: refused the asset name '" + std::string(name) + "'"};
  Entry* entry = TheCache().LoadData(name);
  if (!entry) return {std::string(name) + ".json: no such file"};
  // Without this a later Load would log the same lines a second time.
  entry->reported = true;  // the caller reports
  std::vector<std::string> lines = entry->errors.empty() && !entry->error.empty()
                                       ? std::vector<std::string>{entry->error}
                                       : entry->errors;
  lines.insert(lines.end(), entry->omitted.begin(), entry->omitted.end());
  return lines;
}

void Resources::RegisterScene(int buildIndex, std::string name) {
  // Without a '/', rfind gives npos and npos + 1 wraps to 0, which keeps the whole name;
  // "levels/boss" gives "boss".
  std::string sceneName = name.substr(name.rfind('/') + 1);
  SceneManager::Register(buildIndex, sceneName, [name](Scene& scene) {
    if (!CheckName(name)) return false;
    const std::string fileName = name + ".json";
    DataFileResult result = DataFile::Load(Root() / fileName, fileName, &TheCache());
    if (!result.ok()) {
      Debug::LogError(result.error);
      return false;
    }
    if (result.content.kind != DataFileKind::Scene) {
      Debug::LogError(fileName + ": not a scene file (its kind is not \"scene\")");
      return false;
    }
    for (const std::string& line : result.omitted) Debug::LogError(line);
    DataFile::AddToScene(result.content, scene);
    return true;
  });
}

// Replaces a loader registered before for the scheme; entries already loaded through the old one
// stay cached.
void Resources::RegisterLoader(std::string scheme, std::string extension, Loader loader) {
  TheCache().loaders[std::move(scheme)] = LoaderEntry{std::move(extension), std::move(loader)};
}

void Resources::UnloadAll() {
  Cache& c = TheCache();
  // Templates may refer to settings assets and back: drop all at once.
  std::map<std::string, Entry, std::less<>> dropped;
  // The swap empties the cache before the first object is destroyed. It must not happen during a
  // load, because LoadData holds a reference to its entry.
  dropped.swap(c.entries);
}

// Works as a transaction: takes the affected entries out, loads them anew, and either keeps the
// new ones or puts the old ones back. `names` holds cache keys, "name" or "scheme:name".
Resources::ReloadResult Resources::Reload(const std::vector<std::string>& names) {
  Cache& c = TheCache();
  using Entries = std::map<std::string, Entry, std::less<>>;
  ReloadResult result;
  // Everything built from the changed files, directly or through others.
  std::set<std::string, std::less<>> changed(names.begin(), names.end());
  std::set<std::string, std::less<>> affected;
  // Repeats until a pass adds nothing, since a user can sort before what it uses. If levels/a uses
  // props/b, which uses mat:c, and mat:c changed, the first pass takes mat:c and props/b, the
  // second levels/a, and the third ends the loop.
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [key, entry] : c.entries) {
      if (affected.count(key)) continue;
      bool hit = changed.count(key) > 0;
      // `changed` is asked as well as `affected` because a used file that was missing before has
      // no entry of its own.
      for (const std::string& used : entry.uses) hit = hit || changed.count(used) || affected.count(used);
      if (hit) grew = affected.insert(key).second;
    }
  }
  if (affected.empty()) return result;
  auto previous = std::make_shared<Entries>();
  // extract moves the map nodes without copying, so the old objects keep their addresses, and
  // pointers to them stay valid while `previous` is held.
  for (const std::string& key : affected) previous->insert(c.entries.extract(key));
  std::set<std::string, std::less<>> before;
  // Whatever is in the cache later and not in this set was loaded by this reload, including files
  // referred to for the first time.
  for (const auto& [key, entry] : c.entries) before.insert(key);

  std::vector<std::string> failed;
  for (const std::string& key : affected) {
    const std::size_t colon = key.find(':');
    Entry* entry = colon == std::string::npos ? c.LoadData(key)
                                              : c.LoadFile(std::string_view(key).substr(0, colon),
                                                           std::string_view(key).substr(colon + 1));
    // A file that was bad already and is not among `names` does not count as a failure, so an old
    // error elsewhere cannot block the reload of a good change.
    const bool wasGood = previous->at(key).error.empty();
    if (!entry) {
      if (wasGood || changed.count(key)) failed.push_back(key);
      continue;
    }
    if (!entry->error.empty() && (wasGood || changed.count(key))) failed.push_back(key);
  }
  // The messages of the first failures: a file that failed only because one
  // it is built from did is left out.
  for (const std::string& key : failed) {
    auto it = c.entries.find(key);
    bool consequence = false;
    if (it != c.entries.end())
      for (const std::string& other : failed) consequence = consequence || (other != key && it->second.uses.count(other));
    if (consequence) continue;
    if (it == c.entries.end())
      result.errors.push_back(key + (key.find(':') == std::string::npos ? ".json" : "") + ": no such file");
    else if (!it->second.errors.empty())
      result.errors.insert(result.errors.end(), it->second.errors.begin(), it->second.errors.end());
    else
      result.errors.push_back(it->second.error);
  }
  // Two failed files that use each other each count as a consequence of the other and leave no
  // message; this line still makes the reload fail and roll back.
  if (!failed.empty() && result.errors.empty()) result.errors.push_back("the reload failed");
  if (!result.errors.empty()) {
    // Back to the cache as it was.
    Entries dropped;
    for (auto it = c.entries.begin(); it != c.entries.end();) {
      // Taken first, because extract removes `it` from the map.
      auto next = std::next(it);
      if (!before.count(it->first)) dropped.insert(c.entries.extract(it));
      it = next;
    }
    // The loop above removed every newly loaded entry, so no key clashes and all old entries move
    // back. The new objects in `dropped` are destroyed after that, when the block ends.
    c.entries.merge(*previous);
    return result;
  }
  // An affected key can lack an entry here: a file that was bad before, was not named, and is now
  // gone.
  for (const std::string& key : affected)
    if (auto it = c.entries.find(key); it != c.entries.end()) Cache::Report(it->second);
  result.reloaded.assign(affected.begin(), affected.end());
  result.previous = std::move(previous);
  return result;
}

bool Resources::IsValidName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  std::size_t start = 0;
  // `<=` lets an empty last segment be seen. For "a/b" the segments start at 0 and 2, then start
  // becomes 4, past the size of 3, and the loop ends; "a//b" is refused at its empty second
  // segment.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view segment = name.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    start = end + 1;
  }
  // Refusing ':' keeps the two forms of cache key apart, which Reload relies on when it splits a
  // key at the first colon. The cast lets bytes from 0x80 up, as in UTF-8 names, pass where char
  // is signed.
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == ':' || c == 0x7f) return false;
  return true;
}

AssetResolver& Resources::Resolver() { return TheCache(); }

}  // namespace engine
