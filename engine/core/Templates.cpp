/*
 * Makes objects from named builder functions. Instantiating looks the name up, creates an object
 * and runs its builder inside a world batch, so component activation waits until the batch closes.
 */
#include "engine/core/Templates.h"

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

void Templates::Register(const std::string& name, Builder builder) {
    builders_[name] = std::move(builder);
}

bool Templates::Extend(const std::string& name, Builder more) {
    auto it = builders_.find(name);
    if (it == builders_.end()) return false;
    // The old builder moves into the new closure, so repeated extensions nest and run oldest
    // first. A later Register under the same name drops them all.
    it->second = [first = std::move(it->second), more = std::move(more)](GameObject& object) {
        first(object);
        more(object);
    };
    return true;
}

std::vector<std::string> Templates::Names() const {
    std::vector<std::string> out;
    for (auto& [name, _] : builders_) out.push_back(name);
    return out;
}

GameObject* Templates::Instantiate(const std::string& name, glm::vec3 position, glm::quat rotation,
                                   GameObject* parent) {
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        app_.log().Error("No template named '" + name + "'");
        return nullptr;
    }
    App::Scope scope(app_);
    World& world = app_.world();
    world.BeginBatch();
    GameObject* object = world.Create(name, parent);
    // The pose is set before the builder runs, so the builder can already read it.
    object->transform().SetPositionAndRotation(position, rotation);
    it->second(*object);
    world.EndBatch();
    return object;
}

}  // namespace engine
