/*
 * Runs the data tools and turns their findings into printed lines and an exit status. CheckData
 * first sets up what loading needs (a world, the physics layers, the layer name lookup, the sprite
 * loader, the recording settings), then has the folder checked and adds its own result for the
 * layers file to the report. The two list functions print what the type catalogue gives them.
 */
#include "app/data_tools.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "libs/video_recording/creative_video_recording.h"
#include "platform/core/asset_root.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics_layers.h"
#include "platform/reflect/layer_names.h"
#include "platform/reflect/type_catalogue.h"
#include "platform/services/resources.h"
#include "platform/services/resources_check.h"
#include "platform/ui/sprite.h"

namespace app {

int CheckData(const std::string& dir) {
  const std::filesystem::path root = dir.empty() ? engine::DefaultAssetRoot() : std::filesystem::path(dir);
  std::error_code ec;
  // With an error code passed in, a path that is missing or cannot be read gives false instead of
  // an exception.
  if (!std::filesystem::is_directory(root, ec)) {
    engine::Debug::LogError("check-data: '" + root.string() + "' is not a folder");
    return 1;
  }
  engine::World world;  // objects are built detached, but inside a world
  std::size_t badLayers = 0;
  const std::filesystem::path layers = root / "settings" / "physics_layers.json";
  // A folder without this file is accepted; only a file that exists and fails to load counts as
  // bad. It is loaded before the check so that layer names can be found during it.
  if (std::filesystem::exists(layers, ec) && !engine::PhysicsLayers::Load(layers.string())) badLayers = 1;  // logged
  engine::LayerNames::SetLookup([](std::string_view name) { return engine::PhysicsLayers::Find(name); });
  engine::RegisterSpriteLoader();
  // The recording mode's templates name its own shader.
  Quorvel::Creative::VideoRecording::CreativeVideoRecording::PrepareSettingsLoading();
  engine::DataCheckReport report = engine::CheckDataFolder(root);
  for (const std::string& error : report.errors) engine::Debug::LogError(error);
  const std::size_t layerFiles = std::filesystem::exists(layers, ec) ? 1 : 0;
  // The layers file is added to the report's counts: 23 files without errors plus a bad layers
  // file print "24 files, 1 with errors", and the result is 1.
  std::printf("check-data: %zu files, %zu with errors\n", report.files + layerFiles, report.badFiles + badLayers);
  engine::Resources::UnloadAll();
  return report.ok() && !badLayers ? 0 : 1;
}

int ListTypes() {
  engine::World world;  // components are made on a detached object for their defaults
  // fputs writes the text as it is, so a percent sign in it is not taken for a format.
  std::fputs(engine::TypeCatalogue().c_str(), stdout);
  return 0;
}

int ListMissingUnits() {
  const std::vector<std::string> missing = engine::FieldsMissingUnits();
  for (const std::string& field : missing) std::printf("%s\n", field.c_str());
  std::printf("missing-units: %zu fields\n", missing.size());
  return missing.empty() ? 0 : 1;
}

}  // namespace app
