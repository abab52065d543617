// Networked spawn and destroy: what every client sees, late joiners, players leaving, the
// master leaving, the spawn filter and spawns that arrive during a scene load.
#include <gtest/gtest.h>

#include "NetHarness.h"
#include "Probe.h"
#include "engine/core/DebugLog.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace nettest {
namespace {

using net::Array;
using net::Value;

// Runs Instantiate as the given client, since NetSession::Get() takes no client and As settles
// whose session it finds. The view returned is the one on the object's root and belongs to that
// client's world alone; look up the other clients' copies with FindView. Null means Instantiate
// gave no object, which the test for room objects made by a non-master relies on.
net::NetworkView* Spawn(NetHarness& h, int client, const std::string& templateName,
                        const Array& data = {}, bool roomObject = false) {
    net::NetworkView* view = nullptr;
    h.As(client, [&] {
        engine::GameObject* object =
            net::NetSession::Get()->Instantiate(templateName, {1, 2, 3}, {1, 0, 0, 0}, data, roomObject);
        if (object) view = object->GetComponent<net::NetworkView>();
    });
    return view;
}

// Tests predict the ids they pass here: client c is actor c + 1 and its views count up from (c +
// 1) x 1000 + 1, so client 0 starts at 1001 and client 2 at 3001. A late joiner counts as soon as
// it is in clientCount().
bool SeenByAll(NetHarness& h, int32_t viewId) {
    for (int c = 0; c < h.clientCount(); ++c)
        if (!h.session(c).FindView(viewId)) return false;
    return true;
}

// Not the opposite of SeenByAll: while one of three clients still holds the view, both are false.
// Waiting for !SeenByAll would stop at the first client to lose it.
bool GoneEverywhere(NetHarness& h, int32_t viewId) {
    for (int c = 0; c < h.clientCount(); ++c)
        if (h.session(c).FindView(viewId)) return false;
    return true;
}

TEST(Spawn, EveryClientSeesTheSameViewOwnerAndData) {
    NetHarness h;
    h.SetUpRoom(3);
    const Array data{Value(uint8_t{4}), Value("red")};
    net::NetworkView* mine = Spawn(h, 1, "Probe", data);
    ASSERT_NE(mine, nullptr);
    // Made here at once, from this client's range, and awake with its identity already set.
    EXPECT_EQ(mine->viewId(), 2001);
    EXPECT_EQ(mine->GetComponent<Probe>()->awakeViewId, 2001);
    EXPECT_EQ(mine->GetComponent<Probe>()->awakeOwner, 2);
    EXPECT_TRUE(mine->isMine());

    // Only the spawner has its copy at once. The loop below uses FindView's result unchecked, so
    // the spawn must have reached everyone first.
    ASSERT_TRUE(h.StepUntil([&] { return SeenByAll(h, 2001); }));
    for (int c = 0; c < 3; ++c) {
        net::NetworkView* v = h.session(c).FindView(2001);
        EXPECT_EQ(v->ownerActor(), 2) << c;
        EXPECT_EQ(v->creatorActor(), 2) << c;
        EXPECT_EQ(v->templateName(), "Probe") << c;
        EXPECT_EQ(v->instantiationData(), data) << c;
        EXPECT_EQ(v->isMine(), c == 1) << c;
        // Compares the id recorded in Awake, so a remote copy woken before it got its id fails
        // here even though viewId() is right by now.
        EXPECT_EQ(v->GetComponent<Probe>()->awakeViewId, 2001) << c;
        EXPECT_EQ(v->transform().position(), glm::vec3(1, 2, 3)) << c;
    }
}

// One Vehicle takes two ids from its spawner, the root first: 1001, then 1002 for the Turret. If a
// receiver paired them the other way round, calls would land on the wrong part.
TEST(Spawn, ObjectWithSeveralViewsKeepsTheirOrder) {
    NetHarness h;
    h.SetUpRoom(2);
    net::NetworkView* root = Spawn(h, 0, "Vehicle");
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(h.StepUntil([&] { return SeenByAll(h, 1001) && SeenByAll(h, 1002); }));
    EXPECT_EQ(h.session(1).FindView(1002)->gameObject().name(), "Turret");
    // Both pointers come from client 1's world; each client has its own objects, so comparing
    // across sessions would never match.
    EXPECT_EQ(h.session(1).FindView(1002)->spawnRoot(), &h.session(1).FindView(1001)->gameObject());
}

TEST(Spawn, LateJoinerGetsEveryObjectWithItsCurrentOwner) {
    NetHarness h;
    h.SetUpRoom(2);
    Spawn(h, 0, "Probe", {Value(int32_t{1})});
    Spawn(h, 1, "Probe", {Value(int32_t{2})});
    // A room object also takes its id from the master's range, so it follows the first Probe's
    // 1001 as 1002.
    Spawn(h, 0, "Probe", {}, /*roomObject=*/true);
    h.Step(3);
    // Client 1 gives its object to actor 1, which is client 0. The spawn itself named actor 2, so
    // a late joiner that only replayed it would show the wrong owner.
    h.session(1).FindView(2001)->TransferOwnership(1);
    h.Step(3);

    const int late = h.AddConnectedClient();
    ASSERT_TRUE(h.JoinRoom(late, "room"));
    ASSERT_TRUE(h.StepUntil([&] { return SeenByAll(h, 1001) && SeenByAll(h, 2001) && SeenByAll(h, 1002); }));
    EXPECT_EQ(h.session(late).FindView(1001)->instantiationData(), (Array{Value(int32_t{1})}));
    EXPECT_EQ(h.session(late).FindView(2001)->ownerActor(), 1);
    // Owner 0 stands for the room, as actor numbers start at 1.
    EXPECT_EQ(h.session(late).FindView(1002)->ownerActor(), 0);
    EXPECT_TRUE(h.session(late).FindView(1002)->isRoomObject());
}

TEST(Destroy, OwnerDestroysEverywhereOthersAreRefused) {
    NetHarness h;
    h.SetUpRoom(3);
    Spawn(h, 1, "Probe");
    ASSERT_TRUE(h.StepUntil([&] { return SeenByAll(h, 2001); }));

    h.session(2).Destroy(&h.session(2).FindView(2001)->gameObject());
    // A refusal leaves no event to wait for, so a fixed number of frames gives a destroy sent by
    // mistake time to spread before the check.
    h.Step(5);
    EXPECT_TRUE(SeenByAll(h, 2001));
    EXPECT_TRUE(h.app(2).log().Contains("Destroy of view 2001 refused"));

    h.session(1).Destroy(&h.session(1).FindView(2001)->gameObject());
    EXPECT_EQ(h.session(1).FindView(2001), nullptr);  // gone from the registry at once
    ASSERT_TRUE(h.StepUntil([&] { return GoneEverywhere(h, 2001); }));
    // An empty registry does not prove the object is gone, so this asks the world itself.
    EXPECT_EQ(h.app(0).world().FindObjectsOfType<Probe>().size(), 0u);
}

TEST(Destroy, LeavingPlayersObjectsVanishForTheOthers) {
    NetHarness h;
    h.SetUpRoom(3);
    Spawn(h, 2, "Probe");
    Spawn(h, 2, "Vehicle");
    // The Probe takes 3001 and the Vehicle 3002 and 3003, so seeing 3003 means the last part of
    // the Vehicle has arrived too.
    ASSERT_TRUE(h.StepUntil([&] { return SeenByAll(h, 3001) && SeenByAll(h, 3003); }));

    ASSERT_TRUE(h.LeaveRoom(2));
    EXPECT_TRUE(h.session(2).views().empty());  // the leaver drops the room's objects too
    ASSERT_TRUE(h.StepUntil([&] { return GoneEverywhere(h, 3001) && GoneEverywhere(h, 3002); }));
    h.Step();  // destruction completes at the end of the frame
    EXPECT_EQ(h.app(0).world().FindObjectsOfType<Probe>().size(), 0u);
}

TEST(Destroy, ObjectDestroyedLocallyIsUnregistered) {
    NetHarness h;
    h.SetUpRoom(2);
    Spawn(h, 0, "Probe");
    ASSERT_TRUE(h.StepUntil([&] { return SeenByAll(h, 1001); }));
    // Goes through the world and not the session, so no ownership check applies and only client 1
    // loses its copy. Client 0 keeps its own and can still call it. The frame that follows lets
    // the destruction complete and the view unregister.
    h.app(1).world().Destroy(&h.session(1).FindView(1001)->gameObject());
    h.Step();
    EXPECT_EQ(h.session(1).FindView(1001), nullptr);
    // Calls for it now find nothing instead of a freed object.
    h.session(0).FindView(1001)->Rpc("AddR", net::RpcTarget::Others, 1);
    h.Step(3);
    EXPECT_TRUE(h.app(1).log().Contains("no such view"));
}

TEST(MasterLeaves, RoomObjectsStayAndPassToTheNewMaster) {
    NetHarness h;
    h.SetUpRoom(3);
    // Both objects get ids from actor 1's range, 1001 for the room object and 1002 for the
    // master's own. Which one survives therefore depends on the owner, not on the id.
    Spawn(h, 0, "Probe", {}, /*roomObject=*/true);
    Spawn(h, 0, "Probe");  // the master's own
    ASSERT_TRUE(h.StepUntil([&] { return SeenByAll(h, 1001) && SeenByAll(h, 1002); }));
    EXPECT_FALSE(h.session(1).FindView(1001)->isMine());

    // Keeps each switch it hears of, so the comparison with {2} also fails if the event is raised
    // twice. 2 is the actor number of client 1.
    std::vector<int32_t> switched;
    h.session(1).MasterSwitched += [&](int32_t master) { switched.push_back(master); };
    h.DropClient(0);
    ASSERT_TRUE(h.StepUntil([&] { return !switched.empty(); }));
    h.StepUntil([&] { return !h.session(1).FindView(1002); });

    EXPECT_EQ(switched, std::vector<int32_t>{2});
    EXPECT_TRUE(h.session(1).isMasterClient());
    net::NetworkView* roomObject = h.session(1).FindView(1001);
    ASSERT_NE(roomObject, nullptr);
    EXPECT_TRUE(roomObject->isMine());
    EXPECT_FALSE(h.session(2).FindView(1001)->isMine());
    EXPECT_EQ(h.session(2).FindView(1002), nullptr);  // the old master's own object went with it

    // The new master's calls to it now pass the master check on everyone.
    roomObject->Rpc("SyncTeamScoreR", net::RpcTarget::All, int16_t{3}, int16_t{1});
    h.Step(3);
    EXPECT_EQ(h.Find<Probe>(2, 1001)->teamScores, std::make_pair(int16_t{3}, int16_t{1}));
}

TEST(Spawn, OnlyTheMasterMakesRoomObjects) {
    NetHarness h;
    h.SetUpRoom(2);
    // The refusal is local: null comes back and the line is logged without a single Step.
    EXPECT_EQ(Spawn(h, 1, "Probe", {}, true), nullptr);
    EXPECT_TRUE(h.app(1).log().Contains("only the master client spawns room objects"));
}

TEST(Spawn, FilteredOrUnknownTemplatesAreDroppedWithALine) {
    NetHarness h;
    // Built by hand instead of with SetUpRoom because only the second client gets a filter. The
    // filter acts on the receiving side, so client 0 still spawns "Forbidden" as its view 1001.
    h.AddConnectedClient();
    h.AddConnectedClient([](net::NetSessionConfig& config) {
        config.spawnFilter = [](const std::string& name) { return name != "Forbidden"; };
    });
    h.CreateRoom(0, "room");
    h.JoinRoom(1, "room");
    Spawn(h, 0, "Forbidden");
    h.Step(3);
    // A name this client has no template for.
    net::Spawn unknown;
    unknown.templateName = "NoSuchThing";
    unknown.viewIds = {1500};
    h.session(0).client().SendSpawn(unknown);
    h.Step(3);

    EXPECT_EQ(h.session(1).FindView(1001), nullptr);
    EXPECT_TRUE(h.app(1).log().Contains("spawn of 'Forbidden' (view 1001) from actor 1 dropped: refused"));
    EXPECT_EQ(h.session(1).FindView(1500), nullptr);
    EXPECT_TRUE(h.app(1).log().Contains("spawn of 'NoSuchThing' (view 1500) from actor 1 dropped: no such template"));
    // A dropped spawn costs the receiver that object only, not its connection.
    EXPECT_TRUE(h.session(1).client().connected());
}

TEST(Spawn, ObjectsOfARoomJustJoinedWaitForItsSceneLoad) {
    NetHarness h;
    h.SetUpRoom(1);
    Spawn(h, 0, "Probe");
    h.session(0).FindView(1001)->Rpc("AddR", net::RpcTarget::AllBuffered, 5);
    h.Step(2);

    const int joiner = h.AddConnectedClient();
    // As the game does: joining a room loads its map, which clears the menu's objects.
    h.session(joiner).JoinedRoom += [&] { h.app(joiner).scenes().LoadScene("Map"); };
    ASSERT_TRUE(h.JoinRoom(joiner, "room"));
    ASSERT_TRUE(h.StepUntil([&] { return h.Find<Probe>(joiner, 1001) != nullptr; }));
    // Finding the object once is not enough: had it been made before the load, the scene change
    // could still clear it. It is looked up again after two more frames.
    h.Step(2);
    EXPECT_EQ(h.app(joiner).scenes().activeScene(), "Map");
    ASSERT_NE(h.Find<Probe>(joiner, 1001), nullptr);
    // One entry, from actor 1 with argument 5: the buffered call survived the load and ran exactly
    // once.
    EXPECT_EQ(h.Find<Probe>(joiner, 1001)->adds, (std::vector<Probe::Call>{{1, 5}}));
}

TEST(SceneView, CallsAndOwnershipWorkWithoutASpawnAndReachALateJoiner) {
    NetHarness h;
    h.SetUpRoom(2);
    // Nobody spawns this view. Each client gets it by loading the map, under the same id.
    for (int c : {0, 1}) h.app(c).scenes().LoadScene("Map");
    ASSERT_NE(h.Find<Probe>(1, kSceneViewId), nullptr);
    EXPECT_TRUE(h.session(0).FindView(kSceneViewId)->isMine());  // the room's, so the master's

    h.session(1).FindView(kSceneViewId)->Rpc("AddR", net::RpcTarget::All, 3);
    // Sent after the call, so once client 0 sees the new owner the test expects the call to have
    // run there too.
    h.session(1).FindView(kSceneViewId)->RequestOwnership();
    ASSERT_TRUE(h.StepUntil([&] { return h.session(0).FindView(kSceneViewId)->ownerActor() == 2; }));
    EXPECT_EQ(h.Find<Probe>(0, kSceneViewId)->adds, (std::vector<Probe::Call>{{2, 3}}));
    EXPECT_TRUE(h.session(1).FindView(kSceneViewId)->isMine());

    const int late = h.AddConnectedClient();
    h.session(late).JoinedRoom += [&] { h.app(late).scenes().LoadScene("Map"); };
    ASSERT_TRUE(h.JoinRoom(late, "room"));
    ASSERT_TRUE(h.StepUntil([&] {
        // Null until the late client has loaded the map, hence the guard. No spawn carries owner 2
        // to it, so the room has to supply the change.
        net::NetworkView* v = h.session(late).FindView(kSceneViewId);
        return v && v->ownerActor() == 2;
    }));
}

}  // namespace
}  // namespace nettest
