#pragma once
// The recording variant of the game (--recording-settings FILE): the
// settings asset is read from FILE (a data file of kind "asset" and type
// VideoRecordingSettings; its references name assets as usual) and the
// recording host CreativeVideoRecording is placed in the first scene with
// the game's icon, so the same game binary plays dressed for an
// advertising video.

#include <memory>
#include <string>

#include "platform/reflect/asset.h"

namespace app {

// The settings read from `path`, already handed to the host; keep it for
// the run. nullptr, with the reason in `error`, when the file is bad.
std::unique_ptr<engine::Asset> LoadRecordingSettings(const std::string& path, std::string& error);

// Adds the host to the active scene (call after the first scene is loaded,
// before the first frame).
void PlaceRecordingHost();

// Hands no settings to hosts any more (before `settings` goes).
void ReleaseRecordingSettings();

}  // namespace app
