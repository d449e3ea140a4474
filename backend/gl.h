// OpenGL 3.3 core entry points. Linux's libGL exports every core function, so the prototypes are
// enough: no loader is needed. In the browser the same calls are OpenGL ES 3.0 on WebGL2; the
// few places where the two differ say so (`#ifdef __EMSCRIPTEN__`), and the shaders go through
// backend/gl_shader.h's adapter.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#endif
