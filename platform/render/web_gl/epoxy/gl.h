#pragma once
// The web build's GL header: WebGL2 through emscripten's OpenGL ES 3.0
// bindings, under the name the render files include on the desktop
// (cmake/Web.cmake puts this folder on the include path of the web build
// only). The few desktop calls the renderer makes that ES 3.0 lacks map to
// their ES forms here.

#include <GLES3/gl3.h>

// ES 3.0 selects a single draw buffer through glDrawBuffers.
inline void glDrawBuffer(GLenum buffer) { glDrawBuffers(1, &buffer); }

// ES binds a shader's single output to location 0 by itself.
inline void glBindFragDataLocation(GLuint, GLuint, const char*) {}

// WebGL2 keeps no program binaries: no extension is ever reported.
inline bool epoxy_has_gl_extension(const char*) { return false; }

// The context version as major * 10 + minor: WebGL2 is ES 3.0.
inline int epoxy_gl_version() { return 30; }
