#pragma once
// PostProcessingComponent: the recording's full-screen effects on the main
// camera (enablePostProcessing): colour grading, ambient occlusion, depth of
// field, motion blur, vignette and the outline, each with its own flag.
//
// On initialisation it reserves the volume's scene layer (the first layer
// from 8 to 31 without a name in the project's layer table), instantiates
// postProcessingSettings.postProcessVolumePrefab below the host on that
// layer, adds a PostProcessLayer to the main camera (volume trigger: the
// camera's transform, volume mask: the reserved layer only, initialised
// with the resources asset named by postProcessingSettings.
// postProcessResources, the engine's defaults when empty), and overrides
// the parameters of the volume's shared profile from the settings. The
// overrides go to the profile that every instance of the template shares,
// so a later instance carries them without being initialised again.
//
// The layer component goes on RecordingCamera(): the main camera, unless a
// camera drawn after it covers the whole screen (the game's levels bring
// their own camera, drawn over the scene's "Main Camera"); effects on a
// covered camera would never reach the picture.
//
// After each frame's updates a missing volume or layer component (none
// yet, destroyed, or its camera gone with a scene load) is made again, and
// the layer component moves when RecordingCamera() is another camera than
// the one carrying it (the old component is destroyed); while there is no
// main camera nothing is added and the next frame tries again.
//
// When every layer from 8 to 31 is named the volume goes on layer 31 (the
// layer the mask 1 << (-1 & 31) selects), with one warning: volumes on that
// layer then reach the recording camera too.

#include "libs/video_recording/component_base.h"
#include "platform/core/ref.h"
#include "platform/physics/physics_layers.h"
#include "platform/render/camera.h"
#include "platform/render/post_process_layer.h"
#include "platform/render/post_process_volume.h"

namespace Quorvel::Creative::VideoRecording {

class PostProcessingComponent : public ComponentBase {
 public:
  static constexpr int kFirstFreeLayer = 8;

  void OnInitialize() override;
  // Repairs the volume and the camera's layer component when one is missing.
  void LateUpdate() override;

  // The first layer index from 8 to 31, ascending, whose name is empty in
  // `names` (the project's table by default); -1 when all are named.
  static int FindEmptyLayerIndex(const engine::PhysicsLayers::Names& names);
  static int FindEmptyLayerIndex() { return FindEmptyLayerIndex(engine::PhysicsLayers::names()); }

  // The layer reserved for the volume; -1 before initialisation, while the
  // feature is off or when no layer was free.
  int postProcessLayerIndex() const { return _postProcessLayerIndex; }
  // The volume instantiated from the template and the layer component on
  // the main camera; nullptr while there is none.
  engine::PostProcessVolume* postProcessVolume() const { return _postProcessVolume.Get(); }
  engine::PostProcessLayer* postProcessLayer() const { return _postProcessLayer.Get(); }

  // The camera whose picture the player sees: the main camera, or the
  // last-drawn enabled camera above it (higher depth) that clears the
  // colour of the whole screen and so covers it (a level's own camera);
  // nullptr without a main camera.
  static engine::Camera* RecordingCamera();

 private:
  void PrepareEnvironment();
  void InitializeColorGrading();
  void InitializeAmbientOcclusion();
  void InitializeDepthOfField();
  void InitializeMotionBlur();
  void InitializeVignette();
  void InitializeSobelOutline();
  engine::PostProcessProfile* Profile() const;

  engine::Ref<engine::PostProcessVolume> _postProcessVolume;
  engine::Ref<engine::PostProcessLayer> _postProcessLayer;
  int _postProcessLayerIndex = -1;
  bool _warnedNoVolume = false;
  bool _warnedNoResources = false;
};

}  // namespace Quorvel::Creative::VideoRecording
