/*
 * Plays whole matches with several clients and a server inside one MatchHarness. A test adds
 * clients, brings them into a room by QuickMatch or through InLobby, steps the harness until a
 * condition holds, then compares what the clients see. Each client has its own App, and the game's
 * singletons resolve to the App that is current, so code that touches them runs inside h.As(i,
 * ...). Registry, Controller and Room read one client's view, which lets a test check that the
 * views agree.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/MatchHarness.h"
#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "game/character/CharacterMotor.h"
#include "game/economy/DataModel.h"
#include "game/match/GameController.h"
#include "game/match/MultiplayerController.h"
#include "game/match/RoomProps.h"
#include "game/character/Characters.h"
#include "net/client/NetSession.h"

using namespace game;

namespace {

// Null while that client has no controller, for instance before its match scene has loaded, so
// polling code must allow for it.
GameController* Controller(MatchHarness& h, int i) {
    GameController* gc = nullptr;
    h.As(i, [&] { gc = GameController::instance.get(); });
    return gc;
}

// Sorted, so two clients that registered the same characters in a different order still compare
// equal. Without a controller the list is empty, which makes it usable in StepUntil from the
// start.
std::vector<int32_t> Registry(MatchHarness& h, int i) {
    std::vector<int32_t> ids;
    if (GameController* gc = Controller(h, i))
        for (CharacterMotor* c : RoomCharacters(gc)) ids.push_back(c->viewId());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Connects a client and, once in the lobby, runs `action` in its App.
void InLobby(MatchHarness& h, int i, std::function<void(MultiplayerController&)> action) {
    h.As(i, [&] {
        MultiplayerController* mc = MultiplayerController::instance.get();
        // Holds the subscription's id, which is known only once Subscribe has returned although
        // the handler needs it. It is shared because the handler runs after InLobby has returned.
        auto shared = std::make_shared<uint64_t>(0);
        *shared = MultiplayerController::JoinedToLobby->Subscribe([mc, action, shared] {
            // Makes the action a one-off: a later return to the lobby doesn't run it again.
            MultiplayerController::JoinedToLobby->Unsubscribe(*shared);
            action(*mc);
        });
        // Comes after the subscription, so the lobby event can't be missed.
        mc->ConnectToNetwork();
    });
}

// A reference into the client's session and not a snapshot, so take a copy of any value that must
// outlast a change.
const net::RoomState& Room(MatchHarness& h, int i) { return h.client(i).session().room(); }

TEST(Match, QuickMatchWithNoRoomCreatesATypeSizedRoomThatOthersJoin) {
    MatchHarness h;
    h.AddClient();
    h.AddClient();
    ASSERT_TRUE(h.QuickMatch(0, GameMode::TeamFight));
    const net::RoomState& room = Room(h, 0);
    EXPECT_EQ(room.maxPlayers, 12);
    EXPECT_FALSE(room.name.empty());
    // all_of is true for an empty string, which is why the name is checked for being non-empty
    // first.
    EXPECT_TRUE(std::all_of(room.name.begin(), room.name.end(), ::isdigit)) << room.name;
    EXPECT_FALSE(room.hasPassword);
    EXPECT_EQ(room.props.count(RoomProps::kPassword), 0u);
    // Fatal, because the next line reads the property with at() and dereferences its value.
    ASSERT_TRUE(room.props.count(RoomProps::kMap));
    MapID map = MapID(*room.props.at(RoomProps::kMap).AsU8());
    h.As(0, [&] {
        const Map& entry = DataModel::instance.get()->GetMap(map);
        EXPECT_EQ(entry.mapID, map);
        EXPECT_NE(std::find(entry.compModes.begin(), entry.compModes.end(), GameMode::TeamFight),
                  entry.compModes.end());
        EXPECT_EQ(h.client(0).app().scenes().activeScene(), SceneName(map));
    });

    ASSERT_TRUE(h.QuickMatch(1, GameMode::TeamFight));
    EXPECT_EQ(Room(h, 1).name, room.name);
    // Each client must see both characters before the lists are compared, since a joining
    // character doesn't reach both at the same moment.
    ASSERT_TRUE(h.StepUntil([&] { return Registry(h, 0).size() == 2 && Registry(h, 1).size() == 2; }));
    EXPECT_EQ(Registry(h, 0), Registry(h, 1));
    // The smaller team: the first player got team A, the second team B.
    EXPECT_EQ(Controller(h, 0)->OurPlayer->team, TeamID::TeamA);
    EXPECT_EQ(Controller(h, 1)->OurPlayer->team, TeamID::TeamB);
}

TEST(Match, OnlyTheFirstClientWritesTheStartTime) {
    MatchHarness h;
    h.AddClient();
    h.AddClient();
    ASSERT_TRUE(h.QuickMatch(0, GameMode::TeamFight));
    ASSERT_TRUE(h.StepUntil([&] { return Controller(h, 0)->gameStartTime > 0; }));
    const double st = Controller(h, 0)->gameStartTime;
    EXPECT_NEAR(st, h.now(), 1.0);

    // Counting begins once the first client has its start time, so any write seen from here on
    // would be a second one.
    int stWrites = 0;
    h.As(0, [&] {
        h.client(0).session().RoomPropertiesChanged.Subscribe([&](const net::Table& changed, int32_t) {
            stWrites += int(changed.count(RoomProps::kStartTime));
        });
    });
    // Puts time between the two joins, so a start time taken afresh by the second client would
    // differ clearly from st.
    h.Run(5);
    ASSERT_TRUE(h.QuickMatch(1, GameMode::TeamFight));
    ASSERT_TRUE(h.StepUntil([&] { return Controller(h, 1)->gameStartTime > 0; }));
    h.Run(2);
    EXPECT_EQ(stWrites, 0);
    // Compared without slack: the second client has to take over the stored value, not work out
    // one of its own.
    EXPECT_DOUBLE_EQ(Controller(h, 1)->gameStartTime, st);
}

TEST(Match, LateJoinerSeesTheRunningPeriodAndEndsItWithTheOthers) {
    MatchHarness h;
    h.AddClient();
    h.AddClient();
    ASSERT_TRUE(h.QuickMatch(0, GameMode::TeamFight));
    ASSERT_TRUE(h.StepUntil([&] { return Controller(h, 0)->gameStartTime > 0; }));
    const double st = Controller(h, 0)->gameStartTime;
    // Moves the clock to 300 seconds after the start, whatever joining has used up. If 2 seconds
    // have passed, it runs 298.
    h.Run(300 - (h.now() - st), 0.5);

    ASSERT_TRUE(h.QuickMatch(1, GameMode::TeamFight));
    ASSERT_TRUE(h.StepUntil([&] { return Controller(h, 1)->TimeUntilTheEndOfLevel > 0; }));
    // The period ends 440 seconds after the start, so 440 - 300 = 140 remain. The slack of 2
    // covers the time the second client needs to join.
    EXPECT_NEAR(Controller(h, 1)->TimeUntilTheEndOfLevel, 140, 2.0);

    // -1 stands for "not finished yet"; the checks for a value above 0 catch a client that never
    // got the event.
    std::vector<double> ended(2, -1);
    for (int i = 0; i < 2; ++i)
        h.As(i, [&, i] { GameController::MatchFinished->Subscribe([&, i] { ended[i] = h.now(); }); });
    // Longer than the 140 seconds left, so the end falls within this run on both clients.
    h.Run(150, 0.1);
    ASSERT_GT(ended[0], 0);
    ASSERT_GT(ended[1], 0);
    EXPECT_NEAR(ended[0], st + 440, 0.5);
    EXPECT_NEAR(ended[1], ended[0], 0.5);
}

TEST(Match, AnEightPlayerRoomIsNeverQuickMatched) {
    MatchHarness h;
    h.AddClient();
    h.AddClient();
    // The mode and the map are set before CreateRoom on this client's own App; the other client's
    // mode is left alone.
    InLobby(h, 0, [](MultiplayerController& mc) {
        *CurrentGameMode = GameMode::TeamFight;
        mc.selectedMapID = int32_t(MapID::Dust2);
        mc.CreateRoom("eight", 8, std::string());
    });
    ASSERT_TRUE(h.StepUntil([&] { return h.Spawned(0); }));
    EXPECT_EQ(Room(h, 0).maxPlayers, 8);
    // The modes match and the room has space, yet this client must end up in a new room of 12.
    ASSERT_TRUE(h.QuickMatch(1, GameMode::TeamFight));
    EXPECT_NE(Room(h, 1).name, "eight");
    EXPECT_EQ(Room(h, 1).maxPlayers, 12);
}

TEST(Match, AFullRoomLeavesTheLobbyListAndComesBack) {
    MatchHarness h;
    for (int i = 0; i < 3; ++i) h.AddClient();
    InLobby(h, 0, [](MultiplayerController& mc) {
        *CurrentGameMode = GameMode::TeamFight;
        mc.selectedMapID = int32_t(MapID::Dust2);
        mc.CreateRoom("duo", 2, std::string());
    });
    ASSERT_TRUE(h.StepUntil([&] { return h.Spawned(0); }));
    // The empty action just brings this client into the lobby, where it stays as the observer of
    // the room list.
    InLobby(h, 2, [](MultiplayerController&) {});
    auto listed = [&] { return h.client(2).session().client().lobbyRooms().count("duo") != 0; };
    ASSERT_TRUE(h.StepUntil(listed));

    InLobby(h, 1, [](MultiplayerController& mc) { mc.JoinRandomRoomWithThisName("duo"); });
    ASSERT_TRUE(h.StepUntil([&] { return h.Spawned(1); }));
    // Two of two places are taken now, so the observer must see the room vanish from its list.
    EXPECT_TRUE(h.StepUntil([&] { return !listed(); }));
    EXPECT_FALSE(Room(h, 0).visible);

    // Frees one place, which must bring the same room back into the list.
    h.As(1, [] { GameController::instance.get()->GoToMainMenu(); });
    EXPECT_TRUE(h.StepUntil(listed));
    EXPECT_TRUE(Room(h, 0).visible);
}

TEST(Match, ARoomAllowingMoreThanTwentyIsClosed) {
    MatchHarness h;
    h.AddClient();
    InLobby(h, 0, [](MultiplayerController& mc) {
        *CurrentGameMode = GameMode::PvP;
        mc.selectedMapID = int32_t(MapID::Dust2);
        mc.CreateRoom("huge", 25, std::string());
    });
    // The room is created and entered normally first; its closing follows, so it is awaited
    // separately.
    ASSERT_TRUE(h.StepUntil([&] { return h.Spawned(0); }));
    EXPECT_TRUE(h.StepUntil([&] { return !Room(h, 0).open; }));
}

// Announces a death on every client, as the death message will.
void Kill(MatchHarness& h, int victimOwner) {
    // The view id names the same character on every client, so it can be read once from the
    // victim's own client and looked up on the others.
    int32_t victim = Controller(h, victimOwner)->OurPlayer->viewId();
    for (int i = 0; i < h.clientCount(); ++i) {
        // Dropped clients are passed over, and so are clients that are back in the menu and have
        // no controller.
        if (!h.alive(i)) continue;
        GameController* gc = Controller(h, i);
        if (!gc) continue;
        h.As(i, [&] {
            CharacterMotor* c = CharacterByViewId(gc, victim);
            // Set before the controller is told, so the victim already has no health when the
            // handler looks at this client's characters.
            c->health().playerInfo.hp = 0;
            gc->HandleSomePlayerKilled(c, 0, 0);
        });
    }
}

// The battle-royale lobby's 30 seconds run out and the fight starts on every client.
bool PastTheLobby(MatchHarness& h) {
    // True only when every living client has stopped waiting in the same step. The limit of 960
    // makes a lobby that never ends return false instead of stepping forever.
    return h.StepUntil([&] {
        for (int i = 0; i < h.clientCount(); ++i) {
            if (!h.alive(i)) continue;
            bool waiting = true;
            h.As(i, [&] { waiting = *GameController::battleRoyaleWaiting; });
            if (waiting) return false;
        }
        return true;
    }, 32 * 30);
}

TEST(Match, SoloBattleRoyaleEndsWithTheLastSurvivor) {
    MatchHarness h;
    for (int i = 0; i < 3; ++i) {
        h.AddClient();
        ASSERT_TRUE(h.QuickMatch(i, GameMode::BattleRoyalePvP));
    }
    ASSERT_TRUE(h.StepUntil([&] { return Registry(h, 0).size() == 3 && Registry(h, 2).size() == 3; }));
    ASSERT_TRUE(PastTheLobby(h));
    // 0 means that no event came, -1 an event without a winner, and anything else is the winner's
    // view id.
    std::vector<int32_t> winners(3, 0);
    std::vector<int> finishes(3, 0);
    for (int i = 0; i < 3; ++i)
        h.As(i, [&, i] {
            GameController::BattleRoyalePvPFinished->Subscribe([&, i](const PlayerRef& w) {
                winners[i] = w ? w->viewId() : -1;
                ++finishes[i];
            });
        });
    Kill(h, 1);
    h.Step(10);
    // Two fighters are still alive after the first death, so nobody may have announced an end.
    EXPECT_EQ(finishes, (std::vector<int>{0, 0, 0}));
    Kill(h, 2);
    h.Step(10);
    const int32_t survivor = Controller(h, 0)->OurPlayer->viewId();
    EXPECT_EQ(winners, (std::vector<int32_t>{survivor, survivor, survivor}));
    EXPECT_TRUE(Controller(h, 0)->battleRoyaleMatchFinished);
    EXPECT_TRUE(Controller(h, 2)->battleRoyaleMatchFinished);
    Kill(h, 0);  // nobody left: nothing more is sent
    h.Step(10);
    // Still one each: the death of the winner afterwards must not finish the match a second time.
    EXPECT_EQ(finishes, (std::vector<int>{1, 1, 1}));
}

TEST(Match, TeamBattleRoyaleEndsWhenTheLastOfATeamLeaves) {
    MatchHarness h;
    for (int i = 0; i < 3; ++i) {
        h.AddClient();
        ASSERT_TRUE(h.QuickMatch(i, GameMode::BattleRoyaleTeams));
        // Waits for each character before the next client joins, so the choice of the smaller team
        // works from a settled count.
        ASSERT_TRUE(h.StepUntil([&] { return int(Registry(h, 0).size()) == i + 1; }));
    }
    // Smaller team first: A, B, then A again.
    ASSERT_EQ(Controller(h, 1)->OurPlayer->team, TeamID::TeamB);
    ASSERT_TRUE(PastTheLobby(h));
    // UnDef marks that no result has arrived, and the wait below ends when it changes.
    TeamID announced = TeamID::UnDef;
    h.As(0, [&] { GameController::BattleRoyaleTeamsFinished->Subscribe([&](TeamID t) { announced = t; }); });
    h.DropClient(1);  // the only B player's game goes away
    ASSERT_TRUE(h.StepUntil([&] { return announced != TeamID::UnDef; }, 900));
    EXPECT_EQ(announced, TeamID::TeamA);
}

TEST(Match, MasterLeavesAndTheNextActorTakesOver) {
    MatchHarness h;
    for (int i = 0; i < 3; ++i) {
        h.AddClient();
        ASSERT_TRUE(h.QuickMatch(i, GameMode::TeamFight));
    }
    int switches = 0;
    // Listens on the client that is neither the old master nor the new one, so the switch has to
    // reach a bystander.
    h.As(2, [&] { MultiplayerController::MasterClientSwitched->Subscribe([&] { ++switches; }); });
    const int32_t second = Room(h, 1).selfActor;
    h.As(0, [] { GameController::instance.get()->GoToMainMenu(); });
    ASSERT_TRUE(h.StepUntil([&] { return switches == 1; }));
    EXPECT_EQ(Room(h, 2).masterActor, second);
    EXPECT_TRUE(h.client(1).session().isMasterClient());
    EXPECT_TRUE(h.StepUntil([&] { return Registry(h, 2).size() == 2; }));
}

TEST(Match, LostConnectionLoadsTheMenuButLeavingOnPurposeLoadsItOnce) {
    MatchHarness h;
    h.AddClient();
    h.AddClient();
    ASSERT_TRUE(h.QuickMatch(0, GameMode::TeamFight));
    ASSERT_TRUE(h.QuickMatch(1, GameMode::TeamFight));
    // The handlers are added after both clients are in a match, so the menu they started from
    // isn't counted.
    std::vector<int> menuLoads(2, 0);
    for (int i = 0; i < 2; ++i)
        h.client(i).app().scenes().SceneLoaded.Subscribe([&, i](const std::string& s) {
            menuLoads[i] += s == "MainMenu";
        });

    h.As(0, [] { GameController::instance.get()->GoToMainMenu(); });
    h.Step(30);
    // Leaving also closes the connection, and that disconnect must not load the menu again. The 30
    // steps give a second load time to show up.
    EXPECT_EQ(menuLoads[0], 1);
    EXPECT_FALSE(h.client(0).session().client().connected());

    h.server().Shutdown();  // client 1 loses its server
    ASSERT_TRUE(h.StepUntil([&] { return menuLoads[1] == 1; }));
    EXPECT_EQ(h.client(1).app().scenes().activeScene(), "MainMenu");
}

TEST(Match, ARoomNamingAnUnknownMapIsLeft) {
    MatchHarness h;
    h.AddClient();
    h.AddClient();
    InLobby(h, 0, [](MultiplayerController& mc) {
        *CurrentGameMode = GameMode::TeamFight;
        mc.selectedMapID = 99;  // no such map
        mc.CreateRoom("nowhere", 4, std::string());
    });
    // A fixed number of steps, because waiting for a spawn, as the other tests do, would not fit a
    // client that has to leave the room.
    h.Step(60);
    EXPECT_FALSE(h.client(0).session().inRoom());
    EXPECT_EQ(h.client(0).app().scenes().activeScene(), "MainMenu");
    EXPECT_TRUE(h.client(0).app().log().Contains("names no map"));
}

}  // namespace

namespace {

TEST(Match, OnlyCharactersAndPlaceableObjectsMayComeFromTheNetwork) {
    MatchHarness h;
    h.AddClient();
    h.AddClient();
    ASSERT_TRUE(h.QuickMatch(0, GameMode::TeamFight));
    ASSERT_TRUE(h.QuickMatch(1, GameMode::TeamFight));
    // Registered on both clients, so the object can't be absent on the second one merely for want
    // of a template.
    for (int i = 0; i < 2; ++i)
        h.client(i).app().templates().Register("Boulder", [](engine::GameObject& o) { o.SetTag("Boulder"); });
    h.As(0, [&] { ASSERT_NE(h.client(0).session().Instantiate("Boulder", {0, 1, 0}, {1, 0, 0, 0}), nullptr); });
    h.Step(10);
    int crates = 0;
    h.As(1, [&] { crates = int(h.client(1).app().world().FindGameObjectsWithTag("Boulder").size()); });
    EXPECT_EQ(crates, 0);
    // Shows that the spawn arrived and was turned down, which the zero count alone can't tell from
    // a lost message.
    EXPECT_TRUE(h.client(1).app().log().Contains("refused by the spawn filter"));
}

}  // namespace
