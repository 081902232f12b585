#pragma once
// The canvas system's shaders and its default material.
//
// "Quorvel/UI/Default": the sprite or texture (_MainTex) times the vertex
// colour times _Color, alpha blended, no depth writes, both faces. Every UI
// shader takes these inputs (floats, set by masks through stencil_material.h):
//   _StencilComp       CompareFunction (default Always)
//   _Stencil           reference value (default 0)
//   _StencilOp         StencilOp on pass (default Keep)
//   _StencilWriteMask  (default 255)
//   _StencilReadMask   (default 255)
//   _ColorMask         ColorWriteMask bits (default 15, all)
//   _UseUIAlphaClip    1: fragments with alpha below 0.001 are discarded
//                      (so masks write stencil only where they show)
// The canvas renderer reads the stencil and colour-mask inputs from the
// material of each draw and sets the GPU state from them; a custom UI shader
// only has to declare _UseUIAlphaClip when it wants clipping. The graphic's
// texture is always bound to _MainTex.

#include <memory>

#include "platform/render/shader.h"

namespace engine {

class Material;

inline constexpr const char* kDefaultUIShader = "Quorvel/UI/Default";

// Registers the UI shaders (once; called by everything that needs them).
void RegisterUIShaders();
// The material graphics draw with when none is set; shared by all of them.
const std::shared_ptr<Material>& DefaultUIMaterial();

// A shader property with its default (Float and Int use value.x).
ShaderProperty UIShaderProperty(const char* name, ShaderPropertyType type, Vector4 value);

// What every UI shader starts from: the given sources, the inputs listed
// above (_Color white, _MainTex defaulting to "white", the stencil, colour
// mask and clip inputs) and the UI's render state (alpha blend, both faces,
// no depth test or write, the transparent queue, no shadows). A custom UI
// shader appends its own properties and registers the result.
ShaderDesc UIShaderDesc(const char* vertexSource, const char* fragmentSource);

}  // namespace engine
