// One client's frame in a full room: 20 players in a solo battle royale room over the
// loopback network, each walking about with its stick. Times client 0's whole frame (its
// network pump, physics steps, its own character's movement, the 19 copies placed from
// their streams, the stream write) on one core, and prints the median and the 90th
// percentile in microseconds.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/App.h"
#include "game/character/CharacterMotor.h"
#include "game/client/GameClient.h"
#include "game/input/GameInputController.h"
#include "game/input/JoystickController.h"
#include "game/match/GameController.h"
#include "game/character/Characters.h"
#include "bench/BenchRoom.h"

using namespace game;

namespace {

constexpr int kPlayers = 20;
constexpr double kFrame = 1.0 / 60;

}  // namespace

int main() {
    bench::BenchRoom room("characters", kFrame);
    room.beforeFrame = [](int i, GameClient& c, double clock) { bench::WalkInACircle(c, i, clock); };
    if (!room.FillByQuickMatch(kPlayers, "BattleRoyalePvP")) return 1;
    for (int f = 0; f < 120; ++f) room.Step();  // streams flowing, copies buffered
    for (int f = 0; f < 1200; ++f) room.Step(true);

    int interpolating = 0;
    if (GameController* gc = bench::ControllerOf(room.client(0)))
        for (CharacterMotor* c : RoomCharacters(gc)) interpolating += !c->isMine() && c->sync().BufferedPositions.size() >= 2;

    std::printf("{\"characters\": %d, \"copies_interpolating\": %d, \"frames\": %zu, "
                "\"median_us\": %.1f, \"p90_us\": %.1f}\n",
                kPlayers, interpolating, room.frameUs.size(), room.Percentile(0.5), room.Percentile(0.9));
    return 0;
}
