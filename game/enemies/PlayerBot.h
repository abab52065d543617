#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/EventSubscriptions.h"
#include "engine/core/Ref.h"
#include "game/enemies/BotAim.h"

namespace game {

class CharacterMotor;
class InvZombie;
class MatchContext;

// The computer's hands on a computer player's character. On the client that controls the
// character (the master) it picks an enemy it can see, walks the navigation mesh to it
// (or to a goal the modes offer, or about the map), aims with a person's delay and wobble
// and fires, all through the character's own stick, aim point and fire, as a player's input
// does. Dead, it continues after a few seconds as a player would.
class PlayerBot : public engine::Component {
public:
    static constexpr float kEyeHeight = 1.5f;
    static constexpr float kSightRange = 60;
    static constexpr float kCloseEnough = 9;  // stops closing in and sidesteps from here
    static constexpr float kTooClose = 3;     // backs off from here
    static constexpr double kThinkSeconds = 0.4;
    static constexpr double kRepathSeconds = 1.5;
    static constexpr double kRespawnSeconds = 3;
    static constexpr double kTapSeconds = 0.3;  // between presses of a gun that is not automatic
    static constexpr double kResultsSeconds = 10;  // standing still after a period ends

    // Places worth walking to (pickups, a flag, a bomb site), offered by the modes: the bot
    // goes to the nearest one offered when it sees no enemy.
    using GoalProvider = std::function<std::optional<glm::vec3>(CharacterMotor& bot)>;
    static inline engine::AppLocal<std::vector<GoalProvider>> goalProviders;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Raised on the driving client each time the bot pulls the trigger (the weapons fire).
    int shotsStarted() const { return shotsStarted_; }

    bool driving() const;  // this client plays it
    int32_t targetId() const { return aim_.target(); }
    bool seesTarget() const { return sees_; }
    const std::vector<glm::vec3>& path() const { return path_; }

private:
    void Think(double now);
    void OnSomeoneKilled(CharacterMotor* victim);
    void Repath(glm::vec3 goal, double now);
    void Drive(float dt, double now);
    bool CanSee(glm::vec3 point) const;
    bool FriendInTheWay(glm::vec3 aimPoint) const;
    glm::vec3 Eye() const;

    CharacterMotor* motor_ = nullptr;  // the hub on this same object
    BotAim aim_;
    engine::Ref<CharacterMotor> enemy_;
    engine::Ref<InvZombie> zombie_;
    bool sees_ = false;
    std::vector<glm::vec3> path_;
    size_t corner_ = 0;
    glm::vec3 goal_{0};
    bool hasGoal_ = false;
    double nextThink_ = 0, nextRepath_ = 0, respawnAt_ = -1;
    glm::vec3 progressFrom_{0};
    double progressSince_ = 0;
    bool firing_ = false;
    int shotsStarted_ = 0;
    double lastPress_ = -1;
    double pausedUntil_ = 0;
    engine::EventSubscriptions events_;
    float strafePhase_ = 0;
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
};

}  // namespace game
