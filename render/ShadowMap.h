#pragma once
#include <memory>
#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "render/ShaderProgram.h"

namespace render {

class GpuMesh;

// The sun's shadow map: the depth of what casts shadows, seen along the sun's direction in
// an orthographic box over the part of the scene in front of the camera. The renderer
// draws the casters into it first, then looks every lit point up in it. Needs a current
// GL 3.3 context from Init to Release.
class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap() { Release(); }
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    bool Init(std::string& error);
    void Release();

    // World to the map's clip space for a camera at `eye` looking along `forward`, covering
    // `distance` metres ahead; moves in whole texels so shadows do not shimmer.
    static glm::mat4 Fit(glm::vec3 eye, glm::vec3 forward, glm::vec3 sunDirection, float distance, int size);

    // Starts the depth pass into a map of `size` texels (made or resized here); draw the
    // casters with Caster(), then End() restores the framebuffer and viewport.
    void Begin(int size, const glm::mat4& lightViewProjection);
    void Caster(const glm::mat4& model, const GpuMesh& mesh) const;
    void End();

    unsigned texture() const { return texture_; }
    const glm::mat4& lightViewProjection() const { return lightViewProjection_; }

private:
    std::unique_ptr<ShaderProgram> program_;
    int uModel_ = -1, uLight_ = -1;
    unsigned framebuffer_ = 0, texture_ = 0;
    int size_ = 0;
    int previousFramebuffer_ = 0;
    int previousViewport_[4] = {0, 0, 0, 0};
    glm::mat4 lightViewProjection_{1};
};

}  // namespace render
