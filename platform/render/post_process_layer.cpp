/*
 * Gives a camera its own blended effect settings and renderers and refills the settings from the
 * volumes. The effect state is made once, on the first Init, update or settings query, and then
 * reused. Each update puts all blended values back to the defaults, filters and sorts the volumes,
 * and blends them in one after another. Enabling registers the layer with the render system, and
 * blending needs that link.
 */
#include "platform/render/post_process_layer.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/reflect/type_builder.h"
#include "platform/render/post_process_volume.h"
#include "platform/render/render_system.h"

namespace engine {

const PostProcessResources& PostProcessResources::Defaults() {
  static const PostProcessResources defaults;
  return defaults;
}

// Neither the render system link nor the effects are copied, so a copy starts unregistered and
// makes its own on first use.
PostProcessLayer::PostProcessLayer(const PostProcessLayer& other)
    : Component(other), volumeTrigger(other.volumeTrigger), volumeLayer(other.volumeLayer), resources(other.resources) {}

PostProcessLayer::~PostProcessLayer() {
  if (_system) _system->Unregister(*this);
}

void PostProcessLayer::OnEnable() { World::Current().GetService<RenderSystem>().Register(*this); }

void PostProcessLayer::OnDisable() {
  if (_system) _system->Unregister(*this);
  // Forget last frame's matrices, or the first frame after enabling again would blur from where
  // things were before the pause.
  _hasPrevious = false;
  _previousModels.clear();
}

void PostProcessLayer::Init(PostProcessResources* r) {
  resources = r ? Ref<PostProcessResources>(r) : Ref<PostProcessResources>();
  MakeEffects();
}

void PostProcessLayer::MakeEffects() {
  if (!_effects.empty()) return;
  const auto& all = PostProcessEffects::All();
  _effects.reserve(all.size());
  // Drawing order: custom effects before the stack, the built-in ones, custom effects after it.
  auto add = [this](const PostProcessEffectInfo& info) {
    // Two separate settings objects: the first stays as created and is the source of every reset,
    // the second takes the blending.
    Effect e{&info, info.createSettings(), info.createSettings(), nullptr, info.createRenderer()};
    e.layout = &ParameterLayout::Of(info.settingsType, *e.defaults);
    _effects.push_back(std::move(e));
  };
  for (const auto& info : all)
    if (!info.builtin && info.event == PostProcessEvent::BeforeStack) add(info);
  for (const auto& info : all)
    if (info.builtin) add(info);
  for (const auto& info : all)
    if (!info.builtin && info.event == PostProcessEvent::AfterStack) add(info);
}

void PostProcessLayer::UpdateVolumeSystem() {
  MakeEffects();
  // Runs before the early return, so a layer without a trigger or system shows plain defaults and
  // not the result of an earlier blend.
  for (Effect& e : _effects) e.layout->CopyValues(*e.blended, *e.defaults);
  if (!volumeTrigger.Get() || !_system) return;

  _sortedVolumes.clear();
  for (PostProcessVolume* v : _system->_volumes) {
    if (!v->isActiveAndEnabled() || v->weight <= 0 || !v->sharedProfile.Get()) continue;
    // The & 31 keeps the shift within an int. Layer 8 with the mask 256 gives (256 >> 8) & 1 = 1,
    // so the volume counts.
    if (((volumeLayer >> (v->gameObject().layer() & 31)) & 1) == 0) continue;
    if (!v->isGlobal) {
      if (!v->_warnedLocal)
        Debug::LogWarning("PostProcessVolume on '" + v->gameObject().name() +
                          "': only global volumes are supported; this one is skipped");
      v->_warnedLocal = true;
      continue;
    }
    _sortedVolumes.push_back(v);
  }
  // By priority, ties in enable order; an insertion sort allocates nothing.
  for (std::size_t i = 1; i < _sortedVolumes.size(); ++i)
    for (std::size_t j = i; j > 0 && _sortedVolumes[j]->priority < _sortedVolumes[j - 1]->priority; --j)
      std::swap(_sortedVolumes[j], _sortedVolumes[j - 1]);
  // Later volumes blend over earlier ones, so the highest priority has the last word. From a
  // default of 0, an overridden 10 at weight 1 gives 10, then an overridden 20 at weight 0.5 gives
  // 15.
  for (PostProcessVolume* v : _sortedVolumes) {
    PostProcessProfile& profile = *v->sharedProfile.Get();
    for (Effect& e : _effects)
      if (const PostProcessEffectSettings* s = profile.GetSetting(e.info->settingsType))
        e.layout->Blend(*e.blended, *s, v->weight);
  }
}

const PostProcessEffectSettings* PostProcessLayer::GetSettings(std::type_index t) {
  MakeEffects();
  for (const Effect& e : _effects)
    if (e.info->settingsType == t) return e.blended.get();
  return nullptr;
}

QUORVEL_TYPE(PostProcessResources, "PostProcessResources") {
  QUORVEL_FIELDS(type, ambientOcclusionShader, depthOfFieldShader, motionBlurShader, colorGradingShader,
                 vignetteShader);
}

QUORVEL_TYPE(PostProcessLayer, "PostProcessLayer") {
  QUORVEL_FIELDS(type, volumeTrigger, volumeLayer, resources);
  type.UnitOf("volumeLayer", "layer mask");
}

}  // namespace engine
