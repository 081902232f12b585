/*
 * Reads the recording settings asset, hands it to the recording host class as a raw pointer, and
 * adds the host object to the scene. The caller owns the asset, so ReleaseRecordingSettings must
 * run before that asset is destroyed.
 */
#include "app/recording_setup.h"

#include <filesystem>

#include "libs/video_recording/creative_video_recording.h"
#include "libs/video_recording/video_recording_settings.h"
#include "platform/core/game_object.h"
#include "platform/reflect/data_file.h"
#include "platform/services/resources.h"
#include "platform/ui/sprite.h"

namespace app {

using Quorvel::Creative::VideoRecording::CreativeVideoRecording;
using Quorvel::Creative::VideoRecording::VideoRecordingSettings;

std::unique_ptr<engine::Asset> LoadRecordingSettings(const std::string& path, std::string& error) {
  CreativeVideoRecording::PrepareSettingsLoading();
  const std::string fileName = std::filesystem::path(path).filename().string();
  engine::DataFileResult result = engine::DataFile::Load(path, fileName, &engine::Resources::Resolver());
  if (!result.ok()) {
    error = result.error;
    return nullptr;
  }
  // A null asset casts to null as well, so an empty result and a wrong type end in the same error.
  auto* settings = dynamic_cast<VideoRecordingSettings*>(result.content.asset.get());
  if (!settings) {
    error = path + ": not a settings asset of type Quorvel.Creative.VideoRecording.VideoRecordingSettings";
    return nullptr;
  }
  settings->SetAssetName(std::string(CreativeVideoRecording::SettingsFileName));
  // The host class gets the address while ownership goes to the caller; moving the unique_ptr does
  // not move the object, so the address stays valid.
  CreativeVideoRecording::UseSettings(settings);
  return std::move(result.content.asset);
}

void PlaceRecordingHost() {
  engine::GameObject& object = engine::GameObject::Create("CreativeVideoRecording");
  // The icon is a scene value: set it before the host wakes.
  object.SetActive(false);
  auto& host = object.AddComponent<CreativeVideoRecording>();
  host.gameIcon = engine::Sprite::Load("sprites/recording/game_icon");
  object.SetActive(true);
}

void ReleaseRecordingSettings() { CreativeVideoRecording::UseSettings(nullptr); }

}  // namespace app
