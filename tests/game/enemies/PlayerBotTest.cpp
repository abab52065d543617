/*
 * Plays whole matches with computer players through MatchHarness, with one or two clients in a
 * room. Most checks read each client's JSON report, which shows the match as that client sees it;
 * shot counts come from the PlayerBot components inside a client's own game. The first test
 * follows one room through joining, fighting, a kill and a change of master, and each stage builds
 * on the state the previous one left. The second starts from the menu and ends at the results
 * pause.
 */
#include <gtest/gtest.h>

#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/App.h"
#include "game/character/CharacterHealth.h"
#include "game/character/CharacterMotor.h"
#include "game/character/Characters.h"
#include "game/character/ComputerPlayer.h"
#include "game/character/DamageReceiver.h"
#include "game/enemies/PlayerBot.h"
#include "game/match/GameController.h"
#include "net/client/NetSession.h"
#include "tests/support/MatchHarness.h"

using namespace game;

namespace {

using nlohmann::json;

class PlayerBots : public ::testing::Test {
protected:
    json Report(int i) { return json::parse(h.client(i).Report()); }

    // The computer players a client sees: name → report entry.
    std::map<std::string, json> Bots(int i) {
        std::map<std::string, json> out;
        // Kept in a variable because the loop refers to a part of it; looping over a temporary
        // report's member would leave that reference dangling.
        const json r = Report(i);
        for (const auto& c : r["characters"])
            if (c.value("bot", false)) out[c["name"].get<std::string>()] = c;
        return out;
    }

    // The pointers belong to client i's game, so they are fetched anew for each use and not kept
    // while the match steps on.
    std::vector<CharacterMotor*> BotCharacters(int i) {
        std::vector<CharacterMotor*> out;
        h.As(i, [&] {
            for (CharacterMotor* c : RoomCharacters(GameController::instance.get()))
                if (c->GetComponent<ComputerPlayer>()) out.push_back(c);
        });
        return out;
    }

    MatchHarness h;
};

TEST_F(PlayerBots, BotsFillTheFreeSeatsFightAsPlayersAndAreCredited) {
    ClientOptions host;
    host.create = "arena";
    host.mode = "TeamFight";
    host.map = "Warehouse";
    host.maxPlayers = 4;
    host.bots = 3;
    host.name = "Ann";
    const int a = h.AddClient(host);
    // One player and three bots fill the room's four seats, so the guest below can only get in if
    // a bot gives way.
    ASSERT_TRUE(h.StepUntil([&] { return h.Spawned(a) && Bots(a).size() == 3; }, 40 * 30));
    ASSERT_TRUE(Report(a)["room"]["props"].contains("bots"));

    // A real player takes a seat: one computer player makes room.
    ClientOptions guest;
    guest.join = "arena";
    guest.name = "Bob";
    const int b = h.AddClient(guest);
    // Both clients must agree: two players and two bots make four again.
    ASSERT_TRUE(h.StepUntil([&] { return h.Spawned(b) && Bots(a).size() == 2 && Bots(b).size() == 2; }, 40 * 30));
    const auto seen = Bots(b);
    for (const auto& [name, c] : seen) {
        EXPECT_EQ(name.rfind("Bot ", 0), 0u) << "a name like a player's";
        EXPECT_TRUE(c["team"] == "TeamA" || c["team"] == "TeamB");
    }

    // They walk and, seeing an enemy, pull the trigger.
    std::map<std::string, json> before = Bots(b);
    int shots = 0;
    ASSERT_TRUE(h.StepUntil([&] {
        // shotsStarted is a running total per bot, so the sum starts from zero at each step;
        // otherwise earlier shots would be counted again.
        shots = 0;
        for (CharacterMotor* bot : BotCharacters(a))
            if (auto* brain = bot->GetComponent<PlayerBot>()) shots += brain->shotsStarted();
        return shots > 0;
    }, 30 * 30)) << "no bot ever fired";
    h.Run(3);
    int moved = 0;
    for (const auto& [name, c] : Bots(b)) {
        const auto& p = c["pos"];
        const auto& q = before[name]["pos"];
        // Distance is taken over x and z only, so a change of height doesn't count as walking;
        // each bot more than 1 m away adds one.
        moved += std::hypot(p[0].get<float>() - q[0].get<float>(), p[2].get<float>() - q[2].get<float>()) > 1;
    }
    EXPECT_GT(moved, 0);

    // Their guns land: someone dies, and the bot that killed gets the frag on every client.
    std::string killer;
    ASSERT_TRUE(h.StepUntil([&] {
        // The kill is looked for on the guest, then checked on the master, so the credit has to
        // show on both clients.
        for (const auto& [name, c] : Bots(b))
            if (c["frags"].get<int>() >= 1) killer = name;
        return !killer.empty();
    }, 120 * 30)) << "no bot ever killed: " << Report(a)["characters"].dump();
    EXPECT_GE(Bots(a)[killer]["frags"].get<int>(), 1);
    // The victim may be a player or a bot, so the deaths of both are added up.
    int deaths = Report(a)["self"]["deaths"].get<int>() + Report(b)["self"]["deaths"].get<int>();
    for (const auto& [name, c] : Bots(a)) deaths += c["deaths"].get<int>();
    EXPECT_GE(deaths, 1);

    // The master leaves: the new master plays the same bots on.
    before = Bots(b);
    h.DropClient(a);
    ASSERT_TRUE(h.StepUntil([&] { return h.client(b).session().isMasterClient(); }, 10 * 30));
    // With one player left in four seats there is room for three bots, one more than before.
    ASSERT_TRUE(h.StepUntil([&] { return Bots(b).size() == 3; }, 10 * 30)) << "a seat came free again";
    // The bot that took the free seat is greeted once, not by every bot Bob now drives.
    std::map<std::string, int> greetings;
    const json shown = Report(b);
    for (const auto& line : shown["chat"]) {
        const std::string text = line.get<std::string>();
        // Counts greetings by the name in front of the phrase: \"Bot X joined game\" adds one for
        // \"Bot X\". Other chat lines are passed over.
        if (const size_t at = text.find(" joined game"); at != std::string::npos) ++greetings[text.substr(0, at)];
    }
    int newcomers = 0;
    for (const auto& [name, c] : Bots(b))
        if (!before.count(name)) {
            ++newcomers;
            EXPECT_EQ(greetings[name], 1) << name;
        }
    EXPECT_EQ(newcomers, 1);
    h.Run(6);
    const auto after = Bots(b);
    int movedOn = 0;
    for (const auto& [name, c] : after)
        if (before.count(name)) {
            const auto& p = c["pos"];
            const auto& q = before[name]["pos"];
            movedOn += std::hypot(p[0].get<float>() - q[0].get<float>(), p[2].get<float>() - q[2].get<float>()) > 0.5;
        }
    EXPECT_GT(movedOn, 0) << "nobody drives the bots";
}

TEST_F(PlayerBots, TheGameCreationScreenAsksForBots) {
    const int a = h.AddClient();
    std::vector<std::string> errors;
    // The script goes from the menu to a created room; its two taps on bots_plus are what the two
    // bots and the room property below must match.
    ASSERT_TRUE(h.client(a).script().Load(
        "0 tap servers\n1 tap create_game\n2 tap bots_plus\n2 tap bots_plus\n3 tap create_room\n", errors))
        << errors.front();
    const bool filled = h.StepUntil([&] { return h.Spawned(a) && Bots(a).size() == 2; }, 40 * 30);
    ASSERT_TRUE(filled) << Report(a).dump(1).substr(0, 4000);
    EXPECT_EQ(Report(a)["room"]["props"]["bots"], 2);
    EXPECT_TRUE(h.client(a).errors().empty());

    // A period ends: while the results show, the bots stand and hold fire.
    h.Run(3);
    // Raises the event by hand inside the client's own game, instead of playing the period to its
    // end.
    h.As(a, [] { GameController::MatchFinished->Invoke(); });
    // Gives the bots a second to come to a halt before their positions and shot counts are taken
    // as the baseline.
    h.Run(1);
    const auto resting = Bots(a);
    int shots = 0;
    for (CharacterMotor* bot : BotCharacters(a)) shots += bot->GetComponent<PlayerBot>()->shotsStarted();
    h.Run(5);
    for (const auto& [name, c] : Bots(a)) {
        const auto& p = c["pos"];
        const auto& q = resting.at(name)["pos"];
        // Standing bots may shift a little, but less than 0.2 m in five seconds.
        EXPECT_LT(std::hypot(p[0].get<float>() - q[0].get<float>(), p[2].get<float>() - q[2].get<float>()), 0.2f) << name;
    }
    int later = 0;
    for (CharacterMotor* bot : BotCharacters(a)) later += bot->GetComponent<PlayerBot>()->shotsStarted();
    EXPECT_EQ(later, shots);
}

}  // namespace
