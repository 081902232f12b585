#pragma once
// PropertySheet: the shader of one full-screen pass and the values it is
// drawn with, kept from frame to frame by the layer that owns it. Values
// are set by uniform name; a name the shader does not use is kept and
// ignored. Pass n of a sheet is the shader itself for n = 0 and the shader
// registered as "<name>#<n>" otherwise (each pass is its own program).
//
// PropertySheetFactory::Get finds a shader by name once and keeps its sheet
// for the factory's life; Get of an unknown shader gives nullptr and the
// shader lookup's one error line (again only when asked for again after
// that).

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/shader.h"

namespace engine {

// An off-screen image of the post-processing stack: GL handles, owned by
// the stack, valid during the frame they are handed out in.
struct PostProcessTarget {
  unsigned int framebuffer = 0, texture = 0;
  int width = 0, height = 0;
};

class PropertySheet {
 public:
  explicit PropertySheet(std::shared_ptr<Shader> shader) : _shader(std::move(shader)) {}

  void SetFloat(std::string_view name, float value) { Set(name, Kind::Vector, Vector4(value, 0, 0, 0)); }
  void SetColor(std::string_view name, Color value) { Set(name, Kind::Vector, value.ToVector()); }
  void SetVector(std::string_view name, Vector4 value) { Set(name, Kind::Vector, value); }
  void SetMatrix(std::string_view name, const Matrix4& value);
  // A stack image read through a sampler2D uniform.
  void SetTexture(std::string_view name, const PostProcessTarget& target);

  const std::shared_ptr<Shader>& shader() const { return _shader; }
  // The shader of pass `pass`; nullptr (one error line) when there is none.
  Shader* PassShader(int pass);

  // --- Used by the stack --------------------------------------------------
  enum class Kind { Vector, Matrix, Texture };
  struct Value {
    int id;
    Kind kind;
    Vector4 v{0};
    Matrix4 m{1};
    unsigned int texture = 0;
  };
  const std::vector<Value>& values() const { return _values; }

 private:
  Value& Set(std::string_view name, Kind kind, Vector4 v);

  std::shared_ptr<Shader> _shader;
  std::vector<std::shared_ptr<Shader>> _passes;  // index = pass - 1
  std::vector<Value> _values;
};

class PropertySheetFactory {
 public:
  PropertySheet* Get(std::string_view shaderName);

 private:
  std::map<std::string, std::unique_ptr<PropertySheet>, std::less<>> _sheets;
};

}  // namespace engine
