#pragma once
// OpenGL 3.3 core entry points. GLVND's libGL exports every core function, so no loader
// is needed; the context must be current before any call.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
