/*
 * Follows the optimisers from a block's "optimize" object in the map file to their effect in a
 * loaded scene. The first test only parses; the second loads real maps on a device made weak and
 * inspects the components found in the world.
 */
#include "tests/game/match/MapSceneFixture.h"

#include "engine/core/World.h"
#include "engine/scene/MeshRenderer.h"
#include "game/match/MapLayout.h"
#include "game/util/ContentOptimizer.h"
#include "game/util/Device.h"
#include "game/util/HideOnLowDevice.h"

namespace {

TEST(MapOptimizers, AMapFilePutsTheOptimisersOnItsBlocks) {
    MapLayout layout;
    std::string error;
    ASSERT_TRUE(ParseMapLayout(R"({"map": "Lava", "ground": {"shape": "box", "pos": [0, 0, 0], "size": [9, 1, 9]},
        "blocks": [{"shape": "box", "pos": [0, 1, 0], "size": [1, 1, 1],
                    "optimize": {"ContentOptimizer": {"DestroyIfWeakDevice": true}, "DisableOnWeak": true,
                                 "HideOnLowDevice": "Standard"}}]})",
                               layout, error))
        << error;
    const MapBlockOptimizers& o = layout.blocks[0].optimize;
    // The flag for strong devices isn't in the text, so it must stay false.
    EXPECT_TRUE(o.contentOptimizer && o.destroyIfWeakDevice && !o.destroyIfStrongDevice);
    EXPECT_TRUE(o.disableOnWeak && o.hideOnLowDevice);
    EXPECT_EQ(o.lowDeviceTopBorder, DevicePower::Standard);
    EXPECT_FALSE(layout.ground.optimize.contentOptimizer) << "absent: none";
}

struct MapOptimizersInScene : MapSceneFixture {};

TEST_F(MapOptimizersInScene, OnAWeakDeviceTreeCrownsCastNoShadowsAndDecalsGo) {
    // Set before the map loads, so its objects meet a weak device from their first frame.
    Device::SetSystemMemorySize(1000);  // weak
    Load("Farm");
    app.Frame(1.0 / 60);
    size_t crowns = 0, shadowless = 0;
    for (ContentOptimizer* c : app.world().FindObjectsOfType<ContentOptimizer>()) {
        ++crowns;
        // A crown with no renderer, or with either shadow flag still on, isn't counted and so
        // breaks the equality below.
        if (auto* r = c->GetComponent<engine::MeshRenderer>(); r && !r->castShadows && !r->receiveShadows) ++shadowless;
    }
    EXPECT_GT(crowns, 0u) << "the map file marks its tree crowns";
    EXPECT_EQ(shadowless, crowns);
    Load("RaceTrack1");
    app.Frame(1.0 / 60);
    size_t decals = 0;
    for (HideOnLowDevice* h : app.world().FindObjectsOfType<HideOnLowDevice>()) {
        ++decals;
        EXPECT_FALSE(h->gameObject().activeSelf()) << "hidden on a weak device";
    }
    // Guards against an empty loop passing. It also relies on the search returning components of
    // inactive objects, since the decals found are hidden.
    EXPECT_GT(decals, 0u) << "the start line";
}

}  // namespace
