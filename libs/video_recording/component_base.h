#pragma once
// ComponentBase: base of the recording host's six feature components. A
// feature is a plain object owned by the host (not an engine component);
// the host calls Initialize once, on its first frame, then Update each frame
// and LateUpdate after each frame's updates, in the host's fixed order.
// Features parent the scene objects they create to the host's transform, so
// those survive scene loads with the host.

namespace Quorvel::Creative::VideoRecording {

class CreativeVideoRecording;
class VideoRecordingSettings;

class ComponentBase {
 public:
  virtual ~ComponentBase() = default;

  // The host; set by Initialize and valid as long as the feature lives.
  CreativeVideoRecording* MonoHandler() const { return _monoHandler; }
  // The settings asset the host loaded.
  VideoRecordingSettings* Settings() const { return _settings; }

  // Stores both, then OnInitialize().
  void Initialize(CreativeVideoRecording* monoHandler, VideoRecordingSettings* settings);

  virtual void OnInitialize() = 0;
  virtual void Update() {}
  virtual void LateUpdate() {}

 private:
  CreativeVideoRecording* _monoHandler = nullptr;
  VideoRecordingSettings* _settings = nullptr;
};

}  // namespace Quorvel::Creative::VideoRecording
