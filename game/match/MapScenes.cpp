/*
 * Registers a scene builder for each map and, when a scene is built, turns the map's layout into
 * world objects. The layout comes from the App's cache, from the map file or, if that fails, from
 * a flat fallback. Blocks and points are hung under one "Map" object, and ArenaScript then gets
 * its references by looking up their names there, so the tree has to be complete before Configure
 * runs. The scene hook comes last. The cache and the hook are kept per App.
 */
#include "game/match/MapScenes.h"

#include <array>
#include <cmath>
#include <memory>

#include "engine/core/App.h"
#include "engine/core/AppLocal.h"
#include "engine/core/DebugLog.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/util/ContentPath.h"
#include "game/match/ArenaScript.h"
#include "game/match/MapLayout.h"
#include "game/util/ContentOptimizer.h"
#include "game/util/DisableOnWeak.h"
#include "game/util/HideOnLowDevice.h"

namespace game {

namespace {

using engine::App;
using engine::GameObject;

engine::AppLocal<std::function<void(App&, MapID)>> gMapSceneHook;

// Map files never change while the game runs: each App reads each one once.
engine::AppLocal<std::array<std::shared_ptr<const MapLayout>, kMapCount>> gLayouts;

// Returns null with the reason in error, either from loading or from a file that names another
// map.
std::shared_ptr<const MapLayout> ReadLayout(const std::string& scene, std::string& error) {
    auto layout = std::make_shared<MapLayout>();
    if (!LoadMapLayout(engine::ContentPath("maps/" + scene + ".json"), *layout, error))
        return nullptr;
    // Catches a file saved under the wrong name: a House.json whose "map" says "Farm" is refused,
    // and House is played on the fallback.
    if (layout->map != scene) {
        error = "the file describes map '" + layout->map + "'";
        return nullptr;
    }
    return layout;
}

// A flat square with one point in every container the arena knows, in a ring round the
// middle, so every game type finds somewhere to spawn.
std::shared_ptr<const MapLayout> FallbackLayout(const std::string& scene) {
    auto layout = std::make_shared<MapLayout>();
    layout->map = scene;
    MapBlock& ground = layout->ground;
    ground.name = "Ground";
    // The block is 1 high and its position is its centre, so -0.5 puts the floor at y = 0. It
    // reaches from -50 to 50 in x and z.
    ground.position = {0, -0.5f, 0};
    ground.size = {100, 1, 100};
    ground.color = {0.5f, 0.55f, 0.5f, 1};
    const char* names[] = {MapContainers::kRespawnPoints,
                           MapContainers::kTeamAPoints,
                           MapContainers::kTeamBPoints,
                           MapContainers::kBattleRoyalePvPLobbyPoints,
                           MapContainers::kBattleRoyaleTeamALobbyPoints,
                           MapContainers::kBattleRoyaleTeamBLobbyPoints,
                           MapContainers::kBonusPoints,
                           MapContainers::kZombieSpawnPoints,
                           MapContainers::kLootBoxContainer};
    const int count = int(std::size(names));
    for (int i = 0; i < count; ++i) {
        // Spreads the containers evenly over a full turn, in radians. With 9 names the step is 40
        // degrees: the first point lies at (0, 0.1, 10), the second at about (6.4, 0.1, 7.7).
        const float angle = 6.2831853f * float(i) / float(count);
        layout->containers.push_back(
            {names[i], {{{10 * std::sin(angle), 0.1f, 10 * std::cos(angle)}, 0}}});
    }
    // Far below the ground block, whose underside is at y = -1.
    layout->hiddenPoint = {{0, -40, 0}, 0};
    return layout;
}

std::shared_ptr<const MapLayout> LayoutFor(App& app, MapID id) {
    const std::string scene = SceneName(id);
    // The enum value is the index, so id must lie between 0 and kMapCount - 1. The reference lets
    // the assignment below fill the App's cache directly.
    std::shared_ptr<const MapLayout>& cached = gLayouts.in(app)[size_t(id)];
    if (cached) return cached;
    std::string error;
    // Only a layout read from its file is cached. After a failure the slot stays empty, so the
    // next build of this scene tries the file again and logs again if it still fails.
    if (std::shared_ptr<const MapLayout> layout = ReadLayout(scene, error)) return cached = layout;
    app.log().Error("Map " + scene + " couldn't be loaded (" + error +
                    "); playing it on a flat fallback ground");
    return FallbackLayout(scene);
}

// A ramp gets the box mesh too; its slope comes from the rotation that AddBlock sets.
engine::MeshShape MeshOf(MapBlockShape shape) {
    return shape == MapBlockShape::Cylinder ? engine::MeshShape::Cylinder : engine::MeshShape::Box;
}

// A block is a unit mesh scaled to its size.
void AddBlock(App& app, GameObject* parent, const MapBlock& block) {
    GameObject* object = app.world().Create(block.name, parent);
    engine::Transform& t = object->transform();
    t.SetLocalPosition(block.position);
    t.SetLocalEulerAngles(block.rotation);
    t.SetLocalScale(block.size);
    auto* mesh = object->AddComponent<engine::MeshRenderer>();
    mesh->shape = MeshOf(block.shape);
    mesh->color = block.color;
    if (block.solid) object->AddComponent<engine::StaticGeometry>();
    // The scene optimisers the map file asks for; they act when the object starts.
    const MapBlockOptimizers& o = block.optimize;
    if (o.contentOptimizer) {
        // The flags are set after the component is added, which is in time because BuildObjects
        // has a batch open and the object has not started yet.
        auto* c = object->AddComponent<ContentOptimizer>();
        c->DestroyIfWeakDevice = o.destroyIfWeakDevice;
        c->DestroyIfStrongDevice = o.destroyIfStrongDevice;
    }
    if (o.disableOnWeak) object->AddComponent<DisableOnWeak>();
    if (o.hideOnLowDevice) object->AddComponent<HideOnLowDevice>()->lowDeviceTopBorder = o.lowDeviceTopBorder;
}

// Makes an object with a transform and nothing else: a place to stand and, through the turn about
// y, a direction to face.
GameObject* AddPoint(App& app, GameObject* parent, const char* name, const MapPoint& point) {
    GameObject* object = app.world().Create(name, parent);
    object->transform().SetLocalPosition(point.position);
    object->transform().SetLocalEulerAngles({0, point.yaw, 0});
    return object;
}

void Configure(ArenaScript& arena, const MapLayout& layout, GameObject* map) {
    auto container = [&](const char* name) -> ArenaScript::ObjectRef {
        // Gives null when the map has no object of that name, so the arena's reference stays
        // empty. The names must match those BuildObjects gives to its objects.
        engine::Transform* t = map->transform().Find(name);
        return t ? &t->gameObject() : nullptr;
    };
    arena.RespawnPointsContainer = container(MapContainers::kRespawnPoints);
    arena.TeamAPointsContainer = container(MapContainers::kTeamAPoints);
    arena.TeamBPointsContainer = container(MapContainers::kTeamBPoints);
    arena.BattleRoyalePvPLobbyPointsContainer =
        container(MapContainers::kBattleRoyalePvPLobbyPoints);
    arena.BattleRoyaleTeamALobbyPointsContainer =
        container(MapContainers::kBattleRoyaleTeamALobbyPoints);
    arena.BattleRoyaleTeamBLobbyPointsContainer =
        container(MapContainers::kBattleRoyaleTeamBLobbyPoints);
    arena.BonusPointsContainer = container(MapContainers::kBonusPoints);
    arena.LootBoxContainer = container(MapContainers::kLootBoxContainer);
    // Null on a map without fence blocks, since BuildObjects makes this object only when there are
    // some.
    arena.BRLobbyBorder = container("BRLobbyBorder");
    arena.HiddenPoint = container("HiddenPoint");
    // Unlike the other containers, this one is handed over as its single points, in child order,
    // which is the order in the file.
    if (ArenaScript::ObjectRef zombies = container(MapContainers::kZombieSpawnPoints))
        for (engine::Transform* child : zombies->transform().children())
            arena.ZombieSpawnPoints.emplace_back(&child->gameObject());

    arena.HUD_RaycastDist = layout.HUD_RaycastDist;
    arena.maxInvObjectsCount = layout.maxInvObjectsCount;
    arena.maxVehiclesCount = layout.maxVehiclesCount;
    arena.isNavMeshArena = layout.isNavMeshArena;
    arena.allowedInvCategories = layout.allowedInvCategories;
    arena.environment = layout.environment;
    arena.bounds = layout.bounds;
}

void BuildObjects(App& app, const MapLayout& layout) {
    // One batch, so that the arena wakes up with its whole scene in place.
    app.world().BeginBatch();
    // Parent of everything built from the layout, because Configure searches below it. The arena
    // object is created without a parent.
    GameObject* map = app.world().Create("Map");
    AddBlock(app, map, layout.ground);
    for (const MapBlock& block : layout.blocks) AddBlock(app, map, block);
    if (!layout.brLobbyBorder.empty()) {
        GameObject* fence = app.world().Create("BRLobbyBorder", map);
        for (const MapBlock& block : layout.brLobbyBorder) AddBlock(app, fence, block);
    }
    for (const MapPointContainer& c : layout.containers) {
        GameObject* holder = app.world().Create(c.name, map);
        // All points share one name, so within a container they are told apart by their order.
        for (const MapPoint& point : c.points) AddPoint(app, holder, "Point", point);
    }
    AddPoint(app, map, "HiddenPoint", layout.hiddenPoint);
    GameObject* arena = app.world().Create("Arena");
    // Configure runs after AddComponent but before EndBatch: the open batch keeps the arena from
    // waking until its references and settings are in place.
    Configure(*arena->AddComponent<ArenaScript>(), layout, map);
    app.world().EndBatch();
}

void BuildMapScene(App& app, MapID id) {
    // Holding the pointer here keeps the layout alive during the build, which matters for the
    // fallback: no cache owns it.
    std::shared_ptr<const MapLayout> layout = LayoutFor(app, id);
    BuildObjects(app, *layout);
    // Runs after the batch has ended, so the hook finds the arena already awake.
    if (auto& hook = gMapSceneHook.in(app)) hook(app, id);
}

}  // namespace

void RegisterMapScenes(App& app) {
    // Relies on the map ids running from 0 without gaps. A new map needs kMapCount raised, which
    // also sizes the layout cache; otherwise its scene is not registered.
    for (int i = 0; i < kMapCount; ++i) {
        const MapID id = MapID(i);
        // id is captured by value because the builder runs long after this loop, and it builds
        // into the App it is given then.
        app.scenes().Register(SceneName(id), [id](App& a) { BuildMapScene(a, id); });
    }
}

// Takes no App, so it sets the hook of the current one, while BuildMapScene reads the hook of the
// App whose scene it builds.
void SetMapSceneHook(std::function<void(App&, MapID)> hook) { *gMapSceneHook = std::move(hook); }

}  // namespace game
