#pragma once
#include <array>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "render/GpuMesh.h"
#include "render/SceneLighting.h"
#include "render/ShaderProgram.h"

namespace engine {
class App;
}

namespace render {

// Draws every shown MeshRenderer of an App's world from its main camera: opaque ones
// first, then the see-through ones (blob shadows, glass) far to near with blending.
// Needs a current GL 3.3 context from Init to destruction.
class Renderer {
public:
    bool Init(std::string& error);
    void Release();  // frees the GL objects; before the context goes
    void Draw(engine::App& app, glm::ivec2 viewportPixels);

    SceneLighting lighting;
    size_t lastDrawCount() const { return lastDrawCount_; }  // meshes drawn by the last Draw

private:
    struct Uniforms {
        int model, viewProjection, normalMatrix, color, toSun, sunColor, ambient, fogColor, fogDensity, eye;
    };
    std::unique_ptr<ShaderProgram> program_;
    Uniforms u_{};
    std::array<std::unique_ptr<GpuMesh>, 5> meshes_;  // by MeshShape
    size_t lastDrawCount_ = 0;
};

}  // namespace render
