#pragma once
// Render-internal: sets a material value on a shader uniform of the bound
// program, converted to the uniform's GL type (floats and vectors as given,
// ints and bools rounded). Only files of platform/render include this.

#include "platform/core/math.h"
#include "platform/render/shader.h"

namespace engine {

void UploadUniform(const Shader::Uniform& uniform, const Vector4& value);

}  // namespace engine
