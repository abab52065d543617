#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {
class App;
class Camera;
}  // namespace engine

namespace render {

// The matrices one frame is drawn with. The game's axes are X right, Y up, Z forward (a
// left-handed frame); OpenGL looks down −Z of a right-handed one, so the view flips Z.
// That mirror turns every triangle over on screen, which is why the renderer counts
// clockwise triangles as front faces.
struct CameraView {
    glm::mat4 view{1};
    glm::mat4 projection{1};
    glm::vec3 eye{0};
    glm::vec4 background{0};

    glm::mat4 viewProjection() const { return projection * view; }

    // From the camera's world pose and lens; `aspect` is width / height of the screen.
    static CameraView Of(const engine::Camera& camera, float aspect);
    // The App's main camera, or the default view over the origin when there is none.
    static CameraView ForApp(engine::App& app, float aspect);
    static CameraView Default(float aspect);

    static constexpr glm::vec3 kDefaultEye{0, 12, -18};
    static constexpr glm::vec4 kDefaultBackground{0.53f, 0.70f, 0.88f, 1};
};

}  // namespace render
