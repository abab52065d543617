/*
 * Renders a map layout to a texture by building a temporary scene from its blocks and drawing it
 * with a renderer of its own. Init must succeed before pictures can be drawn. DrawPicture calls
 * DrawTexture, which allocates the texture and calls Draw; Draw gets its camera from ViewOf and
 * renders through the shared framebuffer. The depth buffer is kept between pictures and
 * reallocated when the size changes.
 */
#include "render/MapPictures.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/Camera.h"
#include "engine/scene/MeshRenderer.h"
#include "game/match/MapLayout.h"
#include "render/Gl.h"
#include "render/Renderer.h"

namespace render {

using namespace game;

namespace {

constexpr float kPitchDegrees = 52;  // how steeply the picture looks down
constexpr float kYawDegrees = 35;    // from the south-west corner

// Creates the object in the given App's world, with the block's size as its scale. Shapes other
// than Cylinder become boxes.
void AddBlock(engine::App& app, const MapBlock& block) {
    engine::GameObject* o = app.world().Create(block.name);
    o->transform().SetPosition(block.position);
    o->transform().SetEulerAngles(block.rotation);
    o->transform().SetLocalScale(block.size);
    auto* mesh = o->AddComponent<engine::MeshRenderer>();
    mesh->shape = block.shape == MapBlockShape::Cylinder ? engine::MeshShape::Cylinder : engine::MeshShape::Box;
    mesh->color = block.color;
}

// The corners of the ground's upper face, ordered so that entries 0 and 3 are diagonal opposites;
// ViewOf relies on this to find the middle. The ground's rotation is not applied.
std::array<glm::vec3, 4> GroundCorners(const MapLayout& layout) {
    const MapBlock& g = layout.ground;
    const float top = g.position.y + g.size.y * 0.5f;
    // Half sizes are at least 1, so a layout with an empty ground still gives four distinct
    // corners to frame.
    const glm::vec2 half = glm::max(glm::vec2(g.size.x, g.size.z) * 0.5f, glm::vec2(1));
    return {glm::vec3(g.position.x - half.x, top, g.position.z - half.y), glm::vec3(g.position.x + half.x, top, g.position.z - half.y),
            glm::vec3(g.position.x - half.x, top, g.position.z + half.y), glm::vec3(g.position.x + half.x, top, g.position.z + half.y)};
}

}  // namespace

MapPictures::MapPictures() = default;
MapPictures::~MapPictures() { Release(); }

// Starts from a clean state, so it may be called again. renderer_ is set once the renderer has
// initialised, which keeps Draw refusing work after a failure.
bool MapPictures::Init(std::string& error) {
    Release();
    auto renderer = std::make_unique<Renderer>();
    if (!renderer->Init(error)) return false;
    renderer_ = std::move(renderer);
    glGenFramebuffers(1, &framebuffer_);
    return framebuffer_ != 0;
}

// Needs the context current if anything was created. Handles are zeroed, so a second call, such as
// the destructor's, does nothing.
void MapPictures::Release() {
    if (renderer_) renderer_->Release();
    renderer_.reset();
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    depth_ = framebuffer_ = 0;
    // Forces the next Draw to allocate storage for its new depth buffer, even at the same picture
    // size.
    depthSize_ = {0, 0};
}

// Uses no GL state, so it can be called without Init.
MapPictures::Viewpoint MapPictures::ViewOf(const MapLayout& layout, float aspect) {
    Viewpoint v;
    const std::array<glm::vec3, 4> corners = GroundCorners(layout);
    v.target = (corners[0] + corners[3]) * 0.5f;
    // The vector built from these angles has length 1, so multiplying it by a distance puts the
    // eye exactly that far from the target. At a pitch of 52 degrees, a distance of 100 raises the
    // eye by about 79.
    const float pitch = glm::radians(kPitchDegrees), yaw = glm::radians(kYawDegrees);
    // Back from the target, away from the way the camera looks (+Z turned by the yaw).
    const glm::vec3 back{-std::sin(yaw) * std::cos(pitch), std::sin(pitch), -std::cos(yaw) * std::cos(pitch)};
    // A zero, negative or non-finite aspect would break the projection matrix, so 16:9 stands in
    // for it.
    const float a = std::isfinite(aspect) && aspect > 0 ? aspect : 16.0f / 9.0f;
    const glm::mat4 lens = glm::perspective(glm::radians(v.fieldOfView), a, 0.5f, 10000.0f);
    // The nearest distance at which every ground corner is in the picture, with a margin.
    auto fits = [&](float distance) {
        const glm::vec3 eye = v.target + back * distance;
        const glm::mat4 view = glm::lookAt(eye, v.target, glm::vec3(0, 1, 0));
        for (const glm::vec3& c : corners) {
            const glm::vec4 clip = lens * view * glm::vec4(c, 1);
            // A corner level with or behind the eye has no valid projection; dividing by a
            // negative w would mirror it and could make it seem to fit.
            if (clip.w <= 0) return false;
            const glm::vec2 ndc = glm::vec2(clip) / clip.w;
            if (std::abs(ndc.x) > 1.0f || std::abs(ndc.y) > 1.0f) return false;
        }
        return true;
    };
    // Bisection between a distance taken as too near and one taken as far enough. The first middle
    // is 10000.5: if all corners fit there it becomes hi, otherwise lo. Forty halvings shrink the
    // range to the limits of float precision. If no tried distance fits, hi stays at 20000.
    float lo = 1, hi = 20000;
    for (int i = 0; i < 40; ++i) {
        const float mid = (lo + hi) * 0.5f;
        (fits(mid) ? hi : lo) = mid;
    }
    // Takes hi rather than lo because hi is the end that passed the test.
    v.eye = v.target + back * hi;
    v.nearestGround = 1e30f;
    for (const glm::vec3& c : corners) {
        v.nearestGround = std::min(v.nearestGround, glm::distance(v.eye, c));
        v.farthestGround = std::max(v.farthestGround, glm::distance(v.eye, c));
    }
    return v;
}

// Draws into level 0 of the given texture, whose storage must already have this size. The caller's
// framebuffer binding is restored on both outcomes past the first check.
bool MapPictures::Draw(const MapLayout& layout, glm::ivec2 size, unsigned texture) {
    if (!renderer_ || !framebuffer_ || size.x <= 0 || size.y <= 0) return false;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // The depth buffer has to match the picture's size, so its storage is remade when the size
    // changes and reused otherwise.
    if (depthSize_ != size) {
        if (!depth_) glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        depthSize_ = size;
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        // A scene of its own holding only the map's blocks, seen from the picture's viewpoint.
        engine::App scratch({.name = "map picture"});
        // The scope covers the building and drawing of the scratch scene, and ends before scratch
        // itself is destroyed.
        engine::App::Scope scope(scratch);
        AddBlock(scratch, layout.ground);
        // Indoor maps are seen with their roof off, as a plan of their rooms.
        for (const MapBlock& block : layout.blocks)
            if (block.name != "Roof") AddBlock(scratch, block);
        const Viewpoint v = ViewOf(layout, float(size.x) / float(size.y));
        engine::GameObject* eye = scratch.world().Create("Camera");
        eye->transform().SetPosition(v.eye);
        eye->transform().LookAt(v.target);
        auto* camera = eye->AddComponent<engine::Camera>();
        camera->fieldOfView = v.fieldOfView;
        // Blocks can rise from the ground towards the eye, so the near plane sits well before the
        // nearest corner: 300 away gives 90. The floor of 0.5 keeps it positive.
        camera->nearClipPlane = std::max(0.5f, v.nearestGround * 0.3f);
        // Well past the farthest corner: 500 away gives 1100. The draw distance below uses the
        // same value, so it does not cut the scene shorter than the camera does.
        camera->farClipPlane = v.farthestGround * 2 + 100;
        camera->backgroundColor = glm::vec4(layout.environment.skyColor, 1);

        // The map's own air: its fog starts at the near edge of the ground, so a big map
        // fades into its fog towards the far edge as it does in play.
        SceneLighting& lit = renderer_->lighting;
        lit.fogColor = layout.environment.fogColor;
        lit.fogDensity = layout.environment.fogDensity;
        lit.fogStart = v.nearestGround;
        lit.ambientColor = layout.environment.ambientColor;
        // Everything in sight; the sun's shadow map covers a player's surroundings, not a map.
        renderer_->quality = RenderQuality::Best();
        renderer_->quality.shadowMaps = false;
        renderer_->quality.drawDistance = camera->farClipPlane;
        renderer_->Draw(scratch, size);
        // The minifying filter reads the smaller levels, so they are rebuilt from the finished
        // picture.
        glBindTexture(GL_TEXTURE_2D, texture);
        glGenerateMipmap(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // Detached so that the framebuffer holds no reference to a texture that its owner may delete.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    return complete;
}

unsigned MapPictures::DrawTexture(const MapLayout& layout, glm::ivec2 size) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Allocates storage without contents; Draw fills it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Draw also refuses when Init has not succeeded or a size is not positive, so the texture is
    // deleted here and not leaked.
    if (!Draw(layout, size, texture)) {
        glDeleteTextures(1, &texture);
        return 0;
    }
    return texture;
}

// Returns an empty Picture when drawing fails. The texture is temporary and is deleted once its
// pixels are copied.
Picture MapPictures::DrawPicture(const MapLayout& layout, glm::ivec2 size) {
    Picture p;
    const unsigned texture = DrawTexture(layout, size);
    if (!texture) return p;
    p.width = size.x;
    p.height = size.y;
    p.rgba.resize(size_t(size.x) * size_t(size.y) * 4);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows must be packed without padding to match the buffer. At a width of 3 a row is 12 bytes,
    // which an alignment of 8 would stretch to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    GLuint t = texture;
    glDeleteTextures(1, &t);
    // GL keeps rows from the bottom; a picture in memory starts at the top.
    const size_t stride = size_t(size.x) * 4;
    // Swaps rows pairwise from the outside in: at a height of 288, row 0 trades with 287 and row
    // 143 with 144. An odd height leaves its middle row in place.
    for (int y = 0; y < size.y / 2; ++y)
        std::swap_ranges(p.rgba.begin() + ptrdiff_t(size_t(y) * stride), p.rgba.begin() + ptrdiff_t(size_t(y + 1) * stride),
                         p.rgba.begin() + ptrdiff_t(size_t(size.y - 1 - y) * stride));
    return p;
}

}  // namespace render
