#pragma once
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Label;
class Panel;
}  // namespace engine

namespace game {

class HUDManager;

// The screen markers of the objective types, placed after each frame's updates: in plant
// the bomb the bomb (over its carrier's head while carried) and the two plant sites; in
// capture the flag each case once it has left its base, over its carrier while carried.
class ModeMarkers : public engine::Component {
public:
    static constexpr float kOverCarrier = 2.45f;  // metres above a carrier's feet

    void Build(engine::Panel& parent, HUDManager& projection);
    void LateUpdate() override;

    std::vector<std::string> shown() const;  // ids of the markers on screen

private:
    engine::Label* Marker(const char* id, const char* text, glm::vec4 color);
    void Place(engine::Label* marker, std::optional<glm::vec3> world);

    engine::Ref<engine::Panel> canvas_;
    engine::Ref<HUDManager> projection_;
    engine::Ref<engine::Label> bomb_, siteA_, siteB_, caseA_, caseB_;
};

}  // namespace game
