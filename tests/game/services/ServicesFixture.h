#pragma once
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "engine/core/App.h"

// One App with a throw-away settings folder, current for the test, stepped on a virtual clock.
struct ServicesFixture : testing::Test {
    std::filesystem::path dir = [] {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        auto p = std::filesystem::temp_directory_path() /
                 ("game-services-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(p);
        return p;
    }();
    engine::App app{{.name = "services", .dataDir = dir.string()}};
    engine::App::Scope scope{app};

    ~ServicesFixture() override { std::filesystem::remove_all(dir); }

    void Step(int frames = 1, double seconds = 0.02) {
        for (int i = 0; i < frames; ++i) app.Frame(seconds);
    }
    // Steps frames until the condition holds; the web answers come on real time, so each
    // frame also waits a millisecond. False after `maxFrames`.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 5000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
};

// An HTTP server on a free port of 127.0.0.1 for the test to script.
struct LocalHttp {
    httplib::Server http;
    int port = 0;
    std::thread worker;
    LocalHttp() = default;
    void Start() {
        port = http.bind_to_any_port("127.0.0.1");
        worker = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalHttp() {
        if (worker.joinable()) {
            http.stop();
            worker.join();
        }
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port); }
};
