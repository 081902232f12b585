/*
 * Runs the recording features from a single engine object that outlives scene loads. Awake decides
 * whether this instance becomes the host and sets _live; Start, Update and LateUpdate do nothing
 * without that flag and otherwise forward to the feature array in slot order. The current host and
 * the settings cache are shared by all instances, and the settings must be available before Awake
 * will create the features.
 */
#include "libs/video_recording/creative_video_recording.h"

#include <string>

#include "libs/video_recording/audio_player_component.h"
#include "libs/video_recording/end_card_component.h"
#include "libs/video_recording/pointer_visual_component.h"
#include "libs/video_recording/standard_end_card_widget.h"
#include "libs/video_recording/post_processing_component.h"
#include "libs/video_recording/tag_line_component.h"
#include "libs/video_recording/utilities_component.h"
#include "libs/video_recording/video_recording_settings.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/reflect/type_builder.h"
#include "platform/services/resources.h"
#include "platform/ui/ui_shaders.h"

namespace Quorvel::Creative::VideoRecording {
namespace {

// A static inside a function is built on first use, so it is ready whatever order other files'
// statics are constructed in.
engine::Ref<CreativeVideoRecording>& LiveHost() {
  static engine::Ref<CreativeVideoRecording> host;
  return host;
}

engine::Ref<VideoRecordingSettings>& CachedSettings() {
  static engine::Ref<VideoRecordingSettings> settings;
  return settings;
}

}  // namespace

VideoRecordingSettings* CreativeVideoRecording::Settings() {
  auto& cache = CachedSettings();
  if (!cache) {
    // Registration happens only on a cache miss. Settings handed to UseSettings bypass it, so code
    // that reads such an asset itself must call PrepareSettingsLoading first.
    PrepareSettingsLoading();
    if (auto* loaded = engine::Resources::Load<VideoRecordingSettings>(SettingsFileName)) cache = loaded;
  }
  return cache.Get();
}

CreativeVideoRecording* CreativeVideoRecording::Instance() { return LiveHost().Get(); }

void CreativeVideoRecording::ClearSettingsCache() { CachedSettings() = {}; }

void CreativeVideoRecording::UseSettings(VideoRecordingSettings* settings) {
  CachedSettings() = settings ? engine::Ref<VideoRecordingSettings>(*settings) : engine::Ref<VideoRecordingSettings>();
}

void CreativeVideoRecording::PrepareSettingsLoading() {
  // The templates name sprites and the backdrop's shader.
  engine::RegisterSpriteLoader();
  engine::RegisterUIShaders();
  RegisterBlurredBackdropShader();
}

void CreativeVideoRecording::Awake() {
  if (CreativeVideoRecording* live = LiveHost().Get(); live && live != this) {
    // Freeing the object inside its own Awake would pull it from under the
    // engine's wake walk: it goes inactive now (nothing of it runs or is
    // found any more) and is freed at the end of the frame.
    gameObject().SetActive(false);
    engine::Destroy(gameObject());
    engine::Debug::LogWarning(std::string(kDuplicateWarning));
    return;
  }
  // Tested before registering, so a host without settings does not occupy the live slot and a
  // later one can still take it.
  if (!Settings()) {
    engine::Debug::LogError(std::string(kMissingSettingsError));
    return;
  }
  LiveHost() = this;
  _live = true;
  // Only a root object can be kept; a host placed below another object keeps that root.
  engine::GameObject* root = &gameObject();
  while (root->parent()) root = root->parent();
  engine::SceneManager::DontDestroyOnLoad(*root);

  // Features parent their objects to this transform, so an offset left from the scene would shift
  // them too. Only the local pose is reset; a parent's pose still applies.
  transform().SetLocalPosition(engine::Vector3(0));
  transform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
  transform().SetLocalScale(engine::Vector3(1));

  // Each slot must be filled, because the loops below dereference them unchecked. A further
  // feature also needs kComponentCount raised.
  _allComponents[0] = std::make_unique<TagLineComponent>();
  _allComponents[1] = std::make_unique<PointerVisualComponent>();
  _allComponents[2] = std::make_unique<PostProcessingComponent>();
  _allComponents[3] = std::make_unique<AudioPlayerComponent>();
  _allComponents[4] = std::make_unique<EndCardComponent>(gameIcon.Get());
  _allComponents[5] = std::make_unique<UtilitiesComponent>();
}

void CreativeVideoRecording::Start() {
  if (!_live) return;
  // Each feature keeps this pointer, so a later UseSettings or ClearSettingsCache does not change
  // what running features read.
  VideoRecordingSettings* settings = Settings();
  for (auto& c : _allComponents) c->Initialize(this, settings);
}

void CreativeVideoRecording::Update() {
  if (!_live) return;
  for (auto& c : _allComponents) c->Update();
}

void CreativeVideoRecording::LateUpdate() {
  if (!_live) return;
  for (auto& c : _allComponents) c->LateUpdate();
}

void CreativeVideoRecording::OnDestroy() {
  // The comparison keeps a duplicate or inert host from clearing the live host's registration.
  if (LiveHost().Get() == this) LiveHost() = {};
}

// Only gameIcon is listed as a field; _live and the feature array are runtime state set up in
// Awake.
QUORVEL_TYPE(CreativeVideoRecording, "Quorvel.Creative.VideoRecording.CreativeVideoRecording") {
  QUORVEL_FIELDS(type, gameIcon);
}

}  // namespace Quorvel::Creative::VideoRecording
