/*
 * Picks the glUniform call from the uniform's GL type, so one Vector4 can feed scalars and
 * vectors; components the type lacks are dropped.
 */
#include "platform/render/uniform_upload.h"

#include <epoxy/gl.h>

#include <cmath>

namespace engine {

void UploadUniform(const Shader::Uniform& u, const Vector4& v) {
  switch (u.glType) {
    case GL_FLOAT_VEC4: glUniform4f(u.location, v.x, v.y, v.z, v.w); break;
    case GL_FLOAT_VEC3: glUniform3f(u.location, v.x, v.y, v.z); break;
    case GL_FLOAT_VEC2: glUniform2f(u.location, v.x, v.y); break;
    case GL_FLOAT: glUniform1f(u.location, v.x); break;
    case GL_INT:
    case GL_BOOL:
    // Rounding matters: 2.9999 gives 3, where a plain cast would give 2.
    case GL_UNSIGNED_INT: glUniform1i(u.location, static_cast<GLint>(std::lround(v.x))); break;
    default: break;
  }
}

}  // namespace engine
