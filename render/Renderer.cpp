/*
 * Draws one view of a world with a single lit shader, in passes whose order matters. Draw first
 * sorts the shown meshes into opaque and see-through lists, dropping what is masked, too far or
 * flat. The shadow pass then reuses the opaque list, and the main pass draws both lists through
 * the same lambda. Each item carries its model matrix from the gathering step, so the passes agree
 * on where it stands. While there is no program, before Init or after Release, Draw returns at
 * once.
 */
#include "render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/match/ArenaScript.h"

#include <glm/common.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/Camera.h"
#include "engine/scene/MeshRenderer.h"
#include "render/CameraView.h"
#include "render/Gl.h"
#include "render/ShadowMap.h"
#include "render/UiPictures.h"

namespace render {

namespace {

// Positions arrive at attribute 0 and normals at 1, which the uploaded meshes have to match. The
// picture coordinate comes from the untransformed position, so it moves with the mesh: on the
// front the edge x = -0.5 gives u = 0, on the back x = 0.5 does.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform mat4 uLight;
out vec3 vWorld;
out vec4 vLight;
out vec3 vNormal;
out vec2 vPictureUV;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    // A picture across the unit mesh's front (-Z) and back (+Z), the right way round from
    // either side; rows from the bottom as a camera draws them.
    vPictureUV = vec2(aPosition.z > 0.0 ? 0.5 - aPosition.x : aPosition.x + 0.5, aPosition.y + 0.5);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vLight = uLight * world;
    gl_Position = uViewProjection * world;
}
)";

// Light is summed in linear colour, then raised to 1/2.2 for the screen; a picture replaces the
// result after that step, and fog is mixed in last. With density 0.006 and no start distance, a
// point 100 m away has d = 0.6 and fog 1 - exp(-0.36), about 0.30. The shadow bias grows from
// 0.0008 facing the sun to 0.0033 at grazing angles, where one texel spans more depth, and nine
// compared samples soften the edge.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vLight;
in vec2 vPictureUV;
uniform vec4 uColor;
uniform int uPictured;  // 1: show uPicture, unlit, instead of the colour
uniform sampler2D uPicture;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uFogStart;
uniform vec3 uEye;
uniform int uShadows;  // 1: look the sun's light up in the shadow map
uniform sampler2DShadow uShadowMap;
out vec4 oColor;
float SunVisible(vec3 n) {
    if (uShadows == 0) return 1.0;
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.z > 1.0) return 1.0;
    float slope = 1.0 - max(dot(n, uToSun), 0.0);
    float bias = 0.0008 + 0.0025 * slope;
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
    float lit = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y) lit += texture(uShadowMap, vec3(p.xy + vec2(x, y) * texel, p.z - bias));
    return lit / 9.0;
}
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;  // a plane seen from below
    float sun = max(dot(n, uToSun), 0.0) * SunVisible(n);
    float sky = 0.75 + 0.25 * n.y;  // faces turned up catch more of the sky
    vec3 lit = uColor.rgb * (uAmbient * sky + uSunColor * sun);
    vec3 screen = pow(clamp(lit, 0.0, 1.0), vec3(1.0 / 2.2));
    if (uPictured == 1) screen = texture(uPicture, vPictureUV).rgb;  // drawn already lit
    float d = uFogDensity * max(length(vWorld - uEye) - uFogStart, 0.0);
    float fog = 1.0 - exp(-d * d);
    oColor = vec4(mix(screen, uFogColor, fog), uColor.a);
}
)";

// Each shape's enum value is also its index in meshes_, so a new shape needs an entry here and a
// larger array there.
constexpr engine::MeshShape kShapes[] = {engine::MeshShape::Box, engine::MeshShape::Capsule, engine::MeshShape::Sphere,
                                         engine::MeshShape::Cylinder, engine::MeshShape::Plane};

// The radius of the sphere round a unit mesh after its model matrix.
float BoundingRadius(const glm::mat4& model) {
    // Half the diagonal of a unit cube is about 0.87; it is scaled by the longest axis, with a
    // fifth added as margin. A scale of (2, 1, 1) gives 0.87 * 2 * 1.2 = 2.09.
    return 0.87f * std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                             glm::length(glm::vec3(model[2]))}) * 1.2f;
}

struct Item {
    const engine::MeshRenderer* renderer;
    glm::mat4 model;
    bool mirrored;         // a negative scale turns the triangles over
    float distanceSquared;  // from the eye, for the see-through pass
};

}  // namespace

bool Renderer::Init(std::string& error) {
    Release();
    auto program = std::make_unique<ShaderProgram>();
    if (!program->Build(kVertexShader, kFragmentShader, error)) return false;
    program_ = std::move(program);
    // The values fill Uniforms by position, and all are ints, so this order must follow the field
    // order in the header; a swap would compile and set the wrong uniform.
    u_ = {program_->Location("uModel"),   program_->Location("uViewProjection"), program_->Location("uNormalMatrix"),
          program_->Location("uColor"),   program_->Location("uToSun"),          program_->Location("uSunColor"),
          program_->Location("uAmbient"), program_->Location("uFogColor"),       program_->Location("uFogDensity"),
          program_->Location("uEye"),   program_->Location("uFogStart"),       program_->Location("uLight"),
          program_->Location("uShadows"), program_->Location("uShadowMap"), program_->Location("uPictured"),
          program_->Location("uPicture")};
    if (!shadows_.Init(error)) return false;
    for (engine::MeshShape shape : kShapes) {
        auto mesh = std::make_unique<GpuMesh>();
        mesh->Upload(BuildUnitMesh(shape));
        meshes_[size_t(shape)] = std::move(mesh);
    }
    return true;
}

void Renderer::Release() {
    program_.reset();
    shadows_.Release();
    for (auto& mesh : meshes_) mesh.reset();
}

void Renderer::Draw(engine::App& app, glm::ivec2 viewportPixels, const engine::Camera* from,
                    const UiPictures* pictures) {
    if (!program_) return;
    // A minimised window can report a zero size, which would divide by zero in the aspect.
    const glm::ivec2 size = glm::max(viewportPixels, glm::ivec2(1));
    const float aspect = float(size.x) / float(size.y);
    const CameraView view = from ? CameraView::Of(*from, aspect) : CameraView::ForApp(app, aspect);

    std::vector<Item> opaque, seeThrough;
    const engine::Camera* camera = from ? from : engine::Camera::MainOf(app);
    const uint32_t cullingMask = camera ? camera->cullingMask : 0xFFFFFFFFu;
    for (const engine::Ref<engine::MeshRenderer>& ref : engine::MeshRenderer::AllOf(app)) {
        const engine::MeshRenderer* r = ref.get();
        if (!r || r->isDestroyed() || !r->rendererEnabled || r->shadowsOnly || !r->isActiveAndEnabled() || !(r->color.a > 0)) continue;
        const int layer = r->gameObject().layer();
        // Bit n of the mask stands for layer n, so layer 5 tests 0x20. Layers outside 0..31 have
        // no bit, and shifting by them would be undefined, so the mask does not apply to them.
        if (layer >= 0 && layer < 32 && !(cullingMask & (1u << layer))) continue;
        if (size_t(r->shape) >= meshes_.size()) continue;
        if (r->isEffect && !quality.effects) continue;
        const glm::mat4 model = r->transform().localToWorldMatrix();
        const float det = glm::determinant(glm::mat3(model));
        // A zero determinant has no inverse, which the normal matrix needs; infinite or NaN scales
        // go too.
        if (!std::isfinite(det) || std::abs(det) < 1e-12f) continue;  // flattened to nothing
        const glm::vec3 offset = glm::vec3(model[3]) - view.eye;
        // The radius is added so that a large object goes only when its whole bounding sphere is
        // past the limit, not just its origin.
        const float reach = quality.drawDistance + BoundingRadius(model);
        if (glm::dot(offset, offset) > reach * reach) continue;  // past the draw distance
        Item item{r, model, det < 0, glm::dot(offset, offset)};
        (r->color.a < 1 ? seeThrough : opaque).push_back(item);
    }
    std::sort(seeThrough.begin(), seeThrough.end(),
              [](const Item& a, const Item& b) { return a.distanceSquared > b.distanceSquared; });

    // A map brings its own air: fog and ambient light from its file.
    SceneLighting lit = lighting;
    if (const game::ArenaScript* arena = game::ArenaScript::instance.in(app)) {
        lit.fogColor = arena->environment.fogColor;
        lit.fogDensity = arena->environment.fogDensity;
        lit.ambientColor = arena->environment.ambientColor;
    }
    // The sun's shadow map first: the opaque casters seen from the sun.
    lastShadowCasterCount_ = 0;
    const bool shadowed = quality.shadowMaps;
    if (shadowed) {
        // With w = 0 the camera's position drops out of the product and only its viewing direction
        // is left.
        const glm::vec3 forward = glm::normalize(glm::vec3(glm::inverse(view.view) * glm::vec4(0, 0, -1, 0)));
        shadows_.Begin(quality.shadowMapSize,
                       ShadowMap::Fit(view.eye, forward, lit.sunDirection, quality.shadowDistance, quality.shadowMapSize));
        for (const Item& item : opaque)
            if (item.renderer->castShadows) {
                shadows_.Caster(item.model, *meshes_[size_t(item.renderer->shape)]);
                ++lastShadowCasterCount_;
            }
        shadows_.End();
    }

    glViewport(0, 0, size.x, size.y);
    glClearColor(view.background.r, view.background.g, view.background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Uniforms go to the program in use, and the shadow pass switches to its own, so these are set
    // only after Use.
    program_->Use();
    program_->Set(u_.viewProjection, view.viewProjection());
    program_->Set(u_.fogStart, std::max(0.0f, lit.fogStart));
    program_->Set(u_.light, shadows_.lightViewProjection());
    // The two samplers have different types and may not share a texture unit in one draw, so each
    // gets its own even when neither is sampled.
    program_->SetInt(u_.shadowMap, 1);
    program_->SetInt(u_.picture, 2);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowed ? shadows_.texture() : 0);
    glActiveTexture(GL_TEXTURE0);
    program_->Set(u_.toSun, -glm::normalize(lit.sunDirection));
    program_->Set(u_.sunColor, lit.sunColor);
    program_->Set(u_.ambient, lit.ambientColor);
    program_->Set(u_.fogColor, lit.fogColor);
    // The shader squares the density, so a negative one would fog like a positive one; here it
    // means no fog.
    program_->Set(u_.fogDensity, std::max(0.0f, lit.fogDensity));
    program_->Set(u_.eye, view.eye);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    auto drawItem = [&](const Item& item) {
        const bool twoSided = item.renderer->shape == engine::MeshShape::Plane;
        if (twoSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        // Clockwise triangles are the front; a mirroring scale reverses them, and without the
        // switch the near sides would be culled.
        glFrontFace(item.mirrored ? GL_CCW : GL_CW);  // see CameraView
        program_->Set(u_.model, item.model);
        // The inverse transpose keeps normals square to stretched surfaces: under scale (2, 1, 1)
        // the normal (1, 1, 0) becomes (0.5, 1, 0), still perpendicular to the stretched edge (2,
        // -1, 0).
        program_->Set(u_.normalMatrix, glm::inverseTranspose(glm::mat3(item.model)));
        program_->Set(u_.color, item.renderer->color);
        program_->SetInt(u_.shadows, shadowed && item.renderer->receiveShadows ? 1 : 0);
        // A picture, unless it is the one being drawn now (a screen seen by its own camera).
        const std::string& picture = item.renderer->picture;
        // Sampling a texture while drawing into it is undefined in GL. A picture whose id comes
        // back as 0 leaves the mesh its colour.
        const unsigned texture = pictures && !picture.empty() && !(from && from->targetTexture == picture)
                                     ? pictures->Find(picture).id
                                     : 0;
        program_->SetInt(u_.pictured, texture ? 1 : 0);
        if (texture) {
            glActiveTexture(GL_TEXTURE2);
            glBindTexture(GL_TEXTURE_2D, texture);
            glActiveTexture(GL_TEXTURE0);
        }
        meshes_[size_t(item.renderer->shape)]->Draw();
    };

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const Item& item : opaque) drawItem(item);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);  // see-through surfaces do not hide what is drawn after them
    for (const Item& item : seeThrough) drawItem(item);

    // The depth mask also governs glClear, so leaving it off would keep the next frame's depth
    // from being cleared.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    lastDrawCount_ = opaque.size() + seeThrough.size();
}

}  // namespace render
