#pragma once
// Render-internal: cached GL pipeline state, so repeated draws with the same
// state make no GL calls. Only files of platform/render include this.

#include <epoxy/gl.h>

#include <string>

#include "platform/render/shader.h"

namespace engine::gl {

void UseProgram(GLuint program);
void BindVertexArray(GLuint vao);
void SetBlend(BlendMode mode);
void SetCull(CullMode mode);
void SetDepth(bool test, bool write);
// Binds a 2D texture to `unit` (0..15).
void BindTexture2D(int unit, GLuint texture);
// Deletes a texture and drops it from the binding cache.
void DeleteTexture(GLuint texture);
void ResetState();  // forget the cache (after foreign GL calls)

// Log line of a failed shader stage or program.
std::string InfoLog(GLuint object, bool program);

}  // namespace engine::gl
