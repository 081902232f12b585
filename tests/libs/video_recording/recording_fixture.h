#pragma once
// A fresh world with settings handed to the recording host in code, and a
// helper that places a host in the active scene.

#include <gtest/gtest.h>

#include "libs/video_recording/creative_video_recording.h"
#include "libs/video_recording/video_recording_settings.h"
#include "platform/core/game_object.h"
#include "platform/services/resources.h"
#include "tests/support/test_world.h"

namespace video_recording_test {

using Quorvel::Creative::VideoRecording::CreativeVideoRecording;
using Quorvel::Creative::VideoRecording::VideoRecordingSettings;

class RecordingTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  RecordingTest() {
    CreativeVideoRecording::PrepareSettingsLoading();
    // The templates of the shipped asset.
    auto* shipped = engine::Resources::Load<VideoRecordingSettings>("VideoRecordingSettings");
    EXPECT_NE(shipped, nullptr) << "assets/VideoRecordingSettings.json did not load";
    if (shipped) {
      settings.tagLineSettings = shipped->tagLineSettings;
      settings.pointerVisualSettings = shipped->pointerVisualSettings;
      settings.postProcessingSettings = shipped->postProcessingSettings;
      settings.audioPlayerSettings = shipped->audioPlayerSettings;
      settings.endCardSettings = shipped->endCardSettings;
    }
    CreativeVideoRecording::UseSettings(&settings);
  }
  ~RecordingTest() override { CreativeVideoRecording::UseSettings(nullptr); }

  CreativeVideoRecording& PlaceHost(const char* name = "Recording") {
    return world.Create(name).AddComponent<CreativeVideoRecording>();
  }

  VideoRecordingSettings settings;
  testing_support::TestWorld world{kFrame};
};

}  // namespace video_recording_test
