/*
 * Checks that settings reach the disk on Save or on a clean App shutdown and not before, and that
 * an unreadable file is set aside instead of lost. The tests write through one store, then open
 * the same folder again and judge by what the second store reads. The fixture supplies a folder of
 * its own for each test and a log to search.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/store/SettingsStore.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct StoreFixture : testing::Test {
    // The process id and the test name keep parallel runs and neighbouring tests out of each
    // other's files.
    fs::path dir = fs::temp_directory_path() /
                   ("store-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    DebugLog log{"test"};
    // Clears what a crashed run with the same id may have left; Open then starts from a folder
    // that does not exist.
    void SetUp() override { fs::remove_all(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(StoreFixture, ValuesSurviveReopenOnlyAfterSave) {
    {
        auto store = SettingsStore::Open(dir.string(), log);
        store.SetInt("Coins", 10);
        store.SetString("PlayerName", "Игрок 7");
        store.SetInt("Unsaved", 1);
        EXPECT_TRUE(store.Save());
        // Both changes come after the Save, so the reopened store must still read 1.
        store.SetInt("Unsaved", 2);
        store.DeleteKey("Unsaved");
        store.SetInt("Later", 5);  // never saved
    }
    auto store = SettingsStore::Open(dir.string(), log);
    EXPECT_EQ(store.GetInt("Coins"), 10);
    EXPECT_EQ(store.GetString("PlayerName"), "Игрок 7");
    EXPECT_EQ(store.GetInt("Unsaved"), 1);
    EXPECT_FALSE(store.HasKey("Later"));
    // A key holds one kind; the other kind reads as the default.
    EXPECT_EQ(store.GetString("Coins", "none"), "none");
    EXPECT_EQ(store.GetInt("PlayerName", -1), -1);
    EXPECT_EQ(store.GetInt("Missing", 42), 42);
}

TEST_F(StoreFixture, DeleteAllIsWrittenOnSave) {
    {
        auto store = SettingsStore::Open(dir.string(), log);
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.Save();
        store.DeleteAll();
        store.SetInt("c", 3);
        store.Save();
    }
    auto store = SettingsStore::Open(dir.string(), log);
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("c"), 3);
}

TEST_F(StoreFixture, CorruptFileIsMovedAsideAndAFreshStoreStarts) {
    fs::create_directories(dir);
    const fs::path file = dir / "settings.db";
    {
        std::ofstream junk(file, std::ios::binary);
        junk << "this is not a database, just bytes that happen to be here....";
    }
    auto store = SettingsStore::Open(dir.string(), log);
    ASSERT_FALSE(store.movedAsidePath().empty());
    EXPECT_TRUE(fs::exists(store.movedAsidePath()));  // the old bytes are kept, not overwritten
    EXPECT_TRUE(log.Contains("moved it to"));
    store.SetInt("Coins", 3);
    EXPECT_TRUE(store.Save());
    // Opened while the first store is still alive: it has to read 3 from the file and find nothing
    // to move aside.
    auto again = SettingsStore::Open(dir.string(), log);
    EXPECT_EQ(again.GetInt("Coins"), 3);
    EXPECT_TRUE(again.movedAsidePath().empty());
}

TEST_F(StoreFixture, AppSavesOnCleanShutdown) {
    {
        App app({.dataDir = dir.string()});
        // Nothing calls Save here; leaving the block destroys the App, and that must write the
        // value.
        app.store().SetInt("Exp", 120);
    }
    App app({.dataDir = dir.string()});
    EXPECT_EQ(app.store().GetInt("Exp"), 120);
}

}  // namespace
