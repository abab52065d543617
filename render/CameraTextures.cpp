/*
 * Renders the scene from each camera that has a target texture into a texture of its own and
 * publishes the result under the camera's picture id. Textures and depth buffers are kept between
 * frames by that id, and one framebuffer serves them in turn.
 */
#include "render/CameraTextures.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/World.h"
#include "engine/scene/Camera.h"
#include "render/Gl.h"
#include "render/Renderer.h"
#include "render/UiPictures.h"

namespace render {

int CameraTextures::Draw(engine::App& app, Renderer& renderer, UiPictures& pictures) {
    int drawn = 0;
    GLint previous = 0;
    bool bound = false;
    for (engine::Camera* cam : app.world().FindObjectsOfType<engine::Camera>()) {
        if (cam->targetTexture.empty() || !cam->IsDrawing()) continue;
        // A size of 0 becomes 16 and 4096 becomes 2048, so the storage is never empty or huge.
        const glm::ivec2 size = glm::clamp(cam->targetSize, glm::ivec2(16), glm::ivec2(2048));
        // Bound at the first drawing camera only, so a frame without one leaves GL state alone.
        if (!bound) {
            glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
            if (!framebuffer_) glGenFramebuffers(1, &framebuffer_);
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
            bound = true;
        }
        Target& t = targets_[cam->targetTexture];
        // Storage is made anew only when the size changes; a new entry has size 0 and always gets
        // here.
        if (t.size != size) {
            if (!t.texture) glGenTextures(1, &t.texture);
            glBindTexture(GL_TEXTURE_2D, t.texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glBindTexture(GL_TEXTURE_2D, 0);
            if (!t.depth) glGenRenderbuffers(1, &t.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
            glBindRenderbuffer(GL_RENDERBUFFER, 0);
            t.size = size;
        }
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        // An incomplete target is skipped, and its picture is not set this frame.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) continue;
        renderer.Draw(app, size, cam, &pictures);
        pictures.Set(cam->targetTexture, {t.texture, true});
        ++drawn;
    }
    if (bound) {
        // Detaches the last texture, then gives the caller back its own framebuffer.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    }
    return drawn;
}

// Clears the names as well, so a second call, such as the destructor's, makes no GL calls.
void CameraTextures::Release() {
    for (auto& [id, t] : targets_) {
        if (t.texture) glDeleteTextures(1, &t.texture);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    }
    targets_.clear();
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    framebuffer_ = 0;
}

}  // namespace render
