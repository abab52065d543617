#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/App.h"
#include "engine/core/AppLocal.h"
#include "engine/core/Ref.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace engine {

// The point of view the window draws the scene from: the object's position and rotation
// (looking along its forward, +Z) with a perspective lens. Pure data like MeshRenderer;
// the headless client ignores it.
class Camera : public Component {
public:
    float fieldOfView = 60;    // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool isActive = true;      // the game's cameras switch themselves on and off with this
    int depth = 0;             // when several are on, the highest draws
    uint32_t cullingMask = 0xFFFFFFFFu;  // bit n set: objects of layer n are drawn
    glm::vec4 backgroundColor{0.53f, 0.70f, 0.88f, 1};  // what the screen shows behind the scene
    // Set: the camera draws into the UI picture of this id (a minimap, a security screen)
    // instead of the screen, `targetSize` pixels large; it is never the main camera.
    std::string targetTexture;
    glm::ivec2 targetSize{256, 256};

    bool IsDrawing() const { return isActive && isActiveAndEnabled() && !isDestroyed(); }

    // The camera the App's scene is drawn with: of those drawing on the screen, the highest
    // depth, the first made among equals; null when none is on. The App's cameras are kept in a list
    // of their own, so asking costs nothing however many objects the scene holds.
    static Camera* MainOf(App& app) {
        Camera* best = nullptr;
        for (const Ref<Camera>& ref : cameras_.in(app))
            if (Camera* c = ref.get(); c && c->IsDrawing() && c->targetTexture.empty() && (!best || c->depth > best->depth))
                best = c;
        return best;
    }
    static Camera* main() { return MainOf(App::Get()); }

    void Awake() override { cameras_.in(app()).push_back(Ref<Camera>(this)); }
    void OnDestroy() override {
        std::erase_if(cameras_.in(app()), [this](const Ref<Camera>& c) { return !c || c.get() == this; });
    }

private:
    static inline AppLocal<std::vector<Ref<Camera>>> cameras_;
};

}  // namespace engine
