#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Label;
class Panel;
class ScrollList;
}  // namespace engine

namespace game {

class MatchContext;

// The battle-royale lobby's panel while the players gather: the countdown to the fight with
// one decimal, who is here (in the registry's order) and, while fewer than two are, a
// pulsing "waiting for players" line; its button leaves for the menu. It follows the map's
// lobby and is gone once the fight starts.
class BattleRoyaleLobbyPanel : public engine::Component {
public:
    static constexpr float kPulseScale = 1.3f;
    static constexpr double kPulseSeconds = 0.7;

    void Awake() override;
    void Build(engine::Panel& parent);
    void Update() override;

    bool shown() const;
    std::string countdownText() const;
    bool notEnoughShown() const;
    std::vector<std::string> names() const { return names_; }

private:
    engine::Ref<engine::Panel> window_;
    engine::Ref<engine::Label> countDownText_, notEnoughPlayersText_;
    engine::Ref<engine::ScrollList> playersListContainer_;
    std::vector<std::string> names_;
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
};

}  // namespace game
