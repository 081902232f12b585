/*
 * Puts the recording's full-screen effects on the camera whose picture is seen. OnInitialize picks
 * a scene layer, has PrepareEnvironment make the volume and the camera's layer component, then
 * writes the settings into the volume's profile. LateUpdate calls PrepareEnvironment again when a
 * piece is missing or the camera has changed. The layer index ties the two halves together: the
 * volume sits on that layer and the camera component's mask selects it, so both must come from the
 * same value.
 */
#include "libs/video_recording/post_processing_component.h"

#include "libs/video_recording/creative_video_recording.h"
#include "libs/video_recording/video_recording_settings.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/core/world.h"
#include "platform/render/post_process_resources.h"
#include "platform/render/sobel_outline.h"
#include "platform/services/resources.h"

namespace Quorvel::Creative::VideoRecording {

int PostProcessingComponent::FindEmptyLayerIndex(const engine::PhysicsLayers::Names& names) {
  for (int i = kFirstFreeLayer; i < engine::PhysicsLayers::kCount; ++i)
    if (names[static_cast<std::size_t>(i)].empty()) return i;
  return -1;
}

// The order matters: PrepareEnvironment reads the layer index, and there is no profile until it
// has made the volume. The check on Profile() guards the Initialize calls after it, which
// dereference the profile without a test of their own.
void PostProcessingComponent::OnInitialize() {
  if (!Settings()->enablePostProcessing) return;
  _postProcessLayerIndex = FindEmptyLayerIndex();
  if (_postProcessLayerIndex < 0)
    engine::Debug::LogWarning(
        "Post processing: every layer from 8 to 31 is named; the volume uses layer 31 and volumes on it reach the "
        "recording camera too");
  PrepareEnvironment();
  if (!Profile()) return;
  InitializeColorGrading();
  InitializeAmbientOcclusion();
  InitializeDepthOfField();
  InitializeMotionBlur();
  InitializeVignette();
  InitializeSobelOutline();
}

void PostProcessingComponent::LateUpdate() {
  if (!Settings()->enablePostProcessing) return;
  engine::Camera* camera = RecordingCamera();
  // With no main camera to compare against, a volume and layer component that both exist are left
  // alone.
  if (!_postProcessVolume || !_postProcessLayer ||
      (camera && &_postProcessLayer->gameObject() != &camera->gameObject()))
    PrepareEnvironment();
}

void PostProcessingComponent::PrepareEnvironment() {
  const PostProcessingSettings& s = Settings()->postProcessingSettings;
  // Masking keeps the index valid for the shift further down: -1 becomes 31, while a found index
  // such as 8 passes unchanged.
  const int layer = _postProcessLayerIndex & 31;
  if (!_postProcessVolume) {
    engine::GameObject* prefab = s.postProcessVolumePrefab.Get();
    // The prefab is checked before it is instantiated, so one without a volume leaves no stray
    // copies below the host, although this runs again each frame while the volume is missing.
    if (prefab && prefab->GetComponent<engine::PostProcessVolume>()) {
      engine::GameObject* instance = engine::Instantiate(*prefab, &MonoHandler()->transform());
      instance->SetLayer(layer);
      _postProcessVolume = instance->GetComponent<engine::PostProcessVolume>();
    } else if (!_warnedNoVolume) {
      // Logged once, since LateUpdate comes back here every frame until there is a volume.
      engine::Debug::LogError("Post processing: postProcessVolumePrefab is missing or carries no PostProcessVolume");
      _warnedNoVolume = true;
    }
  }
  engine::Camera* camera = RecordingCamera();
  if (!camera) return;  // tried again after the next frame's updates
  // When only the volume had to be remade, the component already on the right camera is kept.
  if (_postProcessLayer && &_postProcessLayer->gameObject() == &camera->gameObject()) return;
  // A layer left on a camera that is now covered would draw its effects unseen.
  if (engine::PostProcessLayer* stale = _postProcessLayer.Get()) engine::Destroy(stale);
  auto& component = camera->gameObject().AddComponent<engine::PostProcessLayer>();
  component.volumeTrigger = camera->transform();
  // The mask has one bit per layer: layer 8 gives 1 << 8 = 256. The shift is unsigned because
  // layer 31 would reach the sign bit of an int.
  component.volumeLayer = static_cast<int>(1u << layer);
  engine::PostProcessResources* resources = nullptr;
  if (!s.postProcessResources.empty()) {
    resources = engine::Resources::Load<engine::PostProcessResources>(s.postProcessResources);
    if (!resources && !_warnedNoResources)
      engine::Debug::LogError("Post processing: no PostProcessResources named '" + s.postProcessResources +
                              "'; the engine's default shaders are used");
    _warnedNoResources = true;
  }
  component.Init(resources);
  _postProcessLayer = component;
}

// Starts from the main camera and raises `shown` at each covering camera of greater depth, so the
// list's order does not decide between different depths. With the main camera at 0, a full-screen
// one at 2 and a corner view at 5, the result is the one at 2. At equal depth the camera found
// first stays.
engine::Camera* PostProcessingComponent::RecordingCamera() {
  engine::Camera* shown = engine::Camera::main();
  if (!shown) return nullptr;
  const auto* render = engine::World::Current().FindService<engine::RenderSystem>();
  if (!render) return shown;
  for (engine::Camera* camera : render->cameras()) {
    const engine::Rect& r = camera->rect;
    // The rectangle is in fractions of the screen: (0, 0, 1, 1) covers it, while a right half with
    // x = 0.5 fails the first test.
    const bool coversScreen = r.x <= 0 && r.y <= 0 && r.x + r.width >= 1 && r.y + r.height >= 1;
    // A camera that does not clear the colour leaves the earlier picture visible around what it
    // draws, so it does not count as covering.
    const bool clearsColour = camera->clearFlags == engine::CameraClearFlags::SolidColor ||
                              camera->clearFlags == engine::CameraClearFlags::Gradient;
    if (camera->depth > shown->depth && coversScreen && clearsColour && camera->isActiveAndEnabled()) shown = camera;
  }
  return shown;
}

// Null while there is no volume, or when the volume has no shared profile.
engine::PostProcessProfile* PostProcessingComponent::Profile() const {
  engine::PostProcessVolume* volume = _postProcessVolume.Get();
  return volume ? volume->sharedProfile.Get() : nullptr;
}

// The enabled flag is written whatever its value, here and in the other Initialize methods, so an
// effect switched off in the settings is also switched off in a shared profile that had it on.
void PostProcessingComponent::InitializeColorGrading() {
  const VideoRecordingSettings& s = *Settings();
  engine::ColorGrading& e = Profile()->colorGrading;
  e.enabled.Override(s.enableColorGrading);
  e.colorFilter.Override(s.colorGradingColorFilter);
  e.hueShift.Override(static_cast<float>(s.colorGradingHueShift));
  e.saturation.Override(static_cast<float>(s.colorGradingSaturation));
  e.brightness.Override(static_cast<float>(s.colorGradingBrightness));
  e.contrast.Override(static_cast<float>(s.colorGradingContrast));
}

void PostProcessingComponent::InitializeAmbientOcclusion() {
  const VideoRecordingSettings& s = *Settings();
  engine::AmbientOcclusion& e = Profile()->ambientOcclusion;
  e.enabled.Override(s.enableAmbientOcclusion);
  e.intensity.Override(s.ambientOcclusionIntensity);
  e.radius.Override(s.ambientOcclusionRadius);
  e.color.Override(s.ambientOcclusionColor);
}

void PostProcessingComponent::InitializeDepthOfField() {
  const VideoRecordingSettings& s = *Settings();
  engine::DepthOfField& e = Profile()->depthOfField;
  e.enabled.Override(s.enableDepthOfField);
  e.focusDistance.Override(s.depthOfFieldFocusDistance);
  e.aperture.Override(s.depthOfFieldAperture);
  e.focalLength.Override(s.depthOfFieldFocalLength);
}

void PostProcessingComponent::InitializeMotionBlur() {
  const VideoRecordingSettings& s = *Settings();
  engine::MotionBlur& e = Profile()->motionBlur;
  e.enabled.Override(s.enableMotionBlur);
  e.shutterAngle.Override(static_cast<float>(s.motionBlurShutterAngle));
}

void PostProcessingComponent::InitializeVignette() {
  const VideoRecordingSettings& s = *Settings();
  engine::Vignette& e = Profile()->vignette;
  e.enabled.Override(s.enableVignette);
  e.color.Override(s.vignetteColor);
  e.intensity.Override(s.vignetteIntensity);
  e.smoothness.Override(s.vignetteSmoothness);
}

void PostProcessingComponent::InitializeSobelOutline() {
  const VideoRecordingSettings& s = *Settings();
  // The template's profile names the outline; a profile without it gets it here.
  auto& e = Profile()->AddSettings<engine::SobelOutline>();
  e.enabled.Override(s.enableSobelOutline);
  e.sobelResolution.Override(s.sobelOutlineResolution);
  e.outlineColor.Override(s.sobelOutlineColor);
}

}  // namespace Quorvel::Creative::VideoRecording
