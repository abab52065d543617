/*
 * Asks the driver how much graphics memory it has, trying NVIDIA's extension first and Mesa's GLX
 * query second. The first positive figure is returned in megabytes, and a refusal or a zero from
 * both gives an empty result. The GL context must be current on the calling thread.
 */
#include "render/GpuMemory.h"

#include <cstring>

#include <SDL.h>

#include "render/Gl.h"

namespace render {

namespace {

constexpr GLenum kDedicatedVideoMemoryNvx = 0x9047;  // GL_NVX_gpu_memory_info, kilobytes
constexpr int kVideoMemoryMesa = 0x8187;             // GLX_RENDERER_VIDEO_MEMORY_MESA, megabytes

// A core profile has no single extension string to search, so the names are fetched by index and
// compared whole.
bool HasExtension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* ext = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (ext && std::strcmp(ext, name) == 0) return true;
    }
    return false;
}

}  // namespace

std::optional<int> QueryGpuMemoryMB() {
    if (HasExtension("GL_NVX_gpu_memory_info")) {
        GLint kilobytes = 0;
        glGetIntegerv(kDedicatedVideoMemoryNvx, &kilobytes);
        // The extension answers in kilobytes: 8388608 becomes 8192 MB.
        if (glGetError() == GL_NO_ERROR && kilobytes > 0) return kilobytes / 1024;
    }
    // The GLX query needs a GLX context: only ask when SDL made one, on X11.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) {
        using Query = int (*)(int attribute, unsigned int* value);
        if (auto query = reinterpret_cast<Query>(SDL_GL_GetProcAddress("glXQueryCurrentRendererIntegerMESA"))) {
            unsigned int megabytes = 0;
            if (query(kVideoMemoryMesa, &megabytes) && megabytes > 0) return int(megabytes);
        }
    }
    return std::nullopt;
}

}  // namespace render
