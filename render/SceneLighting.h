#pragma once
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace render {

// The light of the scene: one sun, a sky-and-ground ambient and exponential-squared fog.
// Colours are linear except the fog's, which is blended in screen colours so that far
// objects fade into the camera's background.
struct SceneLighting {
    glm::vec3 sunDirection = glm::normalize(glm::vec3(-0.35f, -1.0f, 0.45f));  // the way the light travels
    glm::vec3 sunColor{0.85f, 0.80f, 0.70f};
    glm::vec3 ambientColor{0.28f, 0.31f, 0.38f};
    glm::vec3 fogColor{0.53f, 0.70f, 0.88f};
    float fogDensity = 0.006f;  // per metre; 0 turns fog off
    float fogStart = 0;         // metres from the eye before the fog begins
};

}  // namespace render
