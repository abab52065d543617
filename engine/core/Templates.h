#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class App;
class GameObject;

// Object templates ("prefabs") registered by name in C++. A builder adds the components
// and children to a fresh object; tuning values come from content/.
class Templates {
public:
    using Builder = std::function<void(GameObject&)>;
    explicit Templates(App& app) : app_(app) {}

    void Register(const std::string& name, Builder builder);
    // Adds a later step to a registered template (a higher part of the game adding its own
    // component to another part's template); false when no template has that name.
    bool Extend(const std::string& name, Builder more);
    bool Has(const std::string& name) const { return builders_.count(name) != 0; }
    std::vector<std::string> Names() const;

    // Null, with a log line, for an unknown name.
    GameObject* Instantiate(const std::string& name, glm::vec3 position = {0, 0, 0},
                            glm::quat rotation = {1, 0, 0, 0}, GameObject* parent = nullptr);

private:
    App& app_;
    std::map<std::string, Builder> builders_;
};

}  // namespace engine
