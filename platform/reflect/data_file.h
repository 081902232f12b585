#pragma once
// DataFile: reads the JSON data files of assets/ (format: assets/README.md).
//
//   template  {"kind": "template", "root": {object}}
//   scene     {"kind": "scene", "name": "Game", "objects": [{object}, ...]}
//   asset     {"kind": "asset", "type": "LevelData", "fields": {...}}
//
// Any object may instead be an instance of a template, read through the
// resolver (AssetResolver::ReadDataFile) and copied in before anything is
// built: {"instance": "levels/can_base", "name": "Level", "overrides":
// {"Hand": {"HandController.releaseForce": 9}}}. Override paths may pick
// repeated children ("Floor/Seam[2]", "Floor/Seam[*]", "Wings/*") and reach
// into a field's records and list elements
// ("Conversation.conservationDiagram.questions[*].questionEvent"); the
// format is in assets/README.md. Instances nest to any depth; a template
// that instances itself, directly or through others, is refused with the
// chain named ("levels/a -> levels/b -> levels/a").
//
// Objects are built detached: they never wake until they are added to a
// scene or instantiated. A file is read whole before anything is handed
// out: on any error nothing of it is kept and the result carries one
// message per error, each naming the file, the object path and the field:
//
//   levels/leg_01.json: object 'Level/Stairs', field 'Stair.height': expected float, got string "high"
//
// After an error the loader goes on with the next field, component, object
// and reference, so that one load lists every error of the file (at most
// 100, then a count of the rest). Syntax and size errors stop it at once.
//
// A list field registered with OmitUnloadable() is the exception: an
// element naming an asset that cannot be loaded is left out of the list and
// the file still loads; `omitted` then says which, one message each:
//
//   scenes/game.json: object 'Game/GameplayController', field 'GameplayController.levels[2]': cannot load 'asset:levels/level_20': levels/level_20.json: ... (left out)
//
// DataFile writes no log line itself: whoever loads the file reports the
// message once. Main thread only.
//
// Limits (refused with the same kind of message): a file of at most
// kMaxBytes, lines of at most kMaxLineLength bytes, JSON values nested at
// most kMaxJsonDepth levels, objects nested at most kMaxObjectDepth levels
// (a root is level 1), and every number within the range of its field's
// type. Memory and stack use grow linearly with the file.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/reflect/asset.h"
#include "platform/reflect/asset_resolver.h"

namespace engine {

enum class DataFileKind { Template, Scene, Asset };

struct DataFileContent {
  DataFileKind kind = DataFileKind::Template;
  std::string sceneName;                            // scenes: the "name" member (may be empty)
  std::vector<std::unique_ptr<GameObject>> objects;  // detached roots; a template has exactly one
  std::unique_ptr<Asset> asset;                      // assets
};

struct DataFileResult {
  DataFileContent content;
  std::string error;                  // the first error; empty on success
  std::vector<std::string> errors;    // every error, in file order (error is the first)
  std::vector<std::string> omitted;   // list entries left out of a file that loaded
  bool ok() const { return error.empty(); }
};

class DataFile {
 public:
  static constexpr std::size_t kMaxBytes = 16 * 1024 * 1024;
  static constexpr std::size_t kMaxLineLength = 64 * 1024;
  static constexpr int kMaxJsonDepth = 256;
  static constexpr int kMaxObjectDepth = 100;

  // Parses `text`, the contents of the file called `fileName` in messages.
  // `resolver` turns "scheme:name" references into objects; without one
  // such references are refused.
  static DataFileResult Parse(std::string_view text, std::string_view fileName, AssetResolver* resolver);
  // Reads and parses `path`. A file that cannot be read is an error too, and
  // so is one larger than kMaxBytes (reading stops there).
  static DataFileResult Load(const std::filesystem::path& path, std::string_view fileName, AssetResolver* resolver);
  // Reads the file `path` whole into `text` (at most one chunk past
  // kMaxBytes, which Parse then refuses); false with `error` set when it
  // cannot be read.
  static bool ReadText(const std::filesystem::path& path, std::string_view fileName, std::string& text,
                       std::string& error);
  // Moves the loaded roots of a scene file into `scene` (they wake as
  // AddRoot says).
  static void AddToScene(DataFileContent& content, Scene& scene);
};

}  // namespace engine
