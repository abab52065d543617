/*
 * Checks which players a remote call reaches, which calls are refused, and which are kept for
 * players who join later. Call builds one fixed request on a scene view, so the tests vary only
 * the target and the sender. Each client's inbox then shows who got the call and whether the
 * sender's number, method and arguments came through unchanged.
 */
#include "netcore/ServiceFixture.h"

namespace net::test {
namespace {

// Three players in a room; `a` is the master (actor 1).
class Relay : public ServiceFixture {
protected:
    void SetUp() override { StartRoom("r", {&a, &b, &c}); }
    // targetActor counts only for RpcTarget::Player; the other targets leave it at 0.
    Rpc Call(RpcTarget target, int32_t targetActor = 0) {
        Rpc r;
        r.viewId = 5;  // a scene view: every client has it
        r.method = "SyncTeamScoreR";
        r.target = target;
        r.targetActor = targetActor;
        r.args = {Value(int16_t{3}), Value(int16_t{1})};
        return r;
    }
    TestClient& a = AddClient("a");
    TestClient& b = AddClient("b");
    TestClient& c = AddClient("c");
};

TEST_F(Relay, TargetsDecideWhoGetsTheCall) {
    struct Case {
        const char* name;
        RpcTarget target;
        int32_t targetActor;
        TestClient* sender;
        std::vector<int> receivers;  // actor numbers
    };
    // All and Others reach the same players, as the service does not send All back to its sender.
    // MasterClient and Player do return the call when the sender is the one addressed.
    const std::vector<Case> cases = {
        {"all skips the sender", RpcTarget::All, 0, &b, {1, 3}},
        {"others", RpcTarget::Others, 0, &b, {1, 3}},
        {"master", RpcTarget::MasterClient, 0, &b, {1}},
        {"master to itself", RpcTarget::MasterClient, 0, &a, {1}},
        {"one player", RpcTarget::Player, 3, &b, {3}},
        {"one player, itself", RpcTarget::Player, 2, &b, {2}},
        {"all buffered", RpcTarget::AllBuffered, 0, &c, {1, 2}},
        {"others buffered", RpcTarget::OthersBuffered, 0, &c, {1, 2}},
    };
    for (const Case& k : cases) {
        for (TestClient* x : {&a, &b, &c}) x->Clear();
        k.sender->Send(Call(k.target, k.targetActor));
        Settle();
        std::vector<int> got;
        // Visits the clients in actor order, so receivers must be listed ascending. A call
        // delivered twice would show as a repeated number and fail.
        for (TestClient* x : {&a, &b, &c}) {
            for (const RemoteCall& call : x->All<RemoteCall>()) {
                got.push_back(x->actor());
                EXPECT_EQ(call.sender, k.sender->actor()) << k.name;
                EXPECT_EQ(call.method, "SyncTeamScoreR") << k.name;
                EXPECT_EQ(call.args, (Array{Value(int16_t{3}), Value(int16_t{1})})) << k.name;
            }
        }
        EXPECT_EQ(got, k.receivers) << k.name;
    }
}

TEST_F(Relay, CallsToMissingViewsOrPlayersAreRefused) {
    Rpc noView = Call(RpcTarget::All);
    noView.viewId = 2005;  // nobody spawned it
    b.Send(noView);
    // The view exists here, so only the absent actor 9 can be the cause.
    b.Send(Call(RpcTarget::Player, 9));
    Settle();
    const auto fails = b.All<OperationFailed>();
    ASSERT_EQ(fails.size(), 2u);
    EXPECT_EQ(fails[0].code, ErrorCode::NoSuchView);
    EXPECT_EQ(fails[1].code, ErrorCode::NoSuchPlayer);
    // A refused call must not reach the other players either.
    EXPECT_EQ(a.Count<RemoteCall>() + c.Count<RemoteCall>(), 0u);
}

TEST_F(Relay, BufferedCallsOnSceneViewsReachLateJoinersUntilTheSenderLeaves) {
    b.Send(Call(RpcTarget::AllBuffered));
    Rpc second = Call(RpcTarget::OthersBuffered);
    second.method = "Second";
    c.Send(second);
    a.Send(Call(RpcTarget::All));  // not buffered
    Settle();
    TestClient& late = AddClient("late");
    Join(late, "r");
    auto calls = late.All<RemoteCall>();
    // Both buffered targets are replayed, in the order they were sent; a's plain All call is not.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].sender, 2);
    EXPECT_EQ(calls[1].method, "Second");

    b.Disconnect();
    Settle();
    // A new client is needed, since the replay comes with joining. Only c's call is left now that
    // b has gone.
    TestClient& later = AddClient("later");
    Join(later, "r");
    calls = later.All<RemoteCall>();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "Second");
}

}  // namespace
}  // namespace net::test
