#pragma once
// Render-internal: binds shader programs and materials for the scene pass.
// Engine uniforms of the view (matrices, camera, screen, time, lighting,
// shadows) are set once per program and pass: each program remembers the
// pass stamp they were set for, and stamps are unique across every render
// system of the process, since programs outlive worlds. Material values are
// set when the material or its version changes. A shader without a working
// program draws with the error shader. Only files of platform/render include
// this.

#include <cstdint>

#include "platform/core/math.h"
#include "platform/render/shader.h"

namespace engine {

class Light;
class Material;
struct CameraView;
struct RenderSettings;
struct ShadowParams;

// The lighting lit shaders read.
struct SceneLighting {
  const Light* light = nullptr;  // main light; none lights nothing
  const RenderSettings* settings = nullptr;
  const ShadowParams* shadow = nullptr;
};

class ProgramBinder {
 public:
  // A new pass: engine uniforms are set again and nothing counts as bound.
  void NewPass();
  // A new stamp only (a draw seen through another view within a pass).
  void Restamp();
  // Nothing counts as bound (after GL calls that changed the program).
  void Forget() { _boundProgram = 0; }

  // Binds `shader`'s program (or the error shader's) with the view's
  // uniforms. `program` is what was bound, null when nothing can be; true
  // when it is the shader's own.
  bool Bind(Shader& shader, const CameraView& view, const SceneLighting& lighting, Shader::Program*& program);
  // True when `material` must be applied to the bound program.
  bool NeedsMaterial(const Material& material) const;
  // Sets the material's values; samplers it leaves unset read white.
  void ApplyMaterial(Shader::Program& program, const Material& material);

 private:
  std::uint64_t _passStamp = 0;
  unsigned int _boundProgram = 0;
  const Material* _boundMaterial = nullptr;
  std::uint64_t _boundMaterialVersion = 0;
};

}  // namespace engine
