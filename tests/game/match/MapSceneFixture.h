#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "game/match/ArenaScript.h"
#include "game/match/GameConfigData.h"
#include "game/match/MapScenes.h"

using namespace game;

// One client App with the map scenes registered; Load() plays a map in a game type.
class MapSceneFixture : public ::testing::Test {
protected:
    MapSceneFixture() : scope_(app) { RegisterMapScenes(app); }

    ArenaScript* Load(const std::string& scene, GameMode mode = GameMode::PvP) {
        CurrentGameMode.in(app) = mode;
        EXPECT_TRUE(app.scenes().LoadScene(scene));
        return ArenaScript::instance.in(app);
    }

    // A direct child of the scene's "Map" root (active or not), or null.
    engine::Transform* MapChild(const std::string& name) {
        engine::GameObject* map = app.world().Find("Map");
        return map ? map->transform().Find(name) : nullptr;
    }
    // The points of a container, in order; none when the map has no such container.
    std::vector<engine::Transform*> PointsOf(const std::string& name) {
        engine::Transform* container = MapChild(name);
        return container ? container->children() : std::vector<engine::Transform*>{};
    }

    engine::App app{{.name = "maps"}};

private:
    engine::App::Scope scope_;
};
