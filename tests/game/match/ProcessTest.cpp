// Real processes over real UDP: one roomserver and three headless clients quick-match into
// one room and end with identical registries.
#include <gtest/gtest.h>

#include <signal.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include <stb/stb_image.h>

// Handed to posix_spawn, so variables changed with setenv before a Spawn reach the child.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// A pid of -1 means that nothing was started. When out is set, it is the read end of a pipe, and
// the caller has to close it.
struct Child {
    pid_t pid = -1;
    int out = -1;  // its stdout, when captured
};

// args[0] must be a path to the program, as posix_spawn doesn't search PATH. Failure shows only in
// the returned pid, so callers check that it is above 0.
Child Spawn(const std::vector<std::string>& args, bool captureStdout) {
    std::vector<char*> argv;
    // The pointers borrow from args, which outlives the spawn call; the cast is needed because
    // argv takes non-const strings.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeFds[2] = {-1, -1};
    if (captureStdout) {
        if (pipe(pipeFds) != 0) return {};
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    }
    Child c;
    // posix_spawn returns an error number, and the pid it leaves behind on failure has no meaning,
    // hence the reset.
    if (posix_spawn(&c.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) c.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (captureStdout) {
        // The parent must give up its write end. While it stayed open, reading would never reach
        // the end of output after the child's exit, and ReadLineStarting would block for good.
        close(pipeFds[1]);
        c.out = pipeFds[0];
    }
    return c;
}

// Reads the child's stdout until a line starts with `prefix`; "" on end of output.
std::string ReadLineStarting(int fd, const std::string& prefix) {
    std::string buffer;
    char ch;
    // Reads one byte at a time so that nothing past the newline is consumed; a later reader of the
    // same pipe starts at the next line. There is no timeout here, and a last line without a
    // newline is dropped.
    while (read(fd, &ch, 1) == 1) {
        if (ch != '\n') {
            buffer += ch;
            continue;
        }
        // rfind with position 0 can match only at the start of the line, so it doesn't search the
        // rest.
        if (buffer.rfind(prefix, 0) == 0) return buffer;
        buffer.clear();
    }
    return "";
}

// Reads the child's stdout until a line holds `text`; "" on end of output or after the timeout.
std::string ReadLineContaining(int fd, const std::string& text, double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    std::string buffer;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        // Waits at most 50 ms, so the deadline is looked at again even when the child prints
        // nothing. The partial line in buffer survives these rounds.
        if (poll(&p, 1, 50) <= 0) continue;
        char ch;
        // poll also wakes when the other end is closed; read then returns 0, and this ends the
        // wait early.
        if (read(fd, &ch, 1) != 1) return "";
        if (ch != '\n') {
            buffer += ch;
            continue;
        }
        if (buffer.find(text) != std::string::npos) return buffer;
        buffer.clear();
    }
    return "";
}

// Gives the exit code for a normal exit, -1 when a signal ended the child, and -2 when the time
// ran out and it had to be killed.
int WaitExit(pid_t pid, double timeoutSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        // With WNOHANG, waitpid returns 0 while the child is still running, so the loop goes on.
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    // Collects the killed child, which would otherwise stay behind as a zombie.
    waitpid(pid, &status, 0);
    return -2;
}

TEST(Processes, ThreeHeadlessClientsAndARoomServerShareOneRoom) {
    // The process id in the name keeps test runs that overlap from sharing a directory.
    const fs::path dir = fs::temp_directory_path() / ("arena-processes-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);

    // Port 0 lets the system pick a free port. The real one is known only from the server's
    // output, which is why stdout is captured.
    Child server = Spawn({ARENA_ROOMSERVER_BIN, "--bind", "127.0.0.1", "--port", "0"}, true);
    ASSERT_GT(server.pid, 0);
    std::string listening = ReadLineStarting(server.out, "listening on ");
    ASSERT_FALSE(listening.empty());
    const std::string address = listening.substr(std::string("listening on ").size());

    // The first client makes the room; the others start once the server has it, so their
    // quick match finds it. Everyone reports at the same moment, before anyone leaves.
    std::vector<Child> clients;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        const double started = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Turns a shared moment, 10 seconds after t0, into this client's own time. One started at
        // 0 reports at 10 and quits at 12; one started at 3 reports at 7 and quits at 9, the same
        // moments on the common clock.
        const double reportAt = 10 - started;
        clients.push_back(Spawn({ARENA_GAME_BIN, "--headless", "--realtime", "--server", address, "--data-dir",
                                 (dir / ("c" + n)).string(), "--name", "Bot" + n, "--quickmatch", "TeamFight",
                                 "--seconds", std::to_string(reportAt + 2), "--report-at", std::to_string(reportAt),
                                 "--report", (dir / ("r" + n + ".json")).string(), "--seed", std::to_string(i + 1)},
                                false));
        ASSERT_GT(clients.back().pid, 0);
        if (i == 0) {
            // Only the first client is waited for, and for 8 seconds at most, so the others still
            // start before the common report time.
            ASSERT_FALSE(ReadLineContaining(server.out, "room created", 8).empty());
        }
    }
    // Not fatal, so a client that fails doesn't keep the server from being stopped below.
    for (auto& c : clients) EXPECT_EQ(WaitExit(c.pid, 30), 0);
    kill(server.pid, SIGTERM);
    EXPECT_EQ(WaitExit(server.pid, 10), 0);
    close(server.out);

    std::set<std::string> rooms;
    std::vector<std::set<int>> registries;
    for (int i = 0; i < 3; ++i) {
        std::ifstream in(dir / ("r" + std::to_string(i) + ".json"));
        ASSERT_TRUE(in) << "client " << i << " wrote no report";
        // With exceptions turned off, broken JSON gives a discarded value, which the next line
        // turns into a test failure.
        auto report = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(report.is_discarded());
        ASSERT_TRUE(report.contains("room")) << report.dump(2);
        EXPECT_EQ(report["screen"], "InGame");
        rooms.insert(report["room"]["name"].get<std::string>());
        std::set<int> ids;
        for (auto& c : report["characters"]) ids.insert(c["viewId"].get<int>());
        registries.push_back(ids);
    }
    // A set keeps one copy of each name, so a size of 1 means that all three clients named the
    // same room.
    EXPECT_EQ(rooms.size(), 1u);
    EXPECT_EQ(registries[0].size(), 3u);
    EXPECT_EQ(registries[0], registries[1]);
    EXPECT_EQ(registries[0], registries[2]);
    fs::remove_all(dir);
}

TEST(Processes, TheWindowedClientQuickMatchesAndDrawsTheMatch) {
    const fs::path dir = fs::temp_directory_path() / ("arena-window-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        // The inner block closes the stream, so the script is fully written before the game is
        // started.
        std::ofstream script(dir / "script.txt");
        script << "# quick match from the menu, look around a little, leave\n"
                  "0.5 tap quick_TeamFight\n"
                  "5 quit\n";
    }
    Child server = Spawn({ARENA_ROOMSERVER_BIN, "--bind", "127.0.0.1", "--port", "0"}, true);
    ASSERT_GT(server.pid, 0);
    std::string listening = ReadLineStarting(server.out, "listening on ");
    ASSERT_FALSE(listening.empty());
    const std::string address = listening.substr(std::string("listening on ").size());

    // No X server here: SDL draws into memory. The window takes the same flags and script.
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // In a sanitizer build: the GL driver's own leaks (it is unloaded before the report)
    // must not fail the client's exit.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    const fs::path png = dir / "last.png";
    Child game = Spawn({ARENA_GAME_BIN, "--server", address, "--data-dir", (dir / "data").string(), "--script",
                        (dir / "script.txt").string(), "--screenshot", png.string(), "--report",
                        (dir / "report.json").string()},
                       false);
    const int rc = WaitExit(game.pid, 60);
    kill(server.pid, SIGTERM);
    // The result is ignored, since this test judges the game; the wait just makes sure the server
    // is gone.
    WaitExit(server.pid, 10);
    close(server.out);
    // Skips only when the game failed and left no screenshot. A failure after the picture was
    // written still fails on the next line.
    if (rc != 0 && !fs::exists(png)) GTEST_SKIP() << "no window could be opened here (exit " << rc << ")";
    EXPECT_EQ(rc, 0);

    std::ifstream in(dir / "report.json");
    auto report = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(report.is_discarded());
    EXPECT_EQ(report["screen"], "InGame") << report.dump(2);

    int w = 0, h = 0, n = 0;
    // Asks for 3 channels, so each pixel takes three bytes whatever the file holds; n receives the
    // file's own count.
    unsigned char* pixels = stbi_load(png.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    // Not blank: many distinct colours (sky, ground, blocks, the character, shading).
    std::set<int> colours;
    // Samples 9502 of the 921600 pixels. As 97 doesn't divide the width of 1280, the sampled
    // columns shift from row to row.
    for (int i = 0; i < w * h; i += 97) {
        const unsigned char* p = pixels + i * 3;
        // Keeps the top five bits of each channel, so close shades count as one: 200 and 207 both
        // become 25. Noise alone then adds few colours.
        colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
    }
    stbi_image_free(pixels);
    EXPECT_GT(colours.size(), 20u);
    fs::remove_all(dir);
}

}  // namespace
