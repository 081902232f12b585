#pragma once
// Effect renderers and the registration of effects.
//
// A custom effect is a settings type (post_process_effect_settings.h), a
// renderer type and one registration in a .cpp:
//
//   struct Outline : PostProcessEffectSettings { FloatParameter width{1}; };
//   class OutlineRenderer : public PostProcessEffectRenderer<Outline> {
//    public:
//     void Render(PostProcessRenderContext& context) override;
//   };
//   QUORVEL_TYPE(Outline, "Outline") { type.Base<PostProcessEffectSettings>(); QUORVEL_FIELDS(type, width); }
//   static const bool kOutline = PostProcessEffects::Register<Outline, OutlineRenderer>(
//       PostProcessEvent::BeforeStack, "Studio/Outline");
//
// Each post-processing layer makes one renderer per registered effect when
// it is initialised and keeps it for its life.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/render/post_process_effect_settings.h"
#include "platform/render/post_process_render_context.h"

namespace engine {

// Where a custom effect runs in the chain.
enum class PostProcessEvent {
  BeforeStack,  // before the built-in effects
  AfterStack,   // after them
};

class PostProcessEffectRendererBase {
 public:
  virtual ~PostProcessEffectRendererBase() = default;
  // Draws context.source into context.destination.
  virtual void Render(PostProcessRenderContext& context) = 0;

  // Set by the layer before each Render: its blended settings.
  void SetSettingsBase(PostProcessEffectSettings& settings) { _settingsBase = &settings; }

 protected:
  PostProcessEffectSettings* _settingsBase = nullptr;
};

template <class T>
class PostProcessEffectRenderer : public PostProcessEffectRendererBase {
 protected:
  // The blended settings of the camera being drawn.
  const T& settings() const { return static_cast<const T&>(*_settingsBase); }
};

struct PostProcessEffectInfo {
  std::type_index settingsType = typeid(void);
  std::string menuItem;  // "Quorvel/SobelOutline"
  PostProcessEvent event = PostProcessEvent::BeforeStack;
  bool allowInSceneView = true;
  bool builtin = false;   // built-in effects run in their own order
  int order = 0;          // registration order
  std::function<std::unique_ptr<PostProcessEffectSettings>()> createSettings;
  std::function<std::unique_ptr<PostProcessEffectRendererBase>()> createRenderer;
  std::function<std::unique_ptr<PostProcessEffectSettings>(const PostProcessEffectSettings&)> clone;
};

class PostProcessEffects {
 public:
  // Registers a custom effect; returns true so that it can initialise a
  // static. A settings type registered twice keeps its first registration.
  template <class S, class R>
  static bool Register(PostProcessEvent event, std::string menuItem, bool allowInSceneView = true) {
    PostProcessEffectInfo info;
    info.settingsType = typeid(S);
    info.menuItem = std::move(menuItem);
    info.event = event;
    info.allowInSceneView = allowInSceneView;
    info.createSettings = [] { return std::make_unique<S>(); };
    info.createRenderer = [] { return std::make_unique<R>(); };
    info.clone = [](const PostProcessEffectSettings& s) { return std::make_unique<S>(static_cast<const S&>(s)); };
    Add(std::move(info));
    return true;
  }

  // Every registered effect: built-in ones first (in drawing order), then
  // custom ones in registration order.
  static const std::vector<PostProcessEffectInfo>& All();
  static const PostProcessEffectInfo* Find(std::type_index settingsType);
  static const PostProcessEffectInfo* FindByMenuItem(std::string_view menuItem);

  // Used by the built-in effects' registration.
  static void Add(PostProcessEffectInfo info);
};

}  // namespace engine
