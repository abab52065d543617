#include "render/CameraView.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/scene/Camera.h"

namespace render {

namespace {

glm::mat4 Lens(float fovDegrees, float aspect, float nearClip, float farClip) {
    // Bad numbers from a scene would make a singular matrix: keep the lens usable.
    const float fov = std::isfinite(fovDegrees) ? std::clamp(fovDegrees, 1.0f, 179.0f) : 60.0f;
    const float a = std::isfinite(aspect) && aspect > 0 ? aspect : 16.0f / 9.0f;
    const float n = std::isfinite(nearClip) && nearClip > 0 ? nearClip : 0.3f;
    const float f = std::isfinite(farClip) && farClip > n ? farClip : n + 1000.0f;
    return glm::perspective(glm::radians(fov), a, n, f);
}

// World (left-handed, +Z forward) to GL eye space (right-handed, −Z forward).
glm::mat4 ViewFrom(const glm::mat4& worldToCamera) {
    return glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * worldToCamera;
}

}  // namespace

CameraView CameraView::Of(const engine::Camera& camera, float aspect) {
    const engine::Transform& t = camera.transform();
    CameraView v;
    v.eye = t.position();
    // The pose without scale: a scaled camera object must not stretch the picture.
    const glm::mat4 pose = glm::translate(glm::mat4(1), v.eye) * glm::mat4_cast(t.rotation());
    v.view = ViewFrom(glm::inverse(pose));
    v.projection = Lens(camera.fieldOfView, aspect, camera.nearClipPlane, camera.farClipPlane);
    v.background = camera.backgroundColor;
    return v;
}

CameraView CameraView::ForApp(engine::App& app, float aspect) {
    if (const engine::Camera* camera = engine::Camera::MainOf(app)) return Of(*camera, aspect);
    return Default(aspect);
}

CameraView CameraView::Default(float aspect) {
    CameraView v;
    v.eye = kDefaultEye;
    const glm::vec3 forward = glm::normalize(-kDefaultEye);
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), forward));
    const glm::vec3 up = glm::cross(forward, right);
    // Columns are the camera's right, up and forward in the game's left-handed frame.
    glm::mat4 pose(1);
    pose[0] = glm::vec4(right, 0);
    pose[1] = glm::vec4(up, 0);
    pose[2] = glm::vec4(forward, 0);
    pose[3] = glm::vec4(v.eye, 1);
    v.view = ViewFrom(glm::inverse(pose));
    v.projection = Lens(60, aspect, 0.3f, 1000);
    v.background = kDefaultBackground;
    return v;
}

}  // namespace render
