#pragma once
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/EventSubscriptions.h"
#include "engine/core/Ref.h"
#include "game/match/GameMode.h"

namespace engine {
class Label;
class Panel;
}  // namespace engine

namespace game {

class MatchContext;

// The score panel of the game type with the match clock: kills in free-for-all, both team
// scores in team fight (and living players per team in battle royale teams), living
// players in solo battle royale, secured cases in capture the flag, round wins in plant
// the bomb. The clock shows the
// time left in free-for-all, team fight and a plant-the-bomb round, and the time played in
// the sandbox.
class FragsWidget : public engine::Component {
public:
    static constexpr double kClockRefreshSeconds = 0.2;
    static const std::array<std::string, 61> TimeStrings;  // "00" … "60"

    // "MM:SS" of a clock value in seconds; "" for a negative one. Past an hour the minutes
    // grow a digit rather than running off the table.
    static std::string FormatClock(double seconds);

    void Awake() override;
    void Start() override;
    void Update() override;
    void Build(engine::Panel& parent);

    void UpdateFragsCount();
    void UpdateCaptuedFlagsCount(int a, int b);

    std::string clockText() const;
    std::string countText() const;  // what the panel of the game type shows, e.g. "12 : 8"

private:
    void ShowPanelOf(GameMode mode);
    const MatchContext* match_ = nullptr;
    engine::Ref<engine::Panel> deathMatch_, teamFight_, brPvP_, captureFlag_, plantBomb_;
    engine::Ref<engine::Label> frags_, brAlive_, teamA_, teamB_, flagsA_, flagsB_, winsA_, winsB_, clock_;
    engine::Ref<engine::Panel> teamAIndc_, teamBIndc_;
    double updTime_ = -1;
    engine::EventSubscriptions events_;
};

}  // namespace game
