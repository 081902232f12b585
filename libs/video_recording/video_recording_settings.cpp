// The settings asset's registration with the reflection registry (its data
// file names fields as declared) and the field editor's labels.

#include "libs/video_recording/video_recording_settings.h"

#include "platform/core/game_object.h"
#include "platform/reflect/type_builder.h"

namespace Quorvel::Creative::VideoRecording {

// The table is indexed by the enumerator's integer value, so its order must follow the numbering
// of MusicClip; value 9, for example, gives "FunInaBottle". A new track needs its name here, the
// count raised and an entry in the MusicClip registration below. With the count raised but no name
// added, the last slot would hold a null pointer.
const char* MusicClipName(MusicClip clip) {
  static const char* const kNames[kMusicClipCount] = {
      "None",     "Adventure", "CarpeDiem", "Chase",       "CoolRock",    "EnergeticRock",     "FastGamePlay",
      "Fight",    "FluffyDuck", "FunInaBottle", "FunnyDunkey", "FunPuzzle_1", "FunPuzzle_2", "HalloweenPumpkin",
      "HappiestMusicEver", "Happy_1", "Happy_2", "Happy_3", "Happy_4", "HeavenlyChoir", "Hubbub"};
  const int i = static_cast<int>(clip);
  // An integer cast to the enum can lie outside the table, so -1 or kMusicClipCount gives an empty
  // string instead of a read outside the array. MusicClip value 0 gives "None", so testing for an
  // empty name doesn't detect it.
  return i >= 0 && i < kMusicClipCount ? kNames[i] : "";
}

// The quoted name nests the enum under TagLineComponent, although the C++ type sits directly in
// the namespace. It is plain text, so renaming the C++ enum leaves it as it was.
QUORVEL_ENUM(TagLineFont, "Quorvel.Creative.VideoRecording.TagLineComponent.TagLineFont", Arial, ArialRounded,
             Calibri, Impact);
QUORVEL_ENUM(PointerStyle, "Quorvel.Creative.VideoRecording.PointerVisualComponent.PointerStyle", HandCartoonWhite,
             HandCartoonSkin, HandRealisticWoman);
QUORVEL_ENUM(ClickStyle, "Quorvel.Creative.VideoRecording.PointerVisualComponent.ClickStyle", None, Scale);
QUORVEL_ENUM(PointerMode, "Quorvel.Creative.VideoRecording.PointerVisualComponent.PointerMode", FullPointerFollow,
             ClickPointerFollow);
// These are the same 21 names in the same order as the table in MusicClipName, and the two lists
// have to be changed together.
QUORVEL_ENUM(MusicClip, "Quorvel.Creative.VideoRecording.AudioPlayerComponent.MusicClip", None, Adventure, CarpeDiem,
             Chase, CoolRock, EnergeticRock, FastGamePlay, Fight, FluffyDuck, FunInaBottle, FunnyDunkey, FunPuzzle_1,
             FunPuzzle_2, HalloweenPumpkin, HappiestMusicEver, Happy_1, Happy_2, Happy_3, Happy_4, HeavenlyChoir,
             Hubbub);

QUORVEL_TYPE(TagLineSettings, "Quorvel.Creative.VideoRecording.TagLineSettings") {
  QUORVEL_FIELDS(type, tagLineWidgetPrefab, arialFontAsset, arialRoundedFontAsset, calibriFontAsset, impactFontAsset);
}
QUORVEL_TYPE(PointerVisualSettings, "Quorvel.Creative.VideoRecording.PointerVisualSettings") {
  QUORVEL_FIELDS(type, pointerVisualWidgetPrefab);
}
QUORVEL_TYPE(PostProcessingSettings, "Quorvel.Creative.VideoRecording.PostProcessingSettings") {
  QUORVEL_FIELDS(type, postProcessVolumePrefab, postProcessResources);
}
// Audio clips are picked by position, so inserting or reordering entries changes which sound an
// existing schedule plays; music clips are found by name and don't depend on their position.
QUORVEL_TYPE(AudioPlayerSettings, "Quorvel.Creative.VideoRecording.AudioPlayerSettings") {
  QUORVEL_FIELDS(type, audioClips, musicClips);
}
QUORVEL_TYPE(EndCardSettings, "Quorvel.Creative.VideoRecording.EndCardSettings") {
  QUORVEL_FIELDS(type, standardEndCardWidget);
}
QUORVEL_TYPE(VideoRecordingSettings, "Quorvel.Creative.VideoRecording.VideoRecordingSettings") {
  // The names are those of the class's members, so a renamed member must be renamed here and in
  // its data file. These 46 fields match the entries of Fields(), and a new designer field belongs
  // in both lists.
  QUORVEL_FIELDS(type, enableTagLine, tagLineText, tagLineFont, tagLineTextColor, tagLineBackgroundColor, enablePointerVisual,
                 pointerVisualStyle, pointerClickStyle, pointerVisualSize, pointerVisualMode, enablePostProcessing, enableColorGrading,
                 colorGradingColorFilter, colorGradingHueShift, colorGradingSaturation, colorGradingBrightness, colorGradingContrast, enableAmbientOcclusion,
                 ambientOcclusionIntensity, ambientOcclusionRadius, ambientOcclusionColor, enableDepthOfField, depthOfFieldFocusDistance, depthOfFieldAperture,
                 depthOfFieldFocalLength, enableMotionBlur, motionBlurShutterAngle, enableVignette, vignetteColor, vignetteIntensity,
                 vignetteSmoothness, enableSobelOutline, sobelOutlineResolution, sobelOutlineColor, enableEndCard, endCardShowTime,
                 endCardBackgroundColor, endCardBackgroundBlur, endCardPlayButtonColor, endCardPlayButtonText, enableAudioPlayer, audioPlayerData,
                 audioPlayerMusic, audioPlayerMusicPrewarm, audioPlayerMute3DGameAudio, hideGameUI);
  // The sub-settings are registered like the other fields but stay out of Fields(), so they belong
  // to the asset without having a label.
  QUORVEL_FIELDS(type, tagLineSettings, pointerVisualSettings, postProcessingSettings, audioPlayerSettings,
                 endCardSettings);
  // Units are attached by field name as text, so a misspelt or outdated name here isn't caught by
  // the compiler.
  type.UnitOf("pointerVisualSize", "px");
  type.UnitOf("colorGradingHueShift", "deg");
  // For saturation, brightness and contrast the text gives a range instead of a unit; the default
  // 0 lies in its middle.
  type.UnitOf("colorGradingSaturation", "-100..100");
  type.UnitOf("colorGradingBrightness", "-100..100");
  type.UnitOf("colorGradingContrast", "-100..100");
  type.UnitOf("ambientOcclusionIntensity", "x");
  type.UnitOf("ambientOcclusionRadius", "m");
  type.UnitOf("depthOfFieldFocusDistance", "m");
  // A smaller f-number means a wider aperture and so a shallower zone in focus; a longer focal
  // length narrows that zone too.
  type.UnitOf("depthOfFieldAperture", "f-number");
  type.UnitOf("depthOfFieldFocalLength", "mm");
  // 360 degrees would expose for the whole frame time, so the default 270 corresponds to three
  // quarters of it, or 12.5 ms at 60 frames per second.
  type.UnitOf("motionBlurShutterAngle", "deg");
  type.UnitOf("vignetteIntensity", "0..1");
  type.UnitOf("vignetteSmoothness", "0..1");
  type.UnitOf("sobelOutlineResolution", "x");
  type.UnitOf("endCardShowTime", "s");
  type.UnitOf("endCardBackgroundBlur", "texture px");
  type.UnitOf("audioPlayerMusicPrewarm", "s");
}

// The list is built once, on the first call, and later calls return the same vector, so a
// reference to it stays valid until the process shuts down. The strings are literals and need no
// owner.
const std::vector<VideoRecordingSettings::FieldLabel>& VideoRecordingSettings::Fields() {
  // A feature's main enable flag gets a section of its own, titled like its label, while the
  // fields it governs share another: enableTagLine is under "Enable Tag Line", tagLineText under
  // "Tag Line". The enable flags of single effects, such as enableVignette, stay in "Post
  // Processing" with their values.
  static const std::vector<FieldLabel> kFields = {
      {"enableTagLine", "Enable Tag Line", "Enable Tag Line"},
      {"tagLineText", "Tag Line Text", "Tag Line"},
      {"tagLineFont", "Tag Line Font", "Tag Line"},
      {"tagLineTextColor", "Tag Line Text Color", "Tag Line"},
      {"tagLineBackgroundColor", "Tag Line Background Color", "Tag Line"},
      {"enablePointerVisual", "Enable Pointer Visual", "Enable Pointer Visual"},
      {"pointerVisualStyle", "Pointer Visual Style", "Pointer Visual"},
      {"pointerClickStyle", "Pointer Visual Style", "Pointer Visual"},
      {"pointerVisualSize", "Pointer Visual Size", "Pointer Visual"},
      {"pointerVisualMode", "Pointer Visual Mode", "Pointer Visual"},
      {"enablePostProcessing", "Enable Post Processing", "Enable Post Processing"},
      {"enableColorGrading", "Color Grading - Enable", "Post Processing"},
      {"colorGradingColorFilter", "Color Grading - Color Filter", "Post Processing"},
      {"colorGradingHueShift", "Color Grading - Hue Shift", "Post Processing"},
      {"colorGradingSaturation", "Color Grading - Saturation", "Post Processing"},
      {"colorGradingBrightness", "Color Grading - Brightness", "Post Processing"},
      {"colorGradingContrast", "Color Grading - Contrast", "Post Processing"},
      {"enableAmbientOcclusion", "Ambient Occlusion - Enable", "Post Processing"},
      {"ambientOcclusionIntensity", "Ambient Occlusion - Intensity", "Post Processing"},
      {"ambientOcclusionRadius", "Ambient Occlusion - Radius", "Post Processing"},
      {"ambientOcclusionColor", "Ambient Occlusion - Color", "Post Processing"},
      {"enableDepthOfField", "Depth of Field - Enable", "Post Processing"},
      {"depthOfFieldFocusDistance", "Depth of Field - Focus Distance", "Post Processing"},
      {"depthOfFieldAperture", "Depth of Field - Aperture", "Post Processing"},
      {"depthOfFieldFocalLength", "Depth of Field - Focal Length", "Post Processing"},
      {"enableMotionBlur", "Motion Blur - Enable", "Post Processing"},
      {"motionBlurShutterAngle", "Motion Blur - Shutter Angle", "Post Processing"},
      {"enableVignette", "Vignette - Enable", "Post Processing"},
      {"vignetteColor", "Vignette - Color", "Post Processing"},
      {"vignetteIntensity", "Vignette - Intensity", "Post Processing"},
      {"vignetteSmoothness", "Vignette - Smoothness", "Post Processing"},
      {"enableSobelOutline", "Sobel Outline - Enable", "Post Processing"},
      {"sobelOutlineResolution", "Sobel Outline - Resolution", "Post Processing"},
      {"sobelOutlineColor", "Sobel Outline - Color", "Post Processing"},
      {"enableEndCard", "Enable End Card", "Enable End Card"},
      {"endCardShowTime", "End Card Show Time", "End Card"},
      {"endCardBackgroundColor", "End Card Background Color", "End Card"},
      {"endCardBackgroundBlur", "End Card Background Blur", "End Card"},
      {"endCardPlayButtonColor", "End Card Play Button Color", "End Card"},
      {"endCardPlayButtonText", "End Card Play Button Text", "End Card"},
      {"enableAudioPlayer", "Enable Audio Player", "Enable Audio Player"},
      {"audioPlayerData", "Audio Data", "Audio Player"},
      {"audioPlayerMusic", "Music Index", "Audio Player"},
      {"audioPlayerMusicPrewarm", "Music Start Time", "Audio Player"},
      {"audioPlayerMute3DGameAudio", "Mute Game Audio", "Audio Player"},
      {"hideGameUI", "Hide Game UI", "Hide Game UI"},
  };
  return kFields;
}

}  // namespace Quorvel::Creative::VideoRecording
