/*
 * Stores the host and settings before calling OnInitialize, so that overrides can already read
 * both.
 */
#include "libs/video_recording/component_base.h"

namespace Quorvel::Creative::VideoRecording {

void ComponentBase::Initialize(CreativeVideoRecording* monoHandler, VideoRecordingSettings* settings) {
  _monoHandler = monoHandler;
  _settings = settings;
  OnInitialize();
}

}  // namespace Quorvel::Creative::VideoRecording
