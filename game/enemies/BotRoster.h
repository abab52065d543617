#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/EventSubscriptions.h"

namespace game {

class CharacterMotor;
class MatchContext;

// The computer players of one map scene. The room property "bots" says how many the room
// wants; the master keeps that many in the room as long as there are free seats, adding one
// a second and taking the newest out when a real player needs its seat. They are room
// objects, so when the master leaves the new master plays them on. On every client it puts
// a PlayerBot on each computer player's character.
class BotRoster : public engine::Component {
public:
    static constexpr const char* kBotsProperty = "bots";  // uint8_t: computer players wanted
    static constexpr int kMaxBots = 19;
    static constexpr double kCheckSeconds = 1;

    // What this client asks for when it is master of a room that has not said (--bots N).
    static inline engine::AppLocal<std::optional<int>> requested;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    int wanted() const;  // by the room property
    std::vector<CharacterMotor*> Bots() const;

private:
    void Check();
    void AddBot();
    void Adopt(CharacterMotor* character);

    engine::EventSubscriptions events_;
    int spawned_ = 0;
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
};

}  // namespace game
