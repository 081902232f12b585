/*
 * Blends the settings of post-processing effects without knowing their concrete types. The
 * registrations make the parameter types visible to reflection; ParameterLayout::Of uses that to
 * record the byte offset and kind of each parameter in a settings type, once per type. CopyValues
 * and Blend then walk these entries, so a parameter left out of its type's QUORVEL_FIELDS is
 * neither copied nor blended.
 */
#include "platform/render/post_process_effect_settings.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <map>
#include <memory>

#include "platform/reflect/type_builder.h"
#include "platform/reflect/type_registry.h"

namespace engine {

QUORVEL_TYPE(FloatParameter, "FloatParameter") {
  QUORVEL_FIELDS(type, value, overrideState);
  type.UnitOf("value", "as its field");
}
QUORVEL_TYPE(IntParameter, "IntParameter") {
  QUORVEL_FIELDS(type, value, overrideState);
  type.UnitOf("value", "as its field");
}
QUORVEL_TYPE(BoolParameter, "BoolParameter") { QUORVEL_FIELDS(type, value, overrideState); }
QUORVEL_TYPE(ColorParameter, "ColorParameter") { QUORVEL_FIELDS(type, value, overrideState); }
QUORVEL_TYPE(Vector2Parameter, "Vector2Parameter") {
  QUORVEL_FIELDS(type, value, overrideState);
  type.UnitOf("value", "as its field");
}
QUORVEL_TYPE(PostProcessEffectSettings, "PostProcessEffectSettings") { QUORVEL_FIELDS(type, enabled); }

namespace {

// `offset` counts bytes from the PostProcessEffectSettings base, and T must be the value type of
// the entry's kind. Nothing checks this here, so the switches below must pair each Kind with its
// type.
template <class T>
ParameterOverride<T>& At(PostProcessEffectSettings& s, std::size_t offset) {
  return *reinterpret_cast<ParameterOverride<T>*>(reinterpret_cast<char*>(&s) + offset);
}
template <class T>
const ParameterOverride<T>& At(const PostProcessEffectSettings& s, std::size_t offset) {
  return *reinterpret_cast<const ParameterOverride<T>*>(reinterpret_cast<const char*>(&s) + offset);
}

// Copies the value alone; the target keeps its own overrideState.
template <class T>
void Copy(PostProcessEffectSettings& to, const PostProcessEffectSettings& from, std::size_t offset) {
  At<T>(to, offset).value = At<T>(from, offset).value;
}

}  // namespace

// `sample` serves only to measure field offsets, so any instance of exactly `type` will do.
// Layouts are held by pointer and never erased, so the returned reference stays valid as more
// types are added.
const ParameterLayout& ParameterLayout::Of(std::type_index type, const PostProcessEffectSettings& sample) {
  static std::map<std::type_index, std::unique_ptr<ParameterLayout>> layouts;
  auto it = layouts.find(type);
  if (it != layouts.end()) return *it->second;
  const TypeInfo* info = TypeRegistry::Find(type);
  assert(info && "ParameterLayout: register the effect settings type with QUORVEL_TYPE");
  auto layout = std::make_unique<ParameterLayout>();
  // The registered type's subobject is the settings object itself: every
  // settings type derives from PostProcessEffectSettings alone.
  InstancePtr self{const_cast<PostProcessEffectSettings*>(&sample), info};
  const char* base = reinterpret_cast<const char*>(&sample);
  for (const FieldInfo* field : info->fields()) {
    // A field without an address has no offset to record.
    if (!field->hasAddress()) continue;
    const std::type_index t = field->type().cppType;
    Kind kind;
    if (t == typeid(FloatParameter)) kind = Kind::Float;
    else if (t == typeid(IntParameter)) kind = Kind::Int;
    else if (t == typeid(BoolParameter)) kind = Kind::Bool;
    else if (t == typeid(ColorParameter)) kind = Kind::Color;
    else if (t == typeid(Vector2Parameter)) kind = Kind::Vector2;
    else continue;
    // The distance from the sample's base is the same in every object of this type, which lets one
    // layout serve them all.
    const char* address = static_cast<const char*>(field->Address(self));
    layout->_entries.push_back({static_cast<std::size_t>(address - base), kind});
  }
  return *layouts.emplace(type, std::move(layout)).first->second;
}

void ParameterLayout::CopyValues(PostProcessEffectSettings& to, const PostProcessEffectSettings& from) const {
  for (const Entry& e : _entries) {
    switch (e.kind) {
      case Kind::Float: Copy<float>(to, from, e.offset); break;
      case Kind::Int: Copy<int>(to, from, e.offset); break;
      case Kind::Bool: Copy<bool>(to, from, e.offset); break;
      case Kind::Color: Copy<Color>(to, from, e.offset); break;
      case Kind::Vector2: Copy<Vector2>(to, from, e.offset); break;
    }
  }
}

// Moves `to` towards `volume` in place, so calls for several volumes build on each other and their
// order matters. A float at 2 with an overriding 6 and weight 0.25 becomes 3; the same call again
// gives 3.75.
void ParameterLayout::Blend(PostProcessEffectSettings& to, const PostProcessEffectSettings& volume,
                            float weight) const {
  const float t = std::clamp(weight, 0.0f, 1.0f);
  // Needed for more than speed: ints and bools below are replaced outright, so a volume of weight
  // 0 would otherwise still change them.
  if (t <= 0) return;
  for (const Entry& e : _entries) {
    switch (e.kind) {
      case Kind::Float: {
        const auto& v = At<float>(volume, e.offset);
        if (v.overrideState) At<float>(to, e.offset).value += (v.value - At<float>(to, e.offset).value) * t;
        break;
      }
      case Kind::Int: {
        const auto& v = At<int>(volume, e.offset);
        // Ints and bools have no blend in between: at weight 0.1 an overriding 8 replaces a 3
        // completely.
        if (v.overrideState) At<int>(to, e.offset).value = v.value;
        break;
      }
      case Kind::Bool: {
        const auto& v = At<bool>(volume, e.offset);
        if (v.overrideState) At<bool>(to, e.offset).value = v.value;
        break;
      }
      case Kind::Color: {
        const auto& v = At<Color>(volume, e.offset);
        if (!v.overrideState) break;
        Color& c = At<Color>(to, e.offset).value;
        // Alpha is blended like the other channels; a channel at 0.2 with a target of 1 and t =
        // 0.5 becomes 0.6.
        c = Color{c.r + (v.value.r - c.r) * t, c.g + (v.value.g - c.g) * t, c.b + (v.value.b - c.b) * t,
                  c.a + (v.value.a - c.a) * t};
        break;
      }
      case Kind::Vector2: {
        const auto& v = At<Vector2>(volume, e.offset);
        if (v.overrideState) At<Vector2>(to, e.offset).value += (v.value - At<Vector2>(to, e.offset).value) * t;
        break;
      }
    }
  }
}

}  // namespace engine
