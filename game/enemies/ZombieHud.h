#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Label;
}

namespace game {

// The zombie-survival lines of the in-game HUD, top centre: the wave, the time to the next
// one, and how many zombies are about. Ids "zombie_wave", "zombie_next_wave", "zombie_count".
class ZombieHud : public engine::Component {
public:
    void Awake() override;
    void Update() override;

    // "{0}" in a text is the first value, "{1}" the second.
    static std::string Fill(std::string text, const std::string& first, const std::string& second = {});

private:
    engine::Label* wave_ = nullptr;
    engine::Label* next_ = nullptr;
    engine::Label* count_ = nullptr;
};

}  // namespace game
