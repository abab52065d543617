#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"

namespace engine {
class Image;
class Label;
class Panel;
}  // namespace engine

namespace game {

class CharacterMotor;

// One name plate over another character: the name and its health and armour bars in the
// team's colour. Hidden by moving it off screen; bars rewritten only when they change.
class PlayerUIHUD {
public:
    static constexpr float kHiddenY = -9900;
    static constexpr float kMinChange = 0.0001f;

    explicit PlayerUIHUD(engine::Panel& plate);

    void Attach(CharacterMotor& character, glm::vec4 teamColor);
    void SetName(const std::string& name, glm::vec4 color);
    void SetHP(float fraction);
    void SetArmor(float fraction);
    void Hide();
    void PlaceAt(glm::vec2 canvasPoint);

    int32_t id = 0;
    engine::Ref<CharacterMotor> player;
    bool hidden = false;
    float maxWigth = 0;
    float prevHP_K = -1, prevArmor_K = -1;
    double lastAtGunPointTime = -1;  // when the sight test last saw the character; −1: not in sight
    int barWrites = 0;  // how often a bar width was written (the pool keeps this low)

    engine::Panel* panel() const { return rect_.get(); }
    std::string name() const;

private:
    engine::Ref<engine::Panel> rect_;
    engine::Ref<engine::Label> playerName_;
    engine::Ref<engine::Image> hpBack_, hpLine_, armorLine_;
};

}  // namespace game
