#pragma once
// PostProcessingComponent: the recording's full-screen effects on the main
// camera (enablePostProcessing): colour grading, ambient occlusion, depth of
// field, motion blur, vignette and the outline, each with its own flag.
//
// The effects are applied by the post-processing stack. This component
// reserves the volume's scene layer on initialisation: the first layer from
// 8 to 31 without a name in the project's layer table (-1 when every one is
// named, and then no volume layer is used). The volume template, the
// camera's layer component, the profile's overrides from the settings and
// their repair after a scene load belong to the stack's side of this
// feature and are not part of this build.

#include "libs/video_recording/component_base.h"
#include "platform/physics/physics_layers.h"

namespace Quorvel::Creative::VideoRecording {

class PostProcessingComponent : public ComponentBase {
 public:
  static constexpr int kFirstFreeLayer = 8;

  void OnInitialize() override;
  void LateUpdate() override {}

  // The first layer index from 8 to 31, ascending, whose name is empty in
  // `names` (the project's table by default); -1 when all are named.
  static int FindEmptyLayerIndex(const engine::PhysicsLayers::Names& names);
  static int FindEmptyLayerIndex() { return FindEmptyLayerIndex(engine::PhysicsLayers::names()); }

  // The layer reserved for the volume; -1 before initialisation, while the
  // feature is off or when no layer was free.
  int postProcessLayerIndex() const { return _postProcessLayerIndex; }

 private:
  int _postProcessLayerIndex = -1;
};

}  // namespace Quorvel::Creative::VideoRecording
