// Lobby, creating, joining and leaving rooms, properties and settings, seen by each client.
#include <gtest/gtest.h>

#include "NetHarness.h"

namespace nettest {
namespace {

using net::ErrorCode;
using net::Table;
using net::Value;

// Returns null when the room is not listed. The pointer leads into the session's own list, which
// changes as the harness steps, so callers look the room up again each time.
const net::RoomInfo* Listed(NetHarness& h, int client, const std::string& name) {
    const auto& rooms = h.session(client).client().lobbyRooms();
    auto it = rooms.find(name);
    return it == rooms.end() ? nullptr : &it->second;
}

TEST(Lobby, RoomListFollowsCreationJoinsAndRemoval) {
    NetHarness h;
    const int watcher = h.AddConnectedClient();
    const int a = h.AddConnectedClient();
    const int b = h.AddConnectedClient();
    int joinedLobby = 0, listChanges = 0;
    h.session(watcher).JoinedLobby += [&] { ++joinedLobby; };
    h.session(watcher).RoomListChanged += [&] { ++listChanges; };
    h.session(watcher).client().JoinLobby();
    ASSERT_TRUE(h.StepUntil([&] { return h.session(watcher).client().inLobby(); }));
    EXPECT_EQ(joinedLobby, 1);

    // The harness names "md" as a lobby key, which is why the watcher can read it without being in
    // the room.
    ASSERT_TRUE(h.CreateRoom(a, "alpha", 4, "", Table{{"md", Value(uint8_t{1})}}));
    ASSERT_TRUE(h.StepUntil([&] { return Listed(h, watcher, "alpha") != nullptr; }));
    EXPECT_EQ(Listed(h, watcher, "alpha")->playerCount, 1);
    EXPECT_EQ(Listed(h, watcher, "alpha")->maxPlayers, 4);
    EXPECT_EQ(Listed(h, watcher, "alpha")->props.at("md"), Value(uint8_t{1}));

    ASSERT_TRUE(h.JoinRoom(b, "alpha"));
    // The entry is used without a null check, which relies on the room staying listed while its
    // player count is updated.
    ASSERT_TRUE(h.StepUntil([&] { return Listed(h, watcher, "alpha")->playerCount == 2; }));

    // A hidden room leaves the list like a closed one, and comes back when shown again.
    h.session(a).client().SetRoomSettings(std::nullopt, std::nullopt, false);
    ASSERT_TRUE(h.StepUntil([&] { return Listed(h, watcher, "alpha") == nullptr; }));
    // The arguments are player limit, open and visible, and an empty one leaves its setting as it
    // is. Only the visibility changes here.
    h.session(a).client().SetRoomSettings(std::nullopt, std::nullopt, true);
    ASSERT_TRUE(h.StepUntil([&] { return Listed(h, watcher, "alpha") != nullptr; }));

    // The creator leaving does not end the room while b is still in it; the entry goes after the
    // last member has left.
    ASSERT_TRUE(h.LeaveRoom(a));
    ASSERT_TRUE(h.LeaveRoom(b));
    ASSERT_TRUE(h.StepUntil([&] { return Listed(h, watcher, "alpha") == nullptr; }));
    // Creation, the join, hiding, showing and the removal make five changes. More are allowed,
    // since the departures may be reported separately.
    EXPECT_GE(listChanges, 5);

    // Asking again while in the lobby answers at once, without a new request.
    h.session(watcher).client().JoinLobby();
    // No step lies between the call and this check, so the event must have been raised inside
    // JoinLobby itself.
    EXPECT_EQ(joinedLobby, 2);
}

TEST(Rooms, CreatorAndJoinerSeeTheSameRoom) {
    NetHarness h;
    const int a = h.AddConnectedClient();
    const int b = h.AddConnectedClient();
    std::vector<net::PlayerInfo> enteredOnA;
    // Subscribed before the room exists, so the list would also catch an event for a's own entry.
    // The exact size of 1 below shows that only b is reported.
    h.session(a).PlayerEntered += [&](const net::PlayerInfo& p) { enteredOnA.push_back(p); };
    int joinedOnB = 0;
    h.session(b).JoinedRoom += [&] { ++joinedOnB; };

    ASSERT_TRUE(h.CreateRoom(a, "arena", 6, "", Table{{"mp", Value(uint8_t{3})}}));
    EXPECT_EQ(h.session(a).selfActor(), 1);
    EXPECT_TRUE(h.session(a).isMasterClient());
    ASSERT_TRUE(h.JoinRoom(b, "arena"));
    // JoinRoom returned as soon as b was inside; a may learn of it on a later step.
    h.StepUntil([&] { return !enteredOnA.empty(); });

    EXPECT_EQ(joinedOnB, 1);
    ASSERT_EQ(enteredOnA.size(), 1u);
    EXPECT_EQ(enteredOnA[0].actor, 2);
    // The harness names clients by index, so client 1 is "c1" although it is actor 2 in this room.
    EXPECT_EQ(enteredOnA[0].nickName, "c1");
    for (int c : {a, b}) {
        const net::RoomState& room = h.session(c).room();
        EXPECT_EQ(room.name, "arena");
        EXPECT_EQ(room.maxPlayers, 6);
        EXPECT_EQ(room.props.at("mp"), Value(uint8_t{3}));
        EXPECT_EQ(room.playerCount(), 2u);
        EXPECT_EQ(room.masterActor, 1);
        EXPECT_EQ(room.FindPlayer(1)->nickName, "c0");
    }
    EXPECT_EQ(h.session(b).selfActor(), 2);
    EXPECT_FALSE(h.session(b).isMasterClient());
}

TEST(Rooms, JoinRefusalsReachTheJoinerWithCodeAndText) {
    NetHarness h;
    const int owner = h.AddConnectedClient();
    const int joiner = h.AddConnectedClient();
    const int filler = h.AddConnectedClient();
    // Two places, one taken by the owner, so a single further player fills the room.
    ASSERT_TRUE(h.CreateRoom(owner, "small", 2, "secret"));
    std::vector<std::pair<ErrorCode, std::string>> failures;
    h.session(joiner).JoinRoomFailed += [&](ErrorCode code, const std::string& text) {
        failures.emplace_back(code, text);
    };

    struct Case {
        std::string room, password;
        ErrorCode expected;
    };
    // The last case differs from the right password only in its capital letter, so the comparison
    // must respect case.
    const Case cases[] = {
        {"nowhere", "", ErrorCode::NoSuchRoom},
        {"small", "", ErrorCode::WrongPassword},
        {"small", "Secret", ErrorCode::WrongPassword},
    };
    for (const Case& c : cases) {
        failures.clear();
        EXPECT_FALSE(h.JoinRoom(joiner, c.room, c.password));
        // Exactly one failure per attempt; the list is cleared before each one.
        ASSERT_EQ(failures.size(), 1u) << c.room << "/" << c.password;
        EXPECT_EQ(failures[0].first, c.expected) << c.room << "/" << c.password;
        EXPECT_FALSE(failures[0].second.empty());
        // 120 frames at the default 1/60 s are 2 virtual seconds.
        h.Step(120);  // a wrong password makes the next one wait
    }

    // Takes the second and last place, so the right password now fails with RoomFull.
    ASSERT_TRUE(h.JoinRoom(filler, "small", "secret"));
    EXPECT_TRUE(h.session(filler).room().hasPassword);
    failures.clear();
    EXPECT_FALSE(h.JoinRoom(joiner, "small", "secret"));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].first, ErrorCode::RoomFull);

    // Closed: even the right password does not get in.
    ASSERT_TRUE(h.LeaveRoom(filler));
    // With the filler gone there is a free place again, so neither the limit nor the password can
    // explain the next refusal.
    h.session(owner).client().SetRoomSettings(std::nullopt, false, std::nullopt);
    // Once the owner sees the room closed, the server has applied the change, so the join cannot
    // overtake it.
    h.StepUntil([&] { return !h.session(owner).room().open; });
    failures.clear();
    EXPECT_FALSE(h.JoinRoom(joiner, "small", "secret"));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].first, ErrorCode::RoomClosed);
}

TEST(Rooms, PasswordIsNeverListedOrStoredAsAProperty) {
    NetHarness h;
    const int watcher = h.AddConnectedClient();
    const int owner = h.AddConnectedClient();
    const int joiner = h.AddConnectedClient();
    h.session(watcher).client().JoinLobby();
    // The property next to the password gives the loops below something to look through in both
    // the room and the lobby entry.
    ASSERT_TRUE(h.CreateRoom(owner, "locked", 8, "pw", Table{{"md", Value(uint8_t{2})}}));
    ASSERT_TRUE(h.StepUntil([&] { return Listed(h, watcher, "locked") != nullptr; }));
    // The lobby does learn that a password is needed, but not which one.
    EXPECT_TRUE(Listed(h, watcher, "locked")->hasPassword);
    ASSERT_TRUE(h.JoinRoom(joiner, "locked", "pw"));
    // Members who know the password are checked as well: even in their copy of the room it must
    // not appear among the properties.
    for (int c : {owner, joiner})
        for (const auto& [key, value] : h.session(c).room().props)
            EXPECT_NE(value, Value("pw")) << key;
    for (const auto& [key, value] : Listed(h, watcher, "locked")->props) EXPECT_NE(value, Value("pw")) << key;
}

TEST(Rooms, JoinRandomMatchesPropsAndSizeAndSkipsPasswordRooms) {
    NetHarness h;
    const int a = h.AddConnectedClient();
    const int b = h.AddConnectedClient();
    const int c = h.AddConnectedClient();
    const int seeker = h.AddConnectedClient();
    const Table teamFight{{"md", Value(uint8_t{1})}};
    // Matches the wanted mode and size and is passed over only for its password. "tf-8" matches
    // the mode but not the size, which leaves "tf-12", the last one created, so taking the first
    // room with the right mode would fail the test.
    ASSERT_TRUE(h.CreateRoom(a, "tf-locked", 12, "pw", teamFight));
    ASSERT_TRUE(h.CreateRoom(b, "tf-8", 8, "", teamFight));
    ASSERT_TRUE(h.CreateRoom(c, "tf-12", 12, "", teamFight));

    std::vector<ErrorCode> failures;
    h.session(seeker).JoinRandomFailed += [&](ErrorCode code, const std::string&) { failures.push_back(code); };

    // No room has "md" set to 2, so the search fails although two rooms have the right size.
    h.session(seeker).client().JoinRandomRoom(Table{{"md", Value(uint8_t{2})}}, 12);
    ASSERT_TRUE(h.StepUntil([&] { return !failures.empty(); }));
    EXPECT_EQ(failures, std::vector{ErrorCode::NoMatchFound});

    h.session(seeker).client().JoinRandomRoom(teamFight, 12);
    ASSERT_TRUE(h.StepUntil([&] { return h.session(seeker).inRoom(); }));
    EXPECT_EQ(h.session(seeker).room().name, "tf-12");
}

TEST(RoomProperties, CompareAndSetChangesOnlyWhenExpectedValuesHold) {
    NetHarness h;
    h.SetUpRoom(3);
    std::vector<std::pair<Table, int32_t>> seenOnC2;
    h.session(2).RoomPropertiesChanged += [&](const Table& changed, int32_t sender) {
        seenOnC2.emplace_back(changed, sender);
    };
    std::vector<ErrorCode> refusedOnC1;
    // Kind is ignored, so a refusal of any operation by client 1 would land here; its winning
    // update below must leave the list empty.
    h.session(1).OperationFailed += [&](net::MsgKind, ErrorCode code, const std::string&) {
        refusedOnC1.push_back(code);
    };

    // Without expected values the change is made unconditionally, even though the key does not
    // exist yet.
    h.session(0).client().SetRoomProperties(Table{{"st", Value(10.5)}});
    ASSERT_TRUE(h.StepUntil([&] { return seenOnC2.size() == 1; }));
    EXPECT_EQ(seenOnC2[0].second, 1);

    // Two clients race to move the round on from 10.5: only the first one wins.
    h.session(1).client().SetRoomProperties(Table{{"st", Value(20.0)}}, Table{{"st", Value(10.5)}});
    // Both requests go out in the same step, and clients run in index order, so client 1's is
    // first. It turns 10.5 into 20.0, after which client 2's expectation of 10.5 no longer holds.
    h.session(2).client().SetRoomProperties(Table{{"st", Value(30.0)}}, Table{{"st", Value(10.5)}});
    h.Step(5);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(h.session(c).room().props.at("st"), Value(20.0)) << c;
    // One event for the first value and one for the winner; the losing update must not be
    // announced.
    ASSERT_EQ(seenOnC2.size(), 2u);
    EXPECT_EQ(seenOnC2[1].second, 2);  // the winner was actor 2 (client 1)

    // A stale expectation is refused to its sender.
    h.session(1).client().SetRoomProperties(Table{{"st", Value(40.0)}}, Table{{"st", Value(10.5)}});
    // Client 1's first update won, so the only refusal it can have collected is for this stale
    // one: the value is 20.0 by now, not 10.5.
    ASSERT_TRUE(h.StepUntil([&] { return !refusedOnC1.empty(); }));
    EXPECT_EQ(refusedOnC1[0], ErrorCode::PropertiesMismatch);

    // A null value removes the key everywhere.
    h.session(0).client().SetRoomProperties(Table{{"st", Value()}});
    // Counts the key instead of comparing its value, because the entry has to be gone and not
    // merely hold null.
    ASSERT_TRUE(h.StepUntil([&] { return !h.session(2).room().props.count("st"); }));
}

TEST(RoomSettings, ChangesReachEveryMember) {
    NetHarness h;
    h.SetUpRoom(2);
    std::vector<int32_t> senders;
    h.session(0).RoomSettingsChanged += [&](int32_t sender) { senders.push_back(sender); };
    // Sent by client 1, actor 2, so a member who did not create the room can change it. The limit
    // goes up from the 16 that SetUpRoom asked for.
    h.session(1).client().SetRoomSettings(uint8_t{20}, false, false);
    ASSERT_TRUE(h.StepUntil([&] { return !senders.empty(); }));
    EXPECT_EQ(senders[0], 2);
    // Only client 0 was waited for; the loop also checks that the sender's own copy of the room
    // was updated.
    for (int c : {0, 1}) {
        EXPECT_EQ(h.session(c).room().maxPlayers, 20);
        EXPECT_FALSE(h.session(c).room().open);
        EXPECT_FALSE(h.session(c).room().visible);
    }
}

TEST(Players, NickChangeAndLeaveReachTheOthers) {
    NetHarness h;
    h.SetUpRoom(3);
    std::vector<std::pair<int32_t, std::string>> nicks;
    h.session(0).NickChanged += [&](int32_t actor, const std::string& nick) { nicks.emplace_back(actor, nick); };
    std::vector<net::PlayerInfo> left;
    h.session(0).PlayerLeft += [&](const net::PlayerInfo& p) { left.push_back(p); };

    h.session(2).client().SetNickName("Sniper");
    ASSERT_TRUE(h.StepUntil([&] { return !nicks.empty(); }));
    // Client 2 joined third, so it is actor 3.
    EXPECT_EQ(nicks[0], std::make_pair(3, std::string("Sniper")));
    EXPECT_EQ(h.session(1).room().FindPlayer(3)->nickName, "Sniper");

    // Leaves after the rename, so the event must carry the new name and not the "c2" it joined
    // with.
    ASSERT_TRUE(h.LeaveRoom(2));
    ASSERT_TRUE(h.StepUntil([&] { return !left.empty(); }));
    EXPECT_EQ(left[0].actor, 3);
    EXPECT_EQ(left[0].nickName, "Sniper");
    EXPECT_EQ(h.session(0).room().playerCount(), 2u);
    // A player who left is no longer found by actor number, and the lookup answers with null.
    EXPECT_EQ(h.session(1).room().FindPlayer(3), nullptr);
}

TEST(RoomEvents, ReachEveryMemberWithTheSenderAndByCode) {
    NetHarness h;
    h.SetUpRoom(3);
    struct Seen {
        uint8_t code;
        net::Array payload;
        int32_t sender;
    };
    // One list per client, so a missing or doubled event shows at the client it happened to.
    std::vector<Seen> seen[3];
    std::vector<int32_t> ofCode7;
    for (int c = 0; c < 3; ++c)
        h.session(c).RoomEventReceived += [&seen, c](uint8_t code, const net::Array& payload, int32_t sender) {
            seen[c].push_back({code, payload, sender});
        };
    // Subscribed for one code only, while the handler above receives them all. The event with code
    // 9 must not show up here.
    h.session(0).RoomEventsOf(7) += [&](const net::Array&, int32_t sender) { ofCode7.push_back(sender); };

    // The payload mixes a negative integer with a string and is compared whole below, so both type
    // and value must survive the trip.
    h.session(1).client().RaiseEvent(7, {Value(int16_t{-2}), Value("flag")});
    h.session(2).client().RaiseEvent(9, {});
    h.Step(3);
    for (int c = 0; c < 3; ++c) {  // the sender hears its own event too
        ASSERT_EQ(seen[c].size(), 2u) << c;
        EXPECT_EQ(seen[c][0].code, 7);
        EXPECT_EQ(seen[c][0].payload, (net::Array{Value(int16_t{-2}), Value("flag")}));
        EXPECT_EQ(seen[c][0].sender, 2);
        // The second event was raised by another client with an empty payload, yet it still has to
        // arrive, and after the first one.
        EXPECT_EQ(seen[c][1].code, 9);
    }
    EXPECT_EQ(ofCode7, std::vector<int32_t>{2});
}

}  // namespace
}  // namespace nettest
