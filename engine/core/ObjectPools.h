#pragma once
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Ref.h"

namespace engine {

class App;
class GameObject;

// One pool per template: objects are made once, then taken (activated) and returned
// (deactivated) instead of being created and destroyed each time.
class ObjectPools {
public:
    explicit ObjectPools(App& app) : app_(app) {}

    // Makes `count` inactive copies of the template; false when no such template exists.
    bool CreatePool(const std::string& templateName, int count);
    bool HasPool(const std::string& templateName) const { return pools_.count(templateName) != 0; }

    // An inactive copy made active at the pose; a new copy when the pool has none left.
    GameObject* Take(const std::string& templateName, glm::vec3 position = {0, 0, 0},
                     glm::quat rotation = {1, 0, 0, 0});
    // Deactivates the object and keeps it for the next Take; false when it is not pooled.
    bool Return(GameObject* object);

    int CountInactive(const std::string& templateName);
    int CountActive(const std::string& templateName);
    int CountAll(const std::string& templateName);

private:
    struct Pool {
        std::vector<Ref<GameObject>> all;  // objects destroyed with their scene drop out
    };
    GameObject* Make(const std::string& templateName, Pool& pool);
    void Prune(Pool& pool);
    App& app_;
    std::map<std::string, Pool> pools_;
    // Every object a pool made, for Return (a handle: an object gone never matches another
    // made later at the same address).
    std::unordered_map<const GameObject*, Ref<GameObject>> members_;
};

}  // namespace engine
