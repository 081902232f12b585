#pragma once
// VideoRecordingSettings: the settings asset of the recording mode, loaded
// by name ("VideoRecordingSettings", assets/VideoRecordingSettings.json) by
// the host CreativeVideoRecording. Every feature has its own enable flag and
// all of them are off by default, so an asset with default values changes
// nothing in the game.
//
// The five sub-settings hold the templates and assets the features build
// from; developers fill them in the asset, nothing checks them at run time
// (an enabled feature whose template is missing cannot initialise).
//
// Fields() lists every designer field with the label and section the
// recorder's field editor shows it under.

#include <string>
#include <vector>

#include "libs/video_recording/recording_enums.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/reflect/asset.h"

namespace engine {
class GameObject;
}

namespace Quorvel::Creative::VideoRecording {

struct TagLineSettings {
  engine::Ref<engine::GameObject> tagLineWidgetPrefab;  // template whose root carries a TagLineWidget
  // Fonts of the text component, by font name (platform/ui/font.h).
  std::string arialFontAsset;
  std::string arialRoundedFontAsset;
  std::string calibriFontAsset;
  std::string impactFontAsset;
};

struct PointerVisualSettings {
  engine::Ref<engine::GameObject> pointerVisualWidgetPrefab;  // template whose root carries a PointerVisualController
};

struct PostProcessingSettings {
  engine::Ref<engine::GameObject> postProcessVolumePrefab;  // template carrying the volume and its profile
  std::string postProcessResources;                         // the stack's shader resources, by name
};

struct AudioPlayerSettings {
  // Sound assets (assets/sounds/NAME.wav), addressed by index from audioPlayerData.
  std::vector<std::string> audioClips;
  // Music assets, found by the last part of their name ("music/FunInaBottle").
  std::vector<std::string> musicClips;
};

struct EndCardSettings {
  engine::Ref<engine::GameObject> standardEndCardWidget;  // template whose root carries a StandardEndCardWidget
};

class VideoRecordingSettings : public engine::Asset {
 public:
  bool enableTagLine = false;
  std::string tagLineText = "Tag Line Text";
  TagLineFont tagLineFont = TagLineFont::Arial;
  engine::Color tagLineTextColor{0.25f, 0.25f, 0.25f, 1.0f};
  engine::Color tagLineBackgroundColor{1, 1, 1, 1};

  bool enablePointerVisual = false;
  PointerStyle pointerVisualStyle = PointerStyle::HandCartoonSkin;
  ClickStyle pointerClickStyle = ClickStyle::Scale;
  int pointerVisualSize = 256;  // canvas units, height of the hand
  PointerMode pointerVisualMode = PointerMode::FullPointerFollow;

  bool enablePostProcessing = false;
  bool enableColorGrading = false;
  engine::Color colorGradingColorFilter{1, 1, 1, 1};
  int colorGradingHueShift = 0;
  int colorGradingSaturation = 0;
  int colorGradingBrightness = 0;
  int colorGradingContrast = 0;
  bool enableAmbientOcclusion = false;
  float ambientOcclusionIntensity = 0.25f;
  float ambientOcclusionRadius = 0.25f;
  engine::Color ambientOcclusionColor{0, 0, 0, 1};
  bool enableDepthOfField = false;
  float depthOfFieldFocusDistance = 10.0f;
  float depthOfFieldAperture = 2.0f;
  float depthOfFieldFocalLength = 100.0f;
  bool enableMotionBlur = false;
  int motionBlurShutterAngle = 270;  // degrees
  bool enableVignette = false;
  engine::Color vignetteColor{0, 0, 0, 1};
  float vignetteIntensity = 0.4f;
  float vignetteSmoothness = 0.6f;
  bool enableSobelOutline = false;
  float sobelOutlineResolution = 1.5f;
  engine::Color sobelOutlineColor{0, 0, 0, 1};

  bool enableEndCard = false;
  float endCardShowTime = 10.0f;  // seconds of game time since the application started
  engine::Color endCardBackgroundColor{0, 0, 0, 0.45f};
  float endCardBackgroundBlur = 10.0f;  // blur radius of the backdrop, texels of its captured image
  engine::Color endCardPlayButtonColor{0, 0.88f, 0.17f, 1};
  std::string endCardPlayButtonText = "PLAY NOW!";

  bool enableAudioPlayer = false;
  std::string audioPlayerData;  // schedule "TIME_INDEX|TIME_INDEX..." (audio_schedule.h)
  MusicClip audioPlayerMusic = MusicClip::None;
  float audioPlayerMusicPrewarm = 0.0f;  // seconds into the track the music starts
  bool audioPlayerMute3DGameAudio = false;

  bool hideGameUI = false;

  TagLineSettings tagLineSettings;
  PointerVisualSettings pointerVisualSettings;
  PostProcessingSettings postProcessingSettings;
  AudioPlayerSettings audioPlayerSettings;
  EndCardSettings endCardSettings;

  // Serialisation callbacks of the asset, before saving and after loading;
  // the settings keep no derived state, so both do nothing.
  void OnBeforeSerialize() {}
  void OnAfterDeserialize() {}

  struct FieldLabel {
    const char* field;
    const char* label;
    const char* section;
  };
  // The designer fields in declaration order (the sub-settings carry no label).
  static const std::vector<FieldLabel>& Fields();
};

}  // namespace Quorvel::Creative::VideoRecording
