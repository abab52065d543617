/*
 * Checks which team a joining player lands in, for quick matches, free-for-all, the sandbox panel
 * and scripts. Each test runs its clients in one MatchHarness and advances them by steps, then
 * reads the team from the client's own character. EnterRoom goes through the lobby and returns
 * once the panel object exists, which comes before the character spawns. Tests therefore wait for
 * Spawned before trusting OurTeam.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/MatchHarness.h"
#include "engine/core/App.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/character/CharacterMotor.h"
#include "game/economy/DataModel.h"
#include "game/match/GameController.h"
#include "game/match/MultiplayerController.h"
#include "game/ui/TeamSelectionPanel.h"
#include "game/character/Characters.h"
#include "net/client/NetSession.h"

using namespace game;

namespace {

// Null until the client's match has created the panel, which EnterRoom uses as its sign that the
// room is up.
TeamSelectionPanel* Panel(MatchHarness& h, int i) {
    TeamSelectionPanel* p = nullptr;
    h.As(i, [&] { p = TeamSelectionPanel::instance.get(); });
    return p;
}

// Gives UnDef while there is no match or no character yet. That differs from None, which is the
// real answer in a free-for-all.
TeamID OurTeam(MatchHarness& h, int i) {
    TeamID team = TeamID::UnDef;
    h.As(i, [&] {
        if (GameController* gc = GameController::instance.get(); gc && OurCharacter(gc)) team = OurCharacter(gc)->team;
    });
    return team;
}

// Creates (client 0) or joins (others) the room "r" of the game type from the lobby.
void EnterRoom(MatchHarness& h, int i, GameMode mode, int maxPlayers) {
    h.As(i, [&] {
        MultiplayerController* mc = MultiplayerController::instance.get();
        // The subscription id is known only after Subscribe returns, yet the callback needs it to
        // unsubscribe. The shared pointer lets the callback read it later, and keeps it alive
        // after this function has returned.
        auto sub = std::make_shared<uint64_t>();
        *sub = MultiplayerController::JoinedToLobby->Subscribe([mc, i, mode, maxPlayers, sub] {
            // Makes the callback run once: a later return to the lobby would otherwise create or
            // join the room again.
            MultiplayerController::JoinedToLobby->Unsubscribe(*sub);
            *CurrentGameMode = mode;
            if (i == 0) {
                mc->selectedMapID = int32_t(DataModel::instance.get()->GetMapForMode(mode));
                mc->CreateRoom("r", maxPlayers, std::string());
            } else {
                mc->JoinRandomRoomWithThisName("r");
            }
        });
        // Connecting comes after subscribing, so the lobby event cannot be missed.
        mc->ConnectToNetwork();
    });
    ASSERT_TRUE(h.StepUntil([&] { return Panel(h, i) != nullptr; }));
}

TEST(TeamPanel, QuickMatchedTeamsBalance) {
    // One at a time: A B A B A, then with three in A and two in B the sixth goes to B.
    MatchHarness h;
    const TeamID expected[] = {TeamID::TeamA, TeamID::TeamB, TeamID::TeamA,
                               TeamID::TeamB, TeamID::TeamA, TeamID::TeamB};
    for (int i = 0; i < 6; ++i) {
        h.AddClient();
        // Each player is fully matched before the next one is added, so every choice sees the
        // settled teams.
        ASSERT_TRUE(h.QuickMatch(i, GameMode::TeamFight));
        EXPECT_EQ(OurTeam(h, i), expected[i]) << "player " << i;
        h.Run(0.5);
    }
}

TEST(TeamPanel, PlayersJoiningMomentsApartLandOnDifferentSides) {
    // With 0.3 s each way, the second joiner is in the room before the first joiner's
    // character reaches it: its balance must wait for that character.
    MatchHarness h({.network = {.delaySeconds = 0.3}});
    for (int i = 0; i < 3; ++i) h.AddClient();
    ASSERT_TRUE(h.QuickMatch(0, GameMode::TeamFight));
    for (int i = 1; i < 3; ++i)
        h.As(i, [] { MultiplayerController::instance.get()->ConnectToNetwork(); });
    // Both wait in the lobby first, so only the 0.2 s below separates their joins. That is shorter
    // than the 0.3 s delay, which makes the two overlap.
    ASSERT_TRUE(h.StepUntil([&] {
        return h.client(1).session().client().inLobby() && h.client(2).session().client().inLobby();
    }));
    h.As(1, [] { MultiplayerController::instance.get()->QuickMatch(GameMode::TeamFight); });
    h.Run(0.2);
    h.As(2, [] { MultiplayerController::instance.get()->QuickMatch(GameMode::TeamFight); });
    ASSERT_TRUE(h.StepUntil([&] { return h.Spawned(1) && h.Spawned(2); }));
    // Player 0 holds team A, so player 1 balances to B. The count is then one each, and player 2
    // goes to A.
    EXPECT_EQ(OurTeam(h, 1), TeamID::TeamB);
    EXPECT_EQ(OurTeam(h, 2), TeamID::TeamA);
}

TEST(TeamPanel, FreeForAllJoinsNoTeamAndNeverShowsThePanel) {
    MatchHarness h;
    h.AddClient();
    EnterRoom(h, 0, GameMode::PvP, 0);
    ASSERT_TRUE(h.StepUntil([&] { return h.Spawned(0); }));
    EXPECT_EQ(OurTeam(h, 0), TeamID::None);
    EXPECT_FALSE(Panel(h, 0)->gameObject().activeSelf());
}

TEST(TeamPanel, SandboxCountdownJoinsByItself) {
    // Frames of 0.05 s divide the run times below evenly, so each check falls on a known moment of
    // the countdown.
    MatchHarness h({.frameSeconds = 0.05});
    h.AddClient();
    EnterRoom(h, 0, GameMode::Sandbox, 0);
    TeamSelectionPanel* panel = Panel(h, 0);
    h.Run(1.5);
    EXPECT_EQ(panel->timer->text, "10");  // whole seconds left, two digits
    h.Run(10.55);                          // 12.05 s since the map came up
    EXPECT_EQ(panel->timer->text, "Joining random...");
    // The steps follow one another: at 12.05 s only the text has changed, at 12.75 s loading shows
    // without a character, and by 13.35 s the player has spawned.
    EXPECT_FALSE(panel->loading->visible());
    h.Run(0.7);
    EXPECT_TRUE(panel->loading->visible());
    EXPECT_FALSE(h.Spawned(0));
    h.Run(0.6);
    ASSERT_TRUE(h.Spawned(0));
    EXPECT_EQ(OurTeam(h, 0), TeamID::TeamB);  // both lists empty: team B
}

TEST(TeamPanel, AFullTeamCannotBeChosen) {
    MatchHarness h;
    h.AddClient();
    h.AddClient();
    EnterRoom(h, 0, GameMode::Sandbox, 2);  // half of two: one per team
    h.Run(0.5);
    h.As(0, [&] { Panel(h, 0)->SelectTeamA_Btn->Click(); });
    ASSERT_TRUE(h.StepUntil([&] { return h.Spawned(0); }));
    EnterRoom(h, 1, GameMode::Sandbox, 2);
    h.Run(0.5);
    TeamSelectionPanel* panel = Panel(h, 1);
    // The room for two allows one player per team, so a count of 1 already closes team A and
    // leaves B open.
    EXPECT_EQ(panel->teamA_count, 1);
    EXPECT_FALSE(panel->SelectTeamA_Btn->IsInteractable());
    EXPECT_TRUE(panel->SelectTeamB_Btn->IsInteractable());
    h.As(1, [&] { panel->SelectTeamB_Btn->Click(); });
    ASSERT_TRUE(h.StepUntil([&] { return h.Spawned(1); }));
    EXPECT_EQ(OurTeam(h, 1), TeamID::TeamB);
}

}  // namespace

namespace {

TEST(TeamPanel, TheScriptChoosesATeam) {
    // The process id in the name keeps test processes running side by side from sharing a file.
    const auto script = std::filesystem::temp_directory_path() / ("team-script-" + std::to_string(::getpid()));
    {
        // The inner scope closes the stream, so the text is on disk before the client loads it.
        std::ofstream out(script);
        out << "# pick team A once the panel is up\n0.5 team A\n1.0 team B\n";
    }
    MatchHarness h;
    ClientOptions o;
    o.script = script.string();
    h.AddClient(o);
    EnterRoom(h, 0, GameMode::Sandbox, 0);
    ASSERT_TRUE(h.StepUntil([&] { return h.Spawned(0); }));
    EXPECT_EQ(OurTeam(h, 0), TeamID::TeamA);
    // Runs on so that the second command, timed at 1.0, is reached after the team is settled.
    h.Run(1.0);
    ASSERT_EQ(h.client(0).errors().size(), 1u);  // the second choice comes too late
    EXPECT_NE(h.client(0).errors()[0].find("line 3: the team is already chosen"), std::string::npos);
    std::filesystem::remove(script);
}

}  // namespace
