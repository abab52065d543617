#pragma once
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "game/character/PlayerInfo.h"
#include "game/match/TeamID.h"

namespace net {
class NetworkView;
}

// The hub of a player character. Every copy, the owner's and the others', registers with
// the match controller when it starts and leaves the registry when it is destroyed, so all
// clients hold the same registry. Team and skin come from the spawn data: [0] team, [1] skin.
class CharacterMotor : public engine::Component {
public:
    TeamID team = TeamID::UnDef;
    uint8_t skinIndex = 0;
    PlayerInfo playerInfo;
    glm::vec3 spawnPosition{0};  // where this copy came into the world

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    net::NetworkView* view() const { return view_; }
    int32_t viewId() const;
    int32_t ownerActor() const;
    bool isMine() const;
    // The owning player's nick name as the room knows it.
    std::string playerName() const;

    // Scoring counters; they count once health and damage exist.
    virtual void HandleFrag(CharacterMotor* /*victim*/) {}
    virtual void HandleKillAssist() {}
    virtual void HandleMyDeath() {}
    virtual void OnRestartMatch() {}

private:
    net::NetworkView* view_ = nullptr;
    bool registered_ = false;
};
