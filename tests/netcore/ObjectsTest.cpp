/*
 * Checks how a room keeps spawned objects and buffered calls: who may spawn and destroy, what a
 * late joiner is sent, and what remains when a player leaves. Clients send Spawn, Rpc and Destroy,
 * the service settles, and the tests read what the others received. Spawns and buffered calls are
 * replayed in one common order, and destroying an object removes the calls on its views. The view
 * ids carry rules too: actor 2 spawns in the 2000s, while low ids such as 5 and 7 are scene views
 * that need no spawn.
 */
#include "netcore/ServiceFixture.h"

namespace net::test {
namespace {

Spawn MakeSpawn(std::vector<int32_t> viewIds, const char* templateName = "Player",
                bool roomObject = false) {
    Spawn s;
    s.templateName = templateName;
    s.viewIds = std::move(viewIds);
    s.position = {1, 2, 3};
    s.rotation = {0, 0.7071f, 0, 0.7071f};
    s.data = {Value(uint8_t{1}), Value(uint8_t{4})};  // team, skin
    s.roomObject = roomObject;
    return s;
}

// AllBuffered both relays the call to those present and keeps it for later joiners, which is what
// the replay tests rely on.
Rpc BufferedCall(int32_t viewId, const char* method) {
    Rpc r;
    r.viewId = viewId;
    r.method = method;
    r.target = RpcTarget::AllBuffered;
    return r;
}

// Two players; `a` is the master (actor 1), `b` actor 2.
class Objects : public ServiceFixture {
protected:
    void SetUp() override { StartRoom("r", {&a, &b}); }
    TestClient& Late(const char* nick) {
        TestClient& c = AddClient(nick);
        Join(c, "r");
        return c;
    }
    // The order a late joiner sees: "spawn:<first id>" and "call:<method>".
    static std::vector<std::string> Replay(const TestClient& c) {
        std::vector<std::string> out;
        // Walks the inbox in arrival order and skips other messages, so the result shows how
        // spawns and calls interleave, not just which ones came.
        for (const ServerMessage& m : c.inbox) {
            // viewIds[0] needs at least one id; the service refuses spawns without any.
            if (auto* s = std::get_if<Spawned>(&m)) out.push_back("spawn:" + std::to_string(s->viewIds[0]));
            if (auto* r = std::get_if<RemoteCall>(&m)) out.push_back("call:" + r->method);
        }
        return out;
    }
    // These references are held while Late adds further clients, so AddClient has to keep earlier
    // clients at a stable address.
    TestClient& a = AddClient("a");
    TestClient& b = AddClient("b");
};

TEST_F(Objects, SpawnReachesOthersStampedWithCreatorAndOwner) {
    b.Send(MakeSpawn({2001, 2002}));
    Settle();
    ASSERT_NE(a.Last<Spawned>(), nullptr);
    const Spawned& s = *a.Last<Spawned>();
    EXPECT_EQ(s.creator, 2);
    EXPECT_EQ(s.owner, 2);
    EXPECT_EQ(s.templateName, "Player");
    EXPECT_EQ(s.viewIds, (std::vector<int32_t>{2001, 2002}));
    EXPECT_EQ(s.position, (Vec3{1, 2, 3}));
    EXPECT_EQ(s.data, (Array{Value(uint8_t{1}), Value(uint8_t{4})}));
    EXPECT_EQ(b.Count<Spawned>(), 0u);  // the creator has its copy already
}

TEST_F(Objects, BadSpawnsAreRefused) {
    // Takes 2001 for the "in use" case below.
    b.Send(MakeSpawn({2001}));
    Settle();
    struct Case {
        const char* name;
        Spawn spawn;
        ErrorCode expected;
    };
    // The last two cases use ids that are free and in b's own range, 2004 and 2005, so only the
    // fault they name can cause the refusal.
    const std::vector<Case> cases = {
        {"another actor's range", MakeSpawn({1001}), ErrorCode::BadRequest},
        {"scene range", MakeSpawn({999}), ErrorCode::BadRequest},
        {"past the range", MakeSpawn({3000}), ErrorCode::BadRequest},
        {"in use", MakeSpawn({2001}), ErrorCode::BadRequest},
        {"twice in one spawn", MakeSpawn({2003, 2003}), ErrorCode::BadRequest},
        {"no ids", MakeSpawn({}), ErrorCode::BadRequest},
        {"no template", MakeSpawn({2004}, ""), ErrorCode::BadRequest},
        {"room object by non-master", MakeSpawn({2005}, "Box", true), ErrorCode::NotAllowed},
    };
    for (const Case& k : cases) {
        // Without this, Last could find the failure of the case before.
        b.Clear();
        a.Clear();
        b.Send(k.spawn);
        Settle();
        ASSERT_NE(b.Last<OperationFailed>(), nullptr) << k.name;
        EXPECT_EQ(b.Last<OperationFailed>()->code, k.expected) << k.name;
        EXPECT_EQ(a.Count<Spawned>(), 0u) << k.name;
    }
}

TEST_F(Objects, LateJoinerGetsSpawnsAndBufferedCallsInOrderUntilDestroyed) {
    a.Send(MakeSpawn({1001}));
    a.Send(BufferedCall(1001, "SetTeam"));
    b.Send(MakeSpawn({2001}));
    a.Send(BufferedCall(2001, "Hit"));  // anyone may call on another's view
    b.Send(BufferedCall(2001, "Wave"));
    // View 7 was not spawned by anyone; as a scene view it can take calls all the same.
    b.Send(BufferedCall(7, "Scene"));
    Settle();
    TestClient& c = Late("c");
    // The requests of a and b alternate within one Settle, so this order also relies on the
    // service handling them in the order they were sent.
    EXPECT_EQ(Replay(c), (std::vector<std::string>{"spawn:1001", "call:SetTeam", "spawn:2001",
                                                   "call:Hit", "call:Wave", "call:Scene"}));

    // Takes both calls on 2001 with it, "Hit" from a as well as "Wave" from b: they go by view,
    // not by sender.
    b.Send(Destroy{2001});
    Settle();
    ASSERT_NE(a.Last<Destroyed>(), nullptr);
    EXPECT_EQ(a.Last<Destroyed>()->viewId, 2001);
    EXPECT_EQ(a.Last<Destroyed>()->sender, 2);
    // The sender of a Destroy gets no message back about it.
    EXPECT_EQ(b.Count<Destroyed>(), 0u);
    TestClient& d = Late("d");
    EXPECT_EQ(Replay(d), (std::vector<std::string>{"spawn:1001", "call:SetTeam", "call:Scene"}));
}

TEST_F(Objects, OnlyTheOwnerOrMasterForRoomObjectsDestroys) {
    b.Send(MakeSpawn({2001}));
    a.Send(MakeSpawn({1001}, "Crate", true));
    Settle();
    a.Send(Destroy{2001});  // the master, but not a room object
    b.Send(Destroy{1001});  // a room object, but b is not the master
    // No object has this id, so the answer is NoSuchView rather than NotAllowed.
    b.Send(Destroy{1500});
    Settle();
    ASSERT_NE(a.Last<OperationFailed>(), nullptr);
    EXPECT_EQ(a.Last<OperationFailed>()->code, ErrorCode::NotAllowed);
    // Failures come back in request order: first the crate, then the unknown view.
    const auto fails = b.All<OperationFailed>();
    ASSERT_EQ(fails.size(), 2u);
    EXPECT_EQ(fails[0].code, ErrorCode::NotAllowed);
    EXPECT_EQ(fails[1].code, ErrorCode::NoSuchView);
    // Refused requests must not reach the others as Destroyed messages.
    EXPECT_EQ(a.Count<Destroyed>() + b.Count<Destroyed>(), 0u);
    a.Send(Destroy{1001});
    Settle();
    EXPECT_EQ(b.Last<Destroyed>()->viewId, 1001);
}

TEST_F(Objects, LeavingPlayersObjectsGoButRoomObjectsPassToTheNewMaster) {
    TestClient& c = Late("c");  // actor 3
    a.Send(MakeSpawn({1001}));
    a.Send(MakeSpawn({1002}, "Crate", true));
    a.Send(BufferedCall(1002, "Open"));
    a.Send(BufferedCall(5, "SceneCall"));
    b.Send(MakeSpawn({2001}));
    Settle();
    b.Clear();
    c.Clear();

    a.Disconnect();
    Settle();
    for (TestClient* x : {&b, &c}) {
        // Exactly one: the leaver's own object 1001. The crate 1002 must not be among them.
        const auto gone = x->All<Destroyed>();
        ASSERT_EQ(gone.size(), 1u);
        EXPECT_EQ(gone[0].viewId, 1001);
        // The message names the leaver as sender although it is already gone.
        EXPECT_EQ(gone[0].sender, 1);
        EXPECT_EQ(x->Last<MasterChanged>()->masterActor, 2);
    }
    // The room object stays owned by the room, so the new master now controls it.
    b.Send(Destroy{1002});
    Settle();
    EXPECT_EQ(c.Last<Destroyed>()->viewId, 1002);

    TestClient& d = Late("d");
    // Destroying 1002 leaves no view for "Open", and "SceneCall" went with its sender a, so only
    // b's object is left to replay.
    EXPECT_EQ(Replay(d), (std::vector<std::string>{"spawn:2001"}));
}

TEST_F(Objects, WithoutCleanUpObjectsAndCallsStay) {
    // x makes a room of its own. Actor numbers count per room, so x is actor 1 there and may spawn
    // 1001.
    TestClient& x = AddClient("x");
    CreateRoom r = RoomRequest("keep");
    r.cleanupOnLeave = false;
    Create(x, r);
    // y keeps the room alive when x leaves; an empty room would be closed along with its objects.
    TestClient& y = AddClient("y");
    Join(y, "keep");
    x.Send(MakeSpawn({1001}));
    x.Send(BufferedCall(1001, "Paint"));
    Settle();
    x.Disconnect();
    Settle();
    EXPECT_EQ(y.Count<Destroyed>(), 0u);
    TestClient& z = AddClient("z");
    Join(z, "keep");
    EXPECT_EQ(Replay(z), (std::vector<std::string>{"spawn:1001", "call:Paint"}));
    // Its creator is gone, so the room holds it now.
    EXPECT_EQ(z.Last<Spawned>()->owner, 0);
}

}  // namespace
}  // namespace net::test
