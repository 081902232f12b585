#include "libs/video_recording/post_processing_component.h"

#include "libs/video_recording/video_recording_settings.h"

namespace Quorvel::Creative::VideoRecording {

int PostProcessingComponent::FindEmptyLayerIndex(const engine::PhysicsLayers::Names& names) {
  for (int i = kFirstFreeLayer; i < engine::PhysicsLayers::kCount; ++i)
    if (names[static_cast<std::size_t>(i)].empty()) return i;
  return -1;
}

void PostProcessingComponent::OnInitialize() {
  if (!Settings()->enablePostProcessing) return;
  _postProcessLayerIndex = FindEmptyLayerIndex();
}

}  // namespace Quorvel::Creative::VideoRecording
