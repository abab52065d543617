/*
 * Renders the depth of shadow casters as seen from the sun into a texture that the scene shader
 * compares against. Fit computes the matrix, Begin stores it and opens the pass, Caster draws one
 * mesh at a time, and End closes the pass. Begin also makes the texture on first use, so Init
 * creates only the program and the framebuffer name. The stored matrix stays readable afterwards,
 * and lookups must use that same one.
 */
#include "render/ShadowMap.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "render/Gl.h"
#include "render/GpuMesh.h"

namespace render {

namespace {

constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLight;
void main() { gl_Position = uLight * uModel * vec4(aPosition, 1.0); }
)";

constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

}  // namespace

bool ShadowMap::Init(std::string& error) {
    Release();
    auto program = std::make_unique<ShaderProgram>();
    if (!program->Build(kDepthVertex, kDepthFragment, error)) return false;
    program_ = std::move(program);
    uModel_ = program_->Location("uModel");
    uLight_ = program_->Location("uLight");
    glGenFramebuffers(1, &framebuffer_);
    return true;
}

void ShadowMap::Release() {
    program_.reset();
    if (texture_) glDeleteTextures(1, &texture_);
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    // Clearing the names lets Release run again from Init or the destructor, and makes the next
    // Begin build a new texture.
    texture_ = framebuffer_ = 0;
    size_ = 0;
}

glm::mat4 ShadowMap::Fit(glm::vec3 eye, glm::vec3 forward, glm::vec3 sunDirection, float distance, int size) {
    const glm::vec3 sun = glm::normalize(sunDirection);
    glm::vec3 flat{forward.x, 0, forward.z};
    // A camera looking straight up or down has no heading, so +Z stands in.
    flat = glm::length(flat) > 1e-4f ? glm::normalize(flat) : glm::vec3(0, 0, 1);
    // At distance 70 the box has radius 42 about a point 31.5 m ahead, reaching from 10.5 m behind
    // the eye to 73.5 m in front.
    const float radius = std::max(1.0f, distance * 0.6f);
    const glm::vec3 centre = eye + flat * (distance * 0.45f);
    // lookAt breaks down when up is parallel to the view direction, as under a sun straight
    // overhead.
    const glm::vec3 up = std::abs(sun.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const float depth = radius * 2 + 200;  // tall things far up the sun's way still cast
    glm::mat4 view = glm::lookAt(centre - sun * (depth * 0.5f), centre, up);
    // Snap the box to whole texels of the map as the camera moves.
    const float texel = 2 * radius / float(std::max(size, 1));
    glm::vec4 origin = view * glm::vec4(centre, 1);
    const glm::vec2 snapped = glm::floor(glm::vec2(origin) / texel) * texel;
    view = glm::translate(glm::mat4(1), glm::vec3(snapped - glm::vec2(origin), 0)) * view;
    const glm::mat4 box = glm::ortho(-radius, radius, -radius, radius, 0.1f, depth);
    return box * view;
}

void ShadowMap::Begin(int size, const glm::mat4& lightViewProjection) {
    size = std::clamp(size, 256, 8192);
    lightViewProjection_ = lightViewProjection;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer_);
    glGetIntegerv(GL_VIEWPORT, previousViewport_);
    if (!texture_ || size_ != size) {
        if (!texture_) glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        const float white[] = {1, 1, 1, 1};  // outside the map nothing is shadowed
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, white);
        // Lookups return the result of the comparison, 1 where the point is no farther than the
        // stored depth, and linear filtering blends neighbouring results.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindTexture(GL_TEXTURE_2D, 0);
        size_ = size;
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
        // Without a colour attachment the framebuffer is complete in GL 3.3 only with both buffers
        // set to none.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, size_, size_);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);  // planes and thin walls cast from both sides
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the sun, so lit surfaces are less prone to shadow
    // themselves.
    glPolygonOffset(2.0f, 4.0f);
    program_->Use();
    program_->Set(uLight_, lightViewProjection_);
}

// Relies on the program and light matrix set by Begin, so it belongs between Begin and End.
void ShadowMap::Caster(const glm::mat4& model, const GpuMesh& mesh) const {
    program_->Set(uModel_, model);
    mesh.Draw();
}

void ShadowMap::End() {
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Culling and the current program are not restored; the caller sets them again.
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFramebuffer_));
    glViewport(previousViewport_[0], previousViewport_[1], previousViewport_[2], previousViewport_[3]);
}

}  // namespace render
