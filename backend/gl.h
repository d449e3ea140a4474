// OpenGL 3.3 core entry points. Linux's libGL exports every core function, so the prototypes are
// enough: no loader is needed.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
