#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/OneOfAKind.h"
#include "engine/core/Routine.h"
#include "engine/core/EventSubscriptions.h"
#include "game/match/TeamID.h"

namespace engine {
class Panel;
class Label;
class Button;
class ScrollList;
class UIElement;
}  // namespace engine
namespace game {

class MatchContext;
// The team panel of the in-game window: it settles the local player's team before the
// character is spawned — at once for free-for-all, by balance for the team types played
// through quick match, or by the player's choice against a 12-second countdown.
class TeamSelectionPanel : public engine::Component {
public:
    static inline engine::OneOfAKind<TeamSelectionPanel> instance;
    static constexpr double kBalanceWaitSeconds = 3.0;

    engine::Panel* window = nullptr;
    engine::ScrollList* TeamAPlayersScrollContent = nullptr;
    engine::ScrollList* TeamBPlayersScrollContent = nullptr;
    engine::Button* SelectTeamA_Btn = nullptr;
    engine::Button* SelectTeamB_Btn = nullptr;
    engine::UIElement* FullTeamA_Btn = nullptr;
    engine::UIElement* FullTeamB_Btn = nullptr;
    engine::Label* timer = nullptr;
    engine::UIElement* loading = nullptr;
    float timeCounter = 12;
    int32_t teamA_count = 0;
    int32_t teamB_count = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

    void Show();
    void JoinToTeam(TeamID team);
    void JoinToTeam_A() { JoinToTeam(TeamID::TeamA); }
    void JoinToTeam_B() { JoinToTeam(TeamID::TeamB); }
    void ShowTeamPlayers();
    // The team the countdown would pick now: the smaller list, team B on a tie.
    TeamID CountdownChoice() const { return teamA_count < teamB_count ? TeamID::TeamA : TeamID::TeamB; }
    bool joined() const { return joined_; }

private:
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
    void Build();
    engine::Routine Balance();
    engine::Routine ShowCrt();
    void RestartList();
    void OnRegistryChanged();

    engine::RoutineId listRoutine_ = 0;
    bool countdownRunning_ = false;
    bool joined_ = false;
    engine::EventSubscriptions whileEnabled_;
};

}  // namespace game
