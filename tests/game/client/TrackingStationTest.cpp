/*
 * Places a tracking station in a room with two clients and checks how its screen, its separate
 * camera part and a borrowed render texture depend on each other. The first test follows one
 * station through its life: live near the guest, dark once the guest is far away, destroyed
 * through its camera, then placed anew. Its steps build on one another, since the refused second
 * placement needs the first station still standing and the last one needs the texture given back.
 * Texture holders are counted per client, which lets the second test use up one client's holders
 * and leave the other's free.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Camera.h"
#include "game/cameras/TrackingStationCamera.h"
#include "game/combat/WeaponsPoolManager.h"
#include "game/sandbox/TrackingStation.h"
#include "tests/game/sandbox/SandboxRoom.h"

using namespace game;

namespace {

using TrackingStations = SandboxRoom;

// The picture is drawn only above 30 frames a second: these steps run at 60.
constexpr double kSmooth = 1.0 / 60;

// Counts the holders with an owner in client i's own pool. The pool instance is read inside As so
// that it is that client's and not another's.
int TakenTextures(MatchHarness& h, int i) {
    int taken = 0;
    h.As(i, [&] {
        for (auto& holder : WeaponsPoolManager::instance.get()->RenderTextureHolders)
            if (holder.owner) ++taken;
    });
    return taken;
}

TEST_F(TrackingStations, TheScreenShowsItsCameraWhileSomeoneCouldSeeItAndTheTextureGoesBack) {
    ASSERT_TRUE(PlaceAndWait<TrackingStation>(guest, "TrackingStation"));
    h.Run(1.5, kSmooth);
    // Both clients are checked because each builds its own station, camera part and texture loan
    // for the same placed object.
    for (int i : {owner, guest}) {
        TrackingStation* station = First<TrackingStation>(i);
        TrackingCameraObject* part = First<TrackingCameraObject>(i);
        ASSERT_TRUE(station && part);
        EXPECT_EQ(station->trackingStationCamera.get(), part);
        EXPECT_EQ(part->transform().parent(), nullptr) << "the camera stands apart";
        auto* drawing = part->gameObject().GetComponent<TrackingStationCamera>();
        ASSERT_NE(drawing, nullptr);
        EXPECT_FALSE(station->currentRenderTexture.empty());
        EXPECT_EQ(drawing->renderTexture, station->currentRenderTexture);
        // The station's camera draws into a texture, so it must not become the main camera, or the
        // player's view would jump to it.
        h.As(i, [&] { EXPECT_NE(engine::Camera::main(), drawing->myCam.get()) << "it never takes the view"; });
        EXPECT_EQ(TakenTextures(h, i), 1);
    }
    // The guest placed it in front of itself: the picture is live there.
    TrackingStation* seen = First<TrackingStation>(guest);
    EXPECT_TRUE(seen->live());
    EXPECT_TRUE(First<TrackingCameraObject>(guest)->gameObject().GetComponent<TrackingStationCamera>()->rendering());
    EXPECT_EQ(seen->shownPicture, seen->currentRenderTexture);

    // Far from both parts, nothing is drawn and the screen says so.
    h.As(guest, [&] { OurCharacter()->MoveTo(seen->transform().position() + glm::vec3(0, 0, -60)); });
    // Runs at the smooth rate again, so that the picture stops because of the distance and not
    // because of a low frame rate.
    h.Run(2.5, kSmooth);
    auto* drawing = First<TrackingCameraObject>(guest)->gameObject().GetComponent<TrackingStationCamera>();
    EXPECT_FALSE(drawing->rendering());
    EXPECT_FALSE(seen->live());
    EXPECT_EQ(seen->shownPicture, drawing->notSupportedTexture);

    // Only one station at a time.
    EXPECT_EQ(Place(guest, "TrackingStation"), PlayerInventoryManager::CreateResult::TooManyCameras);

    // Damage to the camera is the station's: both go, on every client, and the texture is free.
    h.As(guest, [&] { First<TrackingCameraObject>(guest)->ApplyDamage(1000, 0); });
    // Destruction has to reach both clients, so all four lists are polled together: a station left
    // without its camera, or the reverse, keeps the wait going until it fails.
    ASSERT_TRUE(h.StepUntil([&] {
        return Seen<TrackingStation>(owner).empty() && Seen<TrackingStation>(guest).empty() &&
               Seen<TrackingCameraObject>(owner).empty() && Seen<TrackingCameraObject>(guest).empty();
    }));
    // A holder still owned here would be lost to later stations, as the pool has a fixed set to
    // lend from.
    for (int i : {owner, guest}) EXPECT_EQ(TakenTextures(h, i), 0);
    // A new one borrows it again.
    ASSERT_TRUE(PlaceAndWait<TrackingStation>(owner, "TrackingStation"));
    h.Run(0.5);
    EXPECT_EQ(TakenTextures(h, owner), 1);
}

// Only the guest's holders are filled, with the pool's own object as a living owner, so none looks
// free. The owner's client keeps its holders, and the same station must work there while the
// guest's copy goes without a texture.
TEST_F(TrackingStations, WithEveryTextureTakenTheScreenStaysAsTheTemplateShowsIt) {
    h.As(guest, [&] {
        for (auto& holder : WeaponsPoolManager::instance.get()->RenderTextureHolders)
            holder.owner = engine::Ref<engine::GameObject>(&WeaponsPoolManager::instance.get()->gameObject());
    });
    ASSERT_TRUE(PlaceAndWait<TrackingStation>(owner, "TrackingStation"));
    h.Run(2);
    TrackingStation* station = First<TrackingStation>(guest);
    EXPECT_TRUE(station->currentRenderTexture.empty());
    // With no texture borrowed, the screen may be blank or show the template's own picture; both
    // count as untouched.
    EXPECT_TRUE(station->shownPicture.empty() || station->shownPicture == "no_signal");
    EXPECT_FALSE(station->live());
    EXPECT_FALSE(First<TrackingStation>(owner)->currentRenderTexture.empty()) << "the owner's client had one free";
}

}  // namespace
