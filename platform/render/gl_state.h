#pragma once
// Render-internal: cached GL pipeline state, so repeated draws with the same
// state make no GL calls. Only files of platform/render include this.

#include <epoxy/gl.h>

#include <string>

#include "platform/render/render_state.h"
#include "platform/render/shader.h"

namespace engine::gl {

void UseProgram(GLuint program);
void BindVertexArray(GLuint vao);
// Drops a vertex array about to be deleted from the cache.
void ForgetVertexArray(GLuint vao);
void SetBlend(BlendMode mode);
void SetCull(CullMode mode);
void SetDepth(bool test, bool write);
void SetStencil(const StencilState& stencil);
// The stencil write mask alone (stencil clears use it too).
void SetStencilWriteMask(std::uint32_t mask);
void SetColorMask(ColorMask mask);
void SetScissor(const ScissorRect& scissor);
// Every field of `state`.
void Apply(const RenderState& state);
// Clears the stencil buffer of the bound target to 0 inside `rect` (pixels);
// leaves the scissor off and the write mask at 0xFF.
void ClearStencil(int x, int y, int width, int height);
// Binds a 2D texture to `unit` (0..15).
void BindTexture2D(int unit, GLuint texture);
// Deletes a texture and drops it from the binding cache.
void DeleteTexture(GLuint texture);
void ResetState();  // forget the cache (after foreign GL calls)

// Log line of a failed shader stage or program.
std::string InfoLog(GLuint object, bool program);

}  // namespace engine::gl
