#pragma once
// PostProcessLayer: turns the post-processing stack on for the camera on
// its object. Each frame, when that camera is drawn, the volumes on the
// layers of `volumeLayer` blend into the layer's own effect settings
// (starting from every effect's defaults), and the effects that are then
// enabled and supported draw over the camera's view, in the order of
// builtin_post_effects.h with custom effects before or after, before
// anything drawn later (UI, debug lines). A camera without a layer, or
// whose effects are all off, is drawn as if there were no stack.
//
//   auto& layer = camera.gameObject().AddComponent<PostProcessLayer>();
//   layer.volumeTrigger = camera.transform();
//   layer.volumeLayer = 1 << 8;
//   layer.Init(resources);
//
// The layer makes its effect settings and renderers on first use (or Init)
// and keeps them; motion blur keeps last frame's camera and object
// matrices only while it is on.

#include <cstdint>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "platform/render/post_process_effect_renderer.h"
#include "platform/render/post_process_resources.h"
#include "platform/render/property_sheet.h"

namespace engine {

class RenderSystem;
class PostProcessStack;
class PostProcessVolume;

class PostProcessLayer : public Component {
 public:
  PostProcessLayer() = default;
  // A copy has the original's fields and makes its own effect state.
  PostProcessLayer(const PostProcessLayer& other);
  ~PostProcessLayer() override;

  // Where volumes are measured from; none blends no volume.
  Ref<Transform> volumeTrigger;
  int volumeLayer = 0;  // mask of the layers whose volumes count: bit (1 << layer)
  // The shaders of the built-in effects; none: the engine's defaults.
  Ref<PostProcessResources> resources;

  // Sets `resources` (none: the defaults) and makes the effect state now.
  void Init(PostProcessResources* resources);

  // Blends the volumes into this layer's settings now (the render system
  // does it before drawing each frame).
  void UpdateVolumeSystem();
  // The blended settings of effect `T` after the last blend; nullptr when
  // T is not a registered effect.
  template <class T>
  const T* GetSettings() {
    return static_cast<const T*>(GetSettings(typeid(T)));
  }
  const PostProcessEffectSettings* GetSettings(std::type_index settingsType);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  friend class PostProcessStack;
  struct Effect {
    const PostProcessEffectInfo* info;
    std::unique_ptr<PostProcessEffectSettings> defaults, blended;
    const ParameterLayout* layout;
    std::unique_ptr<PostProcessEffectRendererBase> renderer;
  };
  void MakeEffects();

  RenderSystem* _system = nullptr;
  std::vector<Effect> _effects;  // in drawing order
  std::vector<PostProcessVolume*> _sortedVolumes;
  PropertySheetFactory _sheets;
  // Last frame's camera and object matrices, kept while motion blur is on.
  Matrix4 _previousViewProjection{1};
  bool _hasPrevious = false;
  struct PreviousModel {
    Matrix4 objectToWorld;
    std::uint64_t frame;
  };
  std::unordered_map<std::uint64_t, PreviousModel> _previousModels;  // by object id
  std::uint64_t _motionFrame = 0;
};

}  // namespace engine
