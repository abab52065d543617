#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/EventSubscriptions.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Panel;
}  // namespace engine

namespace game {

class CharacterMotor;
class MatchContext;

// Arrows round the screen's centre that point where the hits on our character came from,
// turning as the character turns. Each fades out over 2 seconds; at most five at once, the
// oldest going (with its fade) when a sixth comes.
class DamageFXWidget : public engine::Component {
public:
    static constexpr size_t kMaxArrows = 5;
    static constexpr double kFadeSeconds = 2;
    static constexpr float kRadius = 150;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void Build(engine::Panel& parent);

    void OnDamaged(CharacterMotor& damaged, glm::vec3 attackerPosition);
    size_t arrowCount() const { return FXList.size(); }
    size_t arrowsMade() const { return made_; }

    struct Arrow {
        engine::Ref<engine::Image> image;
        glm::vec3 from{0};
        double at = 0;
    };
    std::vector<Arrow> FXList;

private:
    void Subscribe(CharacterMotor& c);
    engine::Ref<engine::Panel> panel_;
    engine::Ref<CharacterMotor> subscribedTo_;
    size_t made_ = 0;
    engine::EventSubscriptions events_, characterEvents_;
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
};

}  // namespace game
