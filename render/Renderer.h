#pragma once
#include <array>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "render/GpuMesh.h"
#include "render/RenderQuality.h"
#include "render/SceneLighting.h"
#include "render/ShaderProgram.h"
#include "render/ShadowMap.h"

namespace engine {
class App;
class Camera;
}  // namespace engine

namespace render {

class UiPictures;

// Draws every shown MeshRenderer of an App's world from its main camera: opaque ones
// first, then the see-through ones (blob shadows, glass) far to near with blending. The
// quality says how far it draws, whether effects show and whether the sun casts real
// shadows (a shadow map of the opaque casters, drawn before the scene).
// Needs a current GL 3.3 context from Init to destruction.
class Renderer {
public:
    bool Init(std::string& error);
    void Release();  // frees the GL objects; before the context goes
    // From `camera` when given (a camera drawing into a picture), else from the main camera.
    // Meshes that show a picture take its texture from `pictures` (their colour without).
    void Draw(engine::App& app, glm::ivec2 viewportPixels, const engine::Camera* camera = nullptr,
              const UiPictures* pictures = nullptr);

    SceneLighting lighting;
    RenderQuality quality;
    size_t lastDrawCount() const { return lastDrawCount_; }  // meshes drawn by the last Draw
    size_t lastShadowCasterCount() const { return lastShadowCasterCount_; }  // 0 without shadow maps

private:
    struct Uniforms {
        int model, viewProjection, normalMatrix, color, toSun, sunColor, ambient, fogColor, fogDensity, eye, fogStart,
            light, shadows, shadowMap, pictured, picture;
    };
    std::unique_ptr<ShaderProgram> program_;
    Uniforms u_{};
    std::array<std::unique_ptr<GpuMesh>, 5> meshes_;  // by MeshShape
    ShadowMap shadows_;
    size_t lastDrawCount_ = 0;
    size_t lastShadowCasterCount_ = 0;
};

}  // namespace render
