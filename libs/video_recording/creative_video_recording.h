#pragma once
// CreativeVideoRecording: the host of the recording mode that dresses the
// running game for advertising videos. Nothing in the game refers to it: a
// recording build places an object carrying it in the first scene
// (quorvel-game --recording-settings FILE does that) and provides the
// settings asset "VideoRecordingSettings".
//
// At creation (Awake):
//   1. a live host exists already: this host's object is switched off at
//      once (inactive: none of its hooks run and Find no longer sees it) and
//      freed at the end of the frame, with the warning kDuplicateWarning;
//   2. no settings asset: the error kMissingSettingsError; the host stays,
//      inert (it registers nothing, creates no feature and does nothing in
//      later frames);
//   3. otherwise it becomes the live host, its object is kept across scene
//      loads, its local pose is reset, and it creates the six features in
//      this order, which is also the order of every call to them:
//      TagLineComponent, PointerVisualComponent, PostProcessingComponent,
//      AudioPlayerComponent, EndCardComponent (with gameIcon),
//      UtilitiesComponent.
// On its first frame (Start) every feature is initialised with the settings;
// each Update and LateUpdate of the host calls the features' own in order.
// The live host is never unregistered while it lives; once destroyed (the
// world ends), a new one may take its place.

#include <array>
#include <memory>
#include <string_view>

#include "libs/video_recording/component_base.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/sprite.h"

namespace Quorvel::Creative::VideoRecording {

class VideoRecordingSettings;

class CreativeVideoRecording : public engine::Component {
 public:
  static constexpr std::string_view SettingsFileName = "VideoRecordingSettings";
  static constexpr std::string_view kDuplicateWarning =
      "An existing creative video recording game object found. Destroying newly created instance";
  static constexpr std::string_view kMissingSettingsError =
      "Could not find Video Recording Settings file in Resources folder. You can use top bar menu to create one. "
      "Aborting Creative Video Recording initialization!";
  static constexpr int kComponentCount = 6;

  // The game's icon, handed to the end card (set in the scene).
  engine::Ref<engine::Sprite> gameIcon;

  // The settings asset: loaded from the built-in resources on first use and
  // cached when it is a VideoRecordingSettings; nullptr when it is missing
  // (not remembered: the next call tries again).
  static VideoRecordingSettings* Settings();
  // The live host, or nullptr.
  static CreativeVideoRecording* Instance();
  // Uses `settings` (owned by the caller, alive while in use) instead of
  // the built-in resource, e.g. an asset read from a file given on the
  // command line; nullptr goes back to the resource. Hosts created
  // afterwards read it.
  static void UseSettings(VideoRecordingSettings* settings);
  // Forgets the cached settings (tests that swap assets).
  static void ClearSettingsCache();
  // Registers what the settings asset's templates need before one is read
  // (sprite loader, UI and backdrop shaders). Idempotent.
  static void PrepareSettingsLoading();

  // The features in their fixed order; empty slots on an inert host.
  const std::array<std::unique_ptr<ComponentBase>, kComponentCount>& allComponents() const { return _allComponents; }
  template <class T>
  T* Feature() const {
    for (const auto& c : _allComponents)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }

  CreativeVideoRecording() = default;
  // A copy carries the scene's values only; it becomes a host of its own when it wakes.
  CreativeVideoRecording(const CreativeVideoRecording& other) : engine::Component(other), gameIcon(other.gameIcon) {}

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  std::array<std::unique_ptr<ComponentBase>, kComponentCount> _allComponents;
  bool _live = false;
};

}  // namespace Quorvel::Creative::VideoRecording
