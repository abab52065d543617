// Remote calls by method name: targets, local execution of All, buffered replay, who may
// call, and argument types.
#include <gtest/gtest.h>

#include "NetHarness.h"
#include "engine/core/DebugLog.h"
#include "Probe.h"

namespace nettest {
namespace {

using net::RpcRecipient;
using net::RpcTarget;

// Three players in a room; client 0 (actor 1, the master) owns a Probe everyone sees.
class RemoteCall : public ::testing::Test {
protected:
    void SetUp() override {
        h.SetUpRoom(3);
        // The id comes from the spawned view itself, so the tests do not depend on how ids are
        // numbered.
        h.As(0, [&] { viewId = net::NetSession::Get()->Instantiate("Probe", {}, {1, 0, 0, 0})
                                   ->GetComponent<net::NetworkView>()->viewId(); });
        ASSERT_TRUE(h.StepUntil([&] { return probe(1) && probe(2); }));
    }
    // Null until the spawn has reached that client. view() dereferences the result, so it may be
    // used only once the object is there.
    Probe* probe(int client) { return h.Find<Probe>(client, viewId); }
    net::NetworkView& view(int client) { return *probe(client)->view; }

    NetHarness h;
    int32_t viewId = 0;
};

TEST_F(RemoteCall, AllRunsOnTheSenderAtOnceAndOnEveryOtherClientOnce) {
    view(1).Rpc("AddR", RpcTarget::All, 7);
    // Inside the call itself, before any frame.
    ASSERT_EQ(probe(1)->adds.size(), 1u);
    // The recorded sender is the actor number: client 1 is actor 2.
    EXPECT_EQ(probe(1)->adds[0], (Probe::Call{2, 7}));
    // After these frames the sender must still hold one entry, which shows that its own call does
    // not come back to it from the server.
    h.Step(5);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(probe(c)->adds, (std::vector<Probe::Call>{{2, 7}})) << c;
}

TEST_F(RemoteCall, EachTargetReachesExactlyItsClients) {
    struct Case {
        const char* name;
        int sender;
        RpcRecipient to;
        std::vector<size_t> expectedCounts;  // per client
    };
    // Counts are listed by client index while Player() takes an actor number: Player(2) is client
    // 1, hence {0, 1, 0}. The master and a player addressing themselves also get their call
    // exactly once.
    const Case cases[] = {
        {"All", 2, RpcTarget::All, {1, 1, 1}},
        {"Others", 2, RpcTarget::Others, {1, 1, 0}},
        {"MasterClient from another", 2, RpcTarget::MasterClient, {1, 0, 0}},
        {"MasterClient from the master", 0, RpcTarget::MasterClient, {1, 0, 0}},
        {"Player 2", 2, RpcRecipient::Player(2), {0, 1, 0}},
        {"Player self", 1, RpcRecipient::Player(2), {0, 1, 0}},
        {"AllBuffered", 1, RpcTarget::AllBuffered, {1, 1, 1}},
        {"OthersBuffered", 1, RpcTarget::OthersBuffered, {1, 0, 1}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) probe(i)->adds.clear();
        view(c.sender).Rpc("AddR", c.to, 1);
        // A fixed number of frames instead of StepUntil, because a count of 0 means something only
        // after a stray call had time to arrive.
        h.Step(5);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(probe(i)->adds.size(), c.expectedCounts[i]) << c.name << ", client " << i;
    }
}

// Four calls are made and three are kept. The joiner was not the sender of the OthersBuffered
// call, so it receives that one as well, and each replayed call still names its first sender: {2,
// 2} is actor 2 with value 2.
TEST_F(RemoteCall, BufferedCallsReachALateJoinerInOrderAfterTheSpawn) {
    view(0).Rpc("AddR", RpcTarget::AllBuffered, 1);
    view(1).Rpc("AddR", RpcTarget::OthersBuffered, 2);
    view(0).Rpc("AddR", RpcTarget::All, 99);  // not kept
    view(2).Rpc("AddR", RpcTarget::AllBuffered, 3);
    h.Step(5);

    const int late = h.AddConnectedClient();
    ASSERT_TRUE(h.JoinRoom(late, "room"));
    ASSERT_TRUE(h.StepUntil([&] { return probe(late) != nullptr; }));
    // The object can be there before its buffered calls have run, so a few more frames pass before
    // the list is compared.
    h.Step(2);
    EXPECT_EQ(probe(late)->adds, (std::vector<Probe::Call>{{1, 1}, {2, 2}, {3, 3}}));
}

TEST_F(RemoteCall, DisallowedSenderIsDroppedWithADebugLine) {
    // With All the sender runs the call locally too, so the loop below expects client 1 to refuse
    // its own call and log it like the others.
    view(1).Rpc("SyncTeamScoreR", RpcTarget::All, int16_t{5}, int16_t{6});  // actor 2 is not master
    // Others leaves out client 2 itself. The check is on client 0, which owns the view and must
    // still refuse a call from someone else.
    view(2).Rpc("OwnerOnlyR", RpcTarget::Others, 1);                       // actor 3 does not own it
    h.Step(5);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(probe(c)->teamScores, std::make_pair(int16_t{0}, int16_t{0})) << c;
        EXPECT_TRUE(h.app(c).log().Contains("\"SyncTeamScoreR\" on view " + std::to_string(viewId)))
            << c;
        EXPECT_TRUE(h.app(c).log().Contains("not the master client")) << c;
    }
    EXPECT_TRUE(probe(0)->ownerOnly.empty());
    EXPECT_TRUE(h.app(0).log().Contains("not the owner"));

    // The rightful senders get through.
    view(0).Rpc("SyncTeamScoreR", RpcTarget::All, int16_t{5}, int16_t{6});
    // Actor 1 is both master and owner here, so the same client may send both calls, and every
    // client records {1, 4}.
    view(0).Rpc("OwnerOnlyR", RpcTarget::All, 4);
    h.Step(5);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(probe(c)->teamScores, std::make_pair(int16_t{5}, int16_t{6})) << c;
        EXPECT_EQ(probe(c)->ownerOnly, (std::vector<Probe::Call>{{1, 4}})) << c;
    }
}

TEST_F(RemoteCall, MismatchedArgumentsAndUnknownMethodsAreDropped) {
    struct Case {
        const char* name;
        net::Array args;
        const char* method;
        const char* logged;
    };
    // Types must match exactly: the int32_t 5 would fit an int16_t and is still refused. In the
    // "too many" case both values have the right type, so only the count can be at fault.
    const Case cases[] = {
        {"wider integer", net::MakeRpcArgs(int32_t{5}, int16_t{6}), "SyncTeamScoreR", "argument 1 is i32"},
        {"too few", net::MakeRpcArgs(int16_t{5}), "SyncTeamScoreR", "expected 2 arguments, got 1"},
        {"too many", net::MakeRpcArgs(1, 2), "AddR", "expected 1 argument, got 2"},
        {"unknown", net::MakeRpcArgs(1), "NoSuchR", "no such method"},
    };
    for (const Case& c : cases) {
        // Sent by client 0, the master, so SyncTeamScoreR passes the sender check and the
        // arguments alone cause the drop.
        view(0).RpcWithArgs(c.method, RpcTarget::All, c.args);
        h.Step(3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(h.app(i).log().Contains(c.logged)) << c.name << ", client " << i;
            EXPECT_TRUE(h.app(i).log().Contains(std::string("\"") + c.method + "\"")) << c.name;
        }
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(probe(i)->adds.empty());
        EXPECT_EQ(probe(i)->teamScores, std::make_pair(int16_t{0}, int16_t{0}));
    }
}

// The values are chosen to show damage: -300 needs both bytes and its sign, 1.5 and 2.25 are exact
// in binary and so print the same everywhere, and the text holds a non-ASCII letter. The
// quaternion has one negative part, so swapped components would show; it is built and printed with
// w first.
TEST_F(RemoteCall, EveryArgumentTypeArrivesAsSent) {
    view(2).Rpc("EchoR", RpcTarget::All, uint8_t{200}, int16_t{-300}, 1.5f, 2.25, true,
                std::string("héllo"), glm::vec3(1, 2, 3), glm::quat(0.5f, 0.5f, -0.5f, 0.5f),
                std::vector<uint8_t>{1, 2, 3, 4}, std::vector<int16_t>{-1, 0, 1});
    h.Step(5);
    // Client 2 ran the call locally and the others got it over the network; all three must print
    // the same line.
    for (int c = 0; c < 3; ++c) {
        ASSERT_EQ(probe(c)->echoed.size(), 1u) << c;
        EXPECT_EQ(probe(c)->echoed[0], "200 -300 1.5 2.25 true héllo 1,2,3 0.5,0.5,-0.5,0.5 4 -1|0|1");
    }
}

TEST_F(RemoteCall, CallForAViewNobodyHasIsDropped) {
    // Goes through the client session directly, because there is no view object with this id to
    // call Rpc on.
    h.session(1).client().SendRpc(1999, "AddR", RpcTarget::All, 0, net::MakeRpcArgs(1));
    std::vector<net::ErrorCode> refused;
    // Subscribing after the call is early enough, since the refusal can arrive only once the
    // harness steps.
    h.session(1).OperationFailed += [&](net::MsgKind, net::ErrorCode code, const std::string&) {
        refused.push_back(code);
    };
    h.Step(5);
    EXPECT_EQ(refused, std::vector{net::ErrorCode::NoSuchView});
}

}  // namespace
}  // namespace nettest
