#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/App.h"

// A folder of the test's own, removed after everything declared after it. The process id
// keeps two runs of the suite on one machine (or a rerun while an old one ends) apart.
struct TestDir {
    std::filesystem::path path;
    explicit TestDir(const std::string& prefix) {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        path = std::filesystem::temp_directory_path() /
               (prefix + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(path);
    }
    ~TestDir() { std::filesystem::remove_all(path); }
};

// One App with its own throw-away settings folder, current for the test.
struct AppFixture : testing::Test {
    TestDir testDir{"game-util-"};
    std::filesystem::path dir = testDir.path;
    engine::App app{{.name = "util", .dataDir = dir.string()}};
    engine::App::Scope scope{app};
    void Step(int frames = 1, double seconds = 0.02) {
        for (int i = 0; i < frames; ++i) app.Frame(seconds);
    }
};
