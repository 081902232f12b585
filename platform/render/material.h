#pragma once
// Material: a shader and the values of its named inputs. A material starts
// with the shader's declared defaults; any name may be set (an input the
// shader's GLSL does not use is kept and ignored). Materials are shared
// between renderers through shared_ptr; copying one (the copy constructor,
// or MeshRenderer::material()) gives an independent material with the same
// shader and values.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace engine {

class Material {
 public:
  // Asserts that `shader` is set.
  explicit Material(std::shared_ptr<Shader> shader);
  Material(const Material& other);
  Material& operator=(const Material& other);

  // A new material with the shader called `shaderName`; nullptr (and the
  // shader lookup's error line) when there is no such shader.
  static std::shared_ptr<Material> Create(std::string_view shaderName);

  std::string name;

  const std::shared_ptr<Shader>& shader() const { return _shader; }
  // Changes the shader; values already set are kept, and inputs the new
  // shader declares that were not set take its defaults.
  void SetShader(std::shared_ptr<Shader> shader);

  void SetFloat(std::string_view name, float value);
  void SetInt(std::string_view name, int value);
  void SetColor(std::string_view name, Color value);
  void SetVector(std::string_view name, Vector4 value);
  void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
  // Values never set read 0, clear black, a zero vector, no texture.
  float GetFloat(std::string_view name) const;
  int GetInt(std::string_view name) const;
  Color GetColor(std::string_view name) const;
  Vector4 GetVector(std::string_view name) const;
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;
  // Set on this material or declared by its shader.
  bool HasProperty(std::string_view name) const;

  // "_Color" and "_MainTex" / "_MainTex_ST" shorthands.
  Color color() const { return GetColor("_Color"); }
  void SetColor(Color value) { SetColor("_Color", value); }
  std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }
  Vector2 mainTextureScale() const;
  Vector2 mainTextureOffset() const;
  void SetMainTextureScale(Vector2 scale);
  void SetMainTextureOffset(Vector2 offset);

  // Draw order; -1 (default) uses the shader's queue.
  int renderQueue() const { return _renderQueue >= 0 ? _renderQueue : _shader->renderQueue(); }
  void SetRenderQueue(int queue) { _renderQueue = queue; }

  // --- Used by the renderer --------------------------------------------
  struct Value {
    int id;
    ShaderPropertyType type;
    Vector4 v{0};
    std::shared_ptr<Texture> texture;
  };
  const std::vector<Value>& values() const { return _values; }
  // Changes on every write; lets the renderer skip re-uploading.
  std::uint64_t version() const { return _version; }
  // Creation order among shaders, materials and meshes (draw_serial.h).
  std::uint32_t drawSerial() const { return _drawSerial.value(); }

 private:
  Value* Find(int id);
  const Value* Find(int id) const;
  Value& Slot(std::string_view name, ShaderPropertyType type);
  void AddDefaults();

  std::shared_ptr<Shader> _shader;
  std::vector<Value> _values;
  int _renderQueue = -1;
  std::uint64_t _version = 0;
  DrawSerial _drawSerial;
};

}  // namespace engine
