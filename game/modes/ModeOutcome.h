#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/AppLocal.h"
#include "engine/core/Event.h"
#include "game/match/GameMode.h"
#include "game/match/TeamID.h"

namespace engine {
class App;
}
namespace game {

// How a match of an objective game type ended, as this client sees it: who won, the final
// points (rounds in plant the bomb, cases in capture the flag), and what our own player
// earns. The results table shows it; the profile is credited once per outcome.
struct ModeOutcome {
    GameMode mode = GameMode::PvP;
    int32_t serial = 0;  // counts the outcomes of this App: one payment each
    TeamID winner = TeamID::None;
    int teamA = 0, teamB = 0;
    int32_t winnerViewId = -1;  // solo battle royale: the last one standing, -1 for nobody
    std::string winnerName;     // solo battle royale: "O_o" when nobody won
    bool localWon = false;
    bool finished = true;       // false: a reward before the end (our fall in team battle royale)
    int coins = 0, exp = 0;     // what the table shows
    int payCoins = -1, payExp = -1;  // what is paid now when it differs from the shown (-1: as shown)
    int coinsToPay() const { return payCoins >= 0 ? payCoins : coins; }
    int expToPay() const { return payExp >= 0 ? payExp : exp; }
};

namespace ModeOutcomes {

// Raised on every client when a mode's match ends (or, in battle royale, when our own
// character falls and its first reward is due).
inline engine::AppLocal<engine::Event<const ModeOutcome&>> Finished;
inline engine::AppLocal<ModeOutcome> last;
inline engine::AppLocal<int32_t> serial;

// Stamps the outcome with the next serial, keeps it as `last` and raises Finished.
void Publish(ModeOutcome outcome);

}  // namespace ModeOutcomes

// The points of the loaded map's container `name` (children of the "Map" object), in order.
std::vector<glm::vec3> MapPointsOf(engine::App& app, const std::string& name);

// The rewards of the objective types for our own player.
namespace ModeRewards {
struct Amount {
    int coins = 0, exp = 0;
};
inline Amount CaptureFlag(bool won) { return won ? Amount{10, 20} : Amount{5, 10}; }
inline Amount PlantBomb(bool won) { return won ? Amount{35, 70} : Amount{20, 40}; }
// Solo battle royale: by kills and assists, the winner more.
inline Amount BattleRoyaleSolo(int kills, int assists, bool winner) {
    return winner ? Amount{35 + 2 * kills, 70 + 3 * (kills + assists)} : Amount{10 + 2 * kills, 20 + 3 * (kills + assists)};
}
// Team battle royale: paid at our own fall (kills + 0.51 of the assists + 5, rounded down),
// then a bonus for everyone at the end: 10 when our team won, 2 otherwise.
inline int BattleRoyaleTeamsFall(int kills, int assists) { return kills + int(assists * 0.51) + 5; }
inline int BattleRoyaleTeamsBonus(bool won) { return won ? 10 : 2; }
}  // namespace ModeRewards

}  // namespace game
