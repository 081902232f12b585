/*
 * Keeps a material's inputs as a flat list of values, one per property id, searched from the
 * front. Setters go through Slot, which finds or adds the entry and gives the material a new
 * version; getters look the id up and fall back to a default when it is absent. AddDefaults fills
 * in what the shader declares, at construction and on a shader change, and does not replace a
 * value already present.
 */
#include "platform/render/material.h"

#include <cassert>
#include <cmath>

namespace engine {
namespace {

// One counter serves all materials, so no two share a number and a renderer that compares versions
// cannot take one material for another. The first number is 1, which leaves 0 for nothing seen
// yet.
std::uint64_t NextVersion() {
  static std::uint64_t counter = 0;
  return ++counter;
}

std::shared_ptr<Texture> DefaultTexture(const std::string& name) {
  if (name == "black") return Texture2D::blackTexture();
  if (name == "normal") return Texture2D::normalTexture();
  return Texture2D::whiteTexture();
}

}  // namespace

Material::Material(std::shared_ptr<Shader> shader) : _shader(std::move(shader)), _version(NextVersion()) {
  // Tests the member, since the parameter has been moved from by this point.
  assert(_shader && "Material needs a shader: check the result of Shader::Find");
  AddDefaults();
}

// The values are copied, but the textures they point to stay shared. _drawSerial is left out, so
// the copy gets its own.
Material::Material(const Material& other)
    : name(other.name),
      _shader(other._shader),
      _values(other._values),
      _renderQueue(other._renderQueue),
      _version(NextVersion()) {}

Material& Material::operator=(const Material& other) {
  name = other.name;
  _shader = other._shader;
  _values = other._values;
  _renderQueue = other._renderQueue;
  _version = NextVersion();
  return *this;
}

std::shared_ptr<Material> Material::Create(std::string_view shaderName) {
  std::shared_ptr<Shader> shader = Shader::Find(shaderName);
  if (!shader) return nullptr;
  auto material = std::make_shared<Material>(std::move(shader));
  material->name = std::string(shaderName);
  return material;
}

void Material::AddDefaults() {
  for (const ShaderProperty& p : _shader->desc().properties) {
    int id = Shader::PropertyToID(p.name);
    // A value set earlier wins over the shader's default, which is what carries values across
    // SetShader.
    if (Find(id)) continue;
    Value v{id, p.type, p.defaultValue, nullptr};
    if (p.type == ShaderPropertyType::Texture) v.texture = DefaultTexture(p.defaultTexture);
    _values.push_back(std::move(v));
  }
}

void Material::SetShader(std::shared_ptr<Shader> shader) {
  assert(shader && "Material::SetShader needs a shader: check the result of Shader::Find");
  _shader = std::move(shader);
  AddDefaults();
  _version = NextVersion();
}

Material::Value* Material::Find(int id) {
  for (Value& v : _values)
    if (v.id == id) return &v;
  return nullptr;
}

const Material::Value* Material::Find(int id) const {
  for (const Value& v : _values)
    if (v.id == id) return &v;
  return nullptr;
}

// The reference points into _values and is good only until the next entry is added; callers write
// through it at once. The version changes even if the same value is written again.
Material::Value& Material::Slot(std::string_view name, ShaderPropertyType type) {
  int id = Shader::PropertyToID(name);
  Value* v = Find(id);
  if (!v) {
    _values.push_back(Value{id, type, Vector4(0), nullptr});
    v = &_values.back();
  }
  v->type = type;
  _version = NextVersion();
  return *v;
}

void Material::SetFloat(std::string_view name, float value) { Slot(name, ShaderPropertyType::Float).v = {value, 0, 0, 0}; }
void Material::SetInt(std::string_view name, int value) {
  Slot(name, ShaderPropertyType::Int).v = {static_cast<float>(value), 0, 0, 0};
}
void Material::SetColor(std::string_view name, Color value) { Slot(name, ShaderPropertyType::Color).v = value.ToVector(); }
void Material::SetVector(std::string_view name, Vector4 value) { Slot(name, ShaderPropertyType::Vector).v = value; }
void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
  Slot(name, ShaderPropertyType::Texture).texture = std::move(texture);
}

float Material::GetFloat(std::string_view name) const {
  const Value* v = Find(Shader::PropertyToID(name));
  return v ? v->v.x : 0.0f;
}
int Material::GetInt(std::string_view name) const {
  const Value* v = Find(Shader::PropertyToID(name));
  // Ints are stored as floats, so the value is rounded back: 2.9999 reads as 3, where a cast would
  // give 2.
  return v ? static_cast<int>(std::lround(v->v.x)) : 0;
}
Color Material::GetColor(std::string_view name) const {
  const Value* v = Find(Shader::PropertyToID(name));
  return v ? Color{v->v.x, v->v.y, v->v.z, v->v.w} : Color{0, 0, 0, 0};
}
Vector4 Material::GetVector(std::string_view name) const {
  const Value* v = Find(Shader::PropertyToID(name));
  return v ? v->v : Vector4(0);
}
std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
  const Value* v = Find(Shader::PropertyToID(name));
  return v ? v->texture : nullptr;
}
bool Material::HasProperty(std::string_view name) const {
  return Find(Shader::PropertyToID(name)) != nullptr || _shader->FindProperty(name) != nullptr;
}

Vector2 Material::mainTextureScale() const {
  // Without the fallback a missing entry would read as a scale of 0. Setting the offset (0.5, 0)
  // on such a material therefore stores (1, 1, 0.5, 0).
  Vector4 st = HasProperty("_MainTex_ST") ? GetVector("_MainTex_ST") : Vector4(1, 1, 0, 0);
  return {st.x, st.y};
}
Vector2 Material::mainTextureOffset() const {
  Vector4 st = GetVector("_MainTex_ST");
  return {st.z, st.w};
}
void Material::SetMainTextureScale(Vector2 scale) {
  Vector2 offset = mainTextureOffset();
  SetVector("_MainTex_ST", {scale.x, scale.y, offset.x, offset.y});
}
void Material::SetMainTextureOffset(Vector2 offset) {
  Vector2 scale = mainTextureScale();
  SetVector("_MainTex_ST", {scale.x, scale.y, offset.x, offset.y});
}

}  // namespace engine
