#pragma once
// PostProcessEffectSettings: base of the settings of one post-processing
// effect (built-in or custom). Its parameters are ParameterOverride fields
// registered with the type registry (QUORVEL_TYPE with QUORVEL_FIELDS and
// Base<PostProcessEffectSettings>()), which is how volumes blend them and
// data files read them. `enabled` is off by default: an effect draws only
// where a volume turns it on.

#include <cstddef>
#include <typeindex>
#include <vector>

#include "platform/render/post_process_parameter.h"

namespace engine {

struct PostProcessRenderContext;

struct PostProcessEffectSettings {
  virtual ~PostProcessEffectSettings() = default;

  BoolParameter enabled{false};

  // Whether the effect draws this frame; the default asks `enabled` only.
  // Called once per frame and camera on the blended settings.
  virtual bool IsEnabledAndSupported(const PostProcessRenderContext& context) const { return enabled.value; }
};

// Where the parameters of a settings type lie, found once through the type
// registry: every field of type Float/Int/Bool/Color/Vector2Parameter.
class ParameterLayout {
 public:
  enum class Kind { Float, Int, Bool, Color, Vector2 };
  struct Entry {
    std::size_t offset;  // bytes from the settings object
    Kind kind;
  };

  // The layout of `settings` (of most derived type `type`), computed on
  // first use. Asserts that the type is registered.
  static const ParameterLayout& Of(std::type_index type, const PostProcessEffectSettings& sample);

  // Every value (not the override flags) of `from` into `to`.
  void CopyValues(PostProcessEffectSettings& to, const PostProcessEffectSettings& from) const;
  // Moves each parameter that `volume` overrides `weight` (0..1) of the way
  // from `to`'s value to the volume's (see post_process_parameter.h).
  void Blend(PostProcessEffectSettings& to, const PostProcessEffectSettings& volume, float weight) const;

  const std::vector<Entry>& entries() const { return _entries; }

 private:
  std::vector<Entry> _entries;
};

}  // namespace engine
