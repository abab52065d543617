#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

enum class MeshShape { Box, Capsule, Sphere, Cylinder, Plane };

// What the renderer draws for an object: a unit greybox mesh scaled by the object's
// transform, in one colour. Pure data: the window's renderer reads it, the headless client
// ignores it.
class MeshRenderer : public Component {
public:
    MeshShape shape = MeshShape::Box;
    glm::vec4 color{0.7f, 0.7f, 0.7f, 1.0f};  // linear RGBA; alpha below 1 is see-through
    bool castShadows = true;
    bool receiveShadows = true;
    bool isEffect = false;  // a decorative effect (flash, sparks, smoke): the lowest quality leaves it out
    bool shadowsOnly = false;     // casts its shadow but is not drawn itself
    bool rendererEnabled = true;  // hidden without disabling the component's callbacks
    // A picture drawn across the mesh's front and back instead of the colour, unlit: a
    // camera's picture on a screen. "" none; a picture not drawn yet shows the colour.
    std::string picture;

    // Every renderer of an App that has come into being and not yet gone, in that order:
    // what the window draws, without walking the scene's other components.
    static const std::vector<Ref<MeshRenderer>>& AllOf(App& app) {
        auto& list = all_.in(app);
        if (list.size() > 64 && deadCount_.in(app) * 4 > list.size()) {
            std::erase_if(list, [](const Ref<MeshRenderer>& r) { return !r; });
            deadCount_.in(app) = 0;
        }
        return list;
    }
    void Awake() override { all_.in(app()).push_back(Ref<MeshRenderer>(this)); }
    void OnDestroy() override { ++deadCount_.in(app()); }

private:
    static inline AppLocal<std::vector<Ref<MeshRenderer>>> all_;
    static inline AppLocal<size_t> deadCount_;
};

// Marks map geometry that never moves; the physics world builds static colliders from it.
class StaticGeometry : public Component {};

}  // namespace engine
