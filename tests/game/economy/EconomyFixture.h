#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/store/SettingsStore.h"
#include "game/economy/EconomyManagers.h"
#include "game/economy/StorageController.h"

using namespace game;

// A player's device across runs: a data folder that outlives the Apps started on it, and a
// content folder with a small catalogue that a test may rewrite file by file.
class EconomyFixture : public testing::Test {
protected:
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("economy-" + std::to_string(::getpid()) + "-" +
                                  testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::path dataDir = root / "data";
    std::filesystem::path contentDir = root / "content";
    std::unique_ptr<engine::App> app;
    bool developmentBuild = false;  // the build's switch, whatever this test binary was built with

    void SetUp() override {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(contentDir / "catalogue");
        WriteContent("catalogue/characters.json", R"({"characters": [
            {"id": "Soldier", "price": 0, "skins": [{"name": "a"}, {"name": "b"}, {"name": "c"}]},
            {"id": "Ranger", "price": 0, "openingLevel": 2, "skins": [{"name": "a"}, {"name": "b"}]}]})");
        WriteContent("catalogue/guns.json", R"({"previewGuns": [
            {"id": "Pistol", "price": 0},
            {"id": "AK", "price": 50, "openingLevel": 1}]})");
        WriteContent("catalogue/sandbox.json", R"({"categories": [
            {"name": "Cars", "categoryType": "Vehicles", "items": [{"id": "Sedan", "price": 10}]},
            {"name": "Props", "categoryType": "Props", "items": [{"id": "Crate"}]}]})");
        WriteContent("catalogue/datamodel.json", R"({"privacyPolicyUrl": "https://example.org/privacy"})");
        WriteContent("maps.json", kMapsJson);
    }
    void TearDown() override {
        Quit();
        std::filesystem::remove_all(root);
    }

    void WriteContent(const std::string& relative, const std::string& text) {
        std::ofstream(contentDir / relative, std::ios::binary | std::ios::trunc) << text;
    }

    // Starts the game on this device: the managers come into being and run one frame.
    // `beforeStart` runs after they came into being and before they start.
    void Launch(const std::function<void()>& beforeStart = {}) {
        Quit();
        app = std::make_unique<engine::App>(engine::App::Config{.name = "player", .dataDir = dataDir.string()});
        scope.emplace(*app);
        AddEconomyManagers(app->world(), contentDir.string());
        StorageController::instance.get()->isDevelopmentBuild = developmentBuild;
        if (beforeStart) beforeStart();
        app->Frame(0.02);
    }
    void Quit() {
        scope.reset();
        app.reset();
    }

    // What is on disk right now, read as the next run would read it, without shutting
    // this run down (a crash after this point keeps exactly this).
    int SavedInt(const std::string& key, int absent = 0) {
        engine::DebugLog log("reader");
        return engine::SettingsStore::Open(dataDir.string(), log).GetInt(key, absent);
    }
    std::string SavedString(const std::string& key) {
        engine::DebugLog log("reader");
        return engine::SettingsStore::Open(dataDir.string(), log).GetString(key);
    }

    // Orders 5, 1 and 9: sorted, Bank comes first.
    static inline const char* kMapsJson = R"([
        {"mapID": "Dust2", "name": "Dust 2", "icon": "dust2", "order": 5, "compModes": ["TeamFight", "PvP"]},
        {"mapID": "Lava", "name": "Lava", "icon": "lava", "order": 1, "compModes": ["TeamFight"]},
        {"mapID": "Bank", "name": "Bank", "icon": "bank", "order": 9, "compModes": ["PvP"]}])";

private:
    std::optional<engine::App::Scope> scope;
};
