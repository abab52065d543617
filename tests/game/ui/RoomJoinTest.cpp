/*
 * Takes clients into rooms in three ways: by clicking a row of the room list and typing a
 * password, by start options, and by script commands. In each test the room's creator has to be
 * inside before anyone looks for the room, because the others find it through the lobby. Outcomes
 * that depend on the network are awaited with StepUntil, while refusals made on the client itself
 * are checked right after the tap.
 */
#include "ScreensFixture.h"

#include <nlohmann/json.hpp>

#include "engine/core/DebugLog.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/match/MultiplayerController.h"
#include "game/match/RoomProps.h"
#include "game/ui/AvailableRoomRowItem.h"
#include "game/ui/EnterPasswordPanel.h"

using namespace game;

namespace {

using RoomJoin = ScreensFixture;

// The client's own log serves as the record of requests sent. The whole line must match, and each
// match adds 1, so a room whose name merely starts with the same text is not counted.
int JoinsSent(MatchHarness& h, int i, const std::string& room) {
    int n = 0;
    for (const std::string& line : h.client(i).app().log().lines()) n += line == "Joining room " + room;
    return n;
}

// Opens the room list and clicks the room's row once it is listed.
void PickRow(ScreensFixture& f, int i, const std::string& room) {
    // A failed ASSERT leaves only this helper; the calling test runs on, so its own checks fail
    // after it.
    ASSERT_TRUE(f.OpenRoomList(i));
    AvailableRoomRowItem* row = nullptr;
    ASSERT_TRUE(f.h.StepUntil([&] {
        f.h.As(i, [&] { row = f.RoomList(i).ShowRowOf(room); });
        return row != nullptr;
    }));
    // Every room picked through this helper must therefore have a password.
    EXPECT_TRUE(row->passwordLockImg->visible());
    f.h.As(i, [&] { row->btn->Click(); });
}

TEST_F(RoomJoin, TheServerChecksTheTypedPassword) {
    const int owner = AddClient(), wrong = AddClient(), right = AddClient();
    ASSERT_TRUE(OpenCreation(owner));
    Type(owner, "game_title", "vault");
    Type(owner, "game_password", "s3cret");
    ASSERT_TRUE(Tap(owner, "create_room"));
    ASSERT_TRUE(h.StepUntil([&] { return InRoom(owner); }));
    EXPECT_EQ(Room(owner).props.count(RoomProps::kPassword), 0u) << "a password is never a room property";

    PickRow(*this, wrong, "vault");
    EXPECT_TRUE(Shown(wrong, "room_password_window"));
    const net::RoomInfo& listed = h.client(wrong).session().client().lobbyRooms().at("vault");
    EXPECT_TRUE(listed.hasPassword);
    EXPECT_EQ(listed.props.count(RoomProps::kPassword), 0u);

    // Nothing typed: refused here, nothing sent.
    ASSERT_TRUE(Tap(wrong, "password_join"));
    EXPECT_TRUE(Shown(wrong, "password_incorrect"));
    EXPECT_EQ(JoinsSent(h, wrong, "vault"), 0);

    // Differs from the real password only in case, so a comparison that ignored case would let
    // this client in.
    Type(wrong, "room_password", "S3CRET");
    ASSERT_TRUE(Tap(wrong, "password_join"));
    // The mark left by the empty attempt must be gone before the wait starts; otherwise the wait
    // would end at once on the old mark and not on the server's answer.
    EXPECT_FALSE(Shown(wrong, "password_incorrect"));
    ASSERT_TRUE(h.StepUntil([&] { return Shown(wrong, "password_incorrect"); }));
    EXPECT_EQ(JoinsSent(h, wrong, "vault"), 1);
    EXPECT_TRUE(Shown(wrong, "room_password_window")) << "the player may try again";
    EXPECT_FALSE(Shown(wrong, "join_failed"));
    // Runs on after the refusal, so that a late entry into the room would still be caught by the
    // next two checks.
    h.Run(1);
    EXPECT_FALSE(InRoom(wrong));
    EXPECT_EQ(Room(owner).playerCount(), 1u);

    PickRow(*this, right, "vault");
    Type(right, "room_password", "s3cret");
    ASSERT_TRUE(Tap(right, "password_join"));
    ASSERT_TRUE(h.StepUntil([&] { return InRoom(right); }));
    // The count comes from this client's own log, so the attempt made by the other client does not
    // add to it.
    EXPECT_EQ(JoinsSent(h, right, "vault"), 1);
    EXPECT_EQ(Room(right).name, "vault");
    ASSERT_TRUE(h.StepUntil([&] { return Room(owner).playerCount() == 2; }));
}

TEST_F(RoomJoin, TheStartFlagsGoThroughTheScreens) {
    ClientOptions create;
    create.create = "duel";
    create.mode = "PvP";
    create.maxPlayers = 4;
    create.password = "pw";
    const int owner = AddClient(create);
    ASSERT_TRUE(h.StepUntil([&] { return InRoom(owner); }));
    EXPECT_EQ(Room(owner).maxPlayers, 4);
    EXPECT_TRUE(Room(owner).hasPassword);
    h.As(owner, [] { EXPECT_EQ(*CurrentGameMode, GameMode::PvP); });

    // One options object is changed between the AddClient calls: the guest gets the right
    // password, the stranger a wrong one, and the last client a room that does not exist.
    ClientOptions join;
    join.join = "duel";
    join.password = "pw";
    const int guest = AddClient(join);
    join.password = "nope";
    const int stranger = AddClient(join);
    join.join = "nowhere";
    join.password.clear();
    const int lost = AddClient(join);
    ASSERT_TRUE(h.StepUntil([&] { return InRoom(guest); }));
    h.As(guest, [] { EXPECT_EQ(*CurrentGameMode, GameMode::PvP); });
    ASSERT_TRUE(h.StepUntil([&] { return !h.client(lost).errors().empty(); }));
    // rfind with position 0 finds the text only at the very start, so this pins the prefix and
    // leaves the reason after it free. The stranger's message below is compared whole.
    EXPECT_EQ(h.client(lost).errors()[0].rfind("--join nowhere: ", 0), 0u) << h.client(lost).errors()[0];
    EXPECT_TRUE(Shown(lost, "join_failed"));
    h.Run(2);
    EXPECT_FALSE(InRoom(stranger));
    EXPECT_EQ(h.client(stranger).errors(), std::vector<std::string>{"--join duel: incorrect password"});
    EXPECT_FALSE(InRoom(lost));
    // Still one error after the extra time: the failed join is reported once and not again while
    // the client stays in the menu.
    EXPECT_EQ(h.client(lost).errors().size(), 1u);
    EXPECT_FALSE(Shown(lost, "join_failed")) << "the failure notice goes after a second";
}

TEST_F(RoomJoin, AScriptSearchesAndPicksAndTheReportShowsTheList) {
    ClientOptions create;
    create.create = "Alpha";
    const int owner = AddClient(create);
    ASSERT_TRUE(h.StepUntil([&] { return InRoom(owner); }));

    const int player = AddClient();
    // Loads a script into the running player. The message is built only when the assertion fails,
    // which is when errors.front() is read.
    auto run = [&](const std::string& script) {
        std::vector<std::string> errors;
        ASSERT_TRUE(h.client(player).script().Load(script, errors)) << errors.front();
    };
    auto report = [&] { return nlohmann::json::parse(h.client(player).Report()); };
    run("0 tap servers\n0 search ALP\n");
    // The report may have no rooms section yet, so its presence is tested first; the wait then
    // ends with the first listed row.
    ASSERT_TRUE(h.StepUntil([&] { return report().contains("rooms") && !report()["rooms"]["rows"].empty(); }));
    const auto shown = report();
    EXPECT_EQ(shown["menuScreen"], "GameConnectionScreen");
    EXPECT_EQ(shown["rooms"]["page"], 1);
    EXPECT_EQ(shown["rooms"]["pages"], 1);
    // The search text is reported as typed, although it matched "Alpha" without regard to case.
    EXPECT_EQ(shown["rooms"]["search"], "ALP");
    const auto& row = shown["rooms"]["rows"][0];
    EXPECT_EQ(row["room"], "Alpha");
    EXPECT_EQ(row["players"], 1);
    // Only the room's name was given at creation, so 12 players, TeamFight and no lock are what a
    // room gets by default.
    EXPECT_EQ(row["maxPlayers"], 12);
    EXPECT_EQ(row["mode"], "TeamFight");
    EXPECT_EQ(row["locked"], false);

    run("0 pick Alpha\n");
    ASSERT_TRUE(h.StepUntil([&] { return InRoom(player); }, 200));
    EXPECT_EQ(Room(player).name, "Alpha");
    EXPECT_TRUE(h.client(player).errors().empty());
}

}  // namespace
