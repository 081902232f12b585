/*
 * Keeps the uniform values of a full-screen pass in a flat list keyed by property id, and hands
 * out shaders by pass number and sheets by shader name, each looked up on first use.
 */
#include "platform/render/property_sheet.h"

#include "platform/core/log.h"

namespace engine {

// An entry with the same id is overwritten in place, so setting a name every frame does not grow
// the list. The returned reference holds only until another new name is added.
PropertySheet::Value& PropertySheet::Set(std::string_view name, Kind kind, Vector4 v) {
  const int id = Shader::PropertyToID(name);
  for (Value& value : _values)
    if (value.id == id) {
      value.kind = kind;
      value.v = v;
      return value;
    }
  return _values.emplace_back(Value{id, kind, v});
}

void PropertySheet::SetMatrix(std::string_view name, const Matrix4& value) { Set(name, Kind::Matrix, {}).m = value; }

void PropertySheet::SetTexture(std::string_view name, const PostProcessTarget& target) {
  Set(name, Kind::Texture, {}).texture = target.texture;
}

Shader* PropertySheet::PassShader(int pass) {
  if (pass == 0) return _shader.get();
  if (pass < 0) {
    Debug::LogError("PropertySheet: pass " + std::to_string(pass) + " of '" + _shader->name() + "' does not exist");
    return nullptr;
  }
  if (static_cast<int>(_passes.size()) < pass) _passes.resize(pass);
  auto& shader = _passes[pass - 1];
  // Pass 2 of "A" looks up "A#2" and keeps it in slot 1. A failed lookup leaves the slot null and
  // is tried again on the next call.
  if (!shader) shader = Shader::Find(_shader->name() + "#" + std::to_string(pass));
  return shader.get();
}

PropertySheet* PropertySheetFactory::Get(std::string_view shaderName) {
  auto it = _sheets.find(shaderName);
  if (it != _sheets.end()) return it->second.get();
  std::shared_ptr<Shader> shader = Shader::Find(shaderName);
  if (!shader) return nullptr;
  return _sheets.emplace(std::string(shaderName), std::make_unique<PropertySheet>(std::move(shader)))
      .first->second.get();
}

}  // namespace engine
