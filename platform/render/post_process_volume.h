#pragma once
// PostProcessVolume: hands the effect settings of its profile to the
// cameras whose post-processing layer's volume mask holds this object's
// layer, while the component is enabled and its object active. Volumes
// blend in ascending priority (ties in the order they were enabled), each
// moving the parameters it overrides `weight` of the way to its values.
// Only global volumes (everywhere) are supported; a volume with isGlobal
// off is skipped, with one warning.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/post_process_profile.h"

namespace engine {

class RenderSystem;

class PostProcessVolume : public Component {
 public:
  PostProcessVolume() = default;
  PostProcessVolume(const PostProcessVolume& other);
  ~PostProcessVolume() override;

  bool isGlobal = true;
  float weight = 1.0f;    // 0..1
  float priority = 0.0f;  // higher volumes blend later, on top
  // The profile, shared with every other volume that uses it: changing it
  // changes them all. None blends nothing.
  Ref<PostProcessProfile> sharedProfile;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  friend class PostProcessLayer;
  RenderSystem* _system = nullptr;
  bool _warnedLocal = false;
};

}  // namespace engine
