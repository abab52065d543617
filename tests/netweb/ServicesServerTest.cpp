// The web services over real HTTP on 127.0.0.1: in this process, and in a real roomserver.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/web/WebRequest.h"
#include "net/web/AnalyticsStore.h"
#include "net/web/ServicesServer.h"

// Handed to posix_spawn so that the child process inherits this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

engine::WebResponse Post(const std::string& url, const std::string& body) {
    engine::WebRequestOptions options;
    options.method = "POST";
    options.body = body;
    return engine::FetchBlocking(url, options);
}

class ServicesTest : public testing::Test {
protected:
    // The process id in the name keeps test programs that run in parallel out of each other's
    // files. Tests within one process run in turn, and TearDown() removes the directory between
    // them.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("arena-services-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        configPath_ = (dir_ / "config.json").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file. The next request therefore finds the complete text.
    void WriteConfig(const std::string& text) { std::ofstream(configPath_, std::ios::binary) << text; }

    // Uses EXPECT because the ASSERT macros return without a value and so cannot be used in a
    // function that returns one. After a failed start the server object is still returned.
    std::unique_ptr<net::web::ServicesServer> StartServer(net::web::ServicesServerConfig config = {}) {
        config.configFile = configPath_;
        auto server = std::make_unique<net::web::ServicesServer>(config);
        std::string error;
        EXPECT_TRUE(server->Start(&error)) << error;
        return server;
    }

    fs::path dir_;
    std::string configPath_;
};

TEST_F(ServicesTest, ServesTheOperatorsDocumentAndReportsABrokenOne) {
    // The server starts before any config file exists. The two writes below are each expected to
    // show in the next fetch without a restart.
    auto server = StartServer();
    const std::string url = server->baseUrl() + "/config.json";

    WriteConfig(R"({"isAdsActive": true, "Apps": []})");
    engine::WebResponse good = engine::FetchBlocking(url);
    ASSERT_TRUE(good.ok) << good.error;
    EXPECT_EQ(json::parse(good.body)["isAdsActive"], true);

    WriteConfig(R"({"isAdsActive": tru)");  // the operator is halfway through an edit
    engine::WebResponse broken = engine::FetchBlocking(url);
    EXPECT_FALSE(broken.ok);
    EXPECT_EQ(broken.status, 503);

    // A broken document makes its own address answer 503 but must leave the health check
    // unaffected.
    engine::WebResponse health = engine::FetchBlocking(server->baseUrl() + "/healthz");
    EXPECT_TRUE(health.ok);
    EXPECT_EQ(health.body, "ok");
}

TEST_F(ServicesTest, LeaderboardRoundTripKeepsTheBestAndHidesIds) {
    auto server = StartServer();
    const std::string board = server->baseUrl() + "/leaderboard";
    const std::string id = "0123456789abcdef0123";

    // A braced list whose elements are all pairs starting with a string becomes a JSON object, so
    // this body has the keys id, name and score.
    EXPECT_TRUE(Post(board, json{{"id", id}, {"name", " Ann\x07 "}, {"score", 41}}.dump()).ok);
    engine::WebResponse lower = Post(board, json{{"id", id}, {"name", "Ann"}, {"score", 3}}.dump());
    ASSERT_TRUE(lower.ok) << lower.error;
    // The reply carries the best score on record, 41, and not the 3 just posted.
    EXPECT_EQ(json::parse(lower.body)["best"], 41);
    EXPECT_TRUE(Post(board, json{{"id", "fedcba9876543210fedc"}, {"name", "Bo"}, {"score", 7}}.dump()).ok);

    struct Bad {
        std::string body;
        int status;
    };
    // Each body breaks one rule: score range, whole-number score, id form, name type, object at
    // the top level, valid JSON, and size. The 20000 blanks are not valid JSON either, but the
    // expected 413 shows that size takes precedence over content.
    const Bad bad[] = {
        {json{{"id", id}, {"score", 500}}.dump(), 400},  // past the last level
        {json{{"id", id}, {"score", 2.5}}.dump(), 400},
        {json{{"id", "x"}, {"score", 2}}.dump(), 400},
        {json{{"id", id}, {"score", 2}, {"name", 5}}.dump(), 400},
        {"[1,2,3]", 400},
        {"{not json", 400},
        {std::string(20000, ' '), 413},
    };
    // The failure text is cut to 60 characters so that the oversized body does not fill the log.
    for (const Bad& b : bad) EXPECT_EQ(Post(board, b.body).status, b.status) << b.body.substr(0, 60);

    engine::WebResponse top = engine::FetchBlocking(board + "?top=5");
    ASSERT_TRUE(top.ok) << top.error;
    const json rows = json::parse(top.body)["rows"];
    // Two rows for the two ids: the lower score updated its existing row, and the refused posts
    // added none.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["name"], "Ann");
    EXPECT_EQ(rows[0]["score"], 41);
    EXPECT_EQ(rows[1]["rank"], 2);
    EXPECT_EQ(top.body.find(id), std::string::npos);  // ids never leave the server
    EXPECT_EQ(engine::FetchBlocking(board + "?top=abc").status, 400);
}

TEST_F(ServicesTest, AnalyticsEventsArriveAndFloodsAreCut) {
    net::web::ServicesServerConfig config;
    // At this rate one post is regained after 1000 seconds, so no budget returns during the test
    // and the burst of five alone decides.
    config.postsPerSecond = 0.001;
    config.postBurst = 5;
    auto server = StartServer(config);
    const std::string url = server->baseUrl() + "/analytics";

    EXPECT_TRUE(Post(url, json{{"event", "BuyGood"}, {"params", {{"goodId", "Pistol"}}}}.dump()).ok);
    EXPECT_TRUE(Post(url, json{{"event", "Currency"}, {"params", {{"Currency", 15}}}}.dump()).ok);
    EXPECT_EQ(Post(url, json{{"event", "bad name!"}}.dump()).status, 400);
    // json::array forces a real array here. The event name is acceptable, so the nested parameter
    // value is what gets refused.
    EXPECT_EQ(Post(url, json{{"event", "GameMode"}, {"params", {{"Currency", json::array({1})}}}}.dump()).status, 400);

    // Latest() returns the newest event first, so the second post is at index 0. The two refused
    // posts were not stored.
    const auto events = server->analytics().Latest(10);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event, "Currency");
    EXPECT_EQ(events[0].paramsJson, R"({"Currency":15})");
    EXPECT_EQ(events[1].event, "BuyGood");
    EXPECT_EQ(events[1].address, "127.0.0.1");

    // The burst is five posts, the refused ones included: the fifth lands, the sixth is cut.
    EXPECT_TRUE(Post(url, json{{"event", "Currency"}}.dump()).ok);
    EXPECT_EQ(Post(url, json{{"event", "Currency"}}.dump()).status, 429);
    // Three of the six posts are stored: the first two and the fifth.
    EXPECT_EQ(server->analytics().Count(), 3);
}

// --- a real roomserver process -------------------------------------------------------------

struct Child {
    // Stays -1 when no process was started. Check it before calling StopChild().
    pid_t pid = -1;
    // Read end of the pipe connected to the child's standard output. The caller closes it.
    int out = -1;
};

// Starts the program at args[0], which must be a path since PATH is not searched, with its
// standard output sent into a pipe. A failed pipe gives a Child with both fields -1; a failed
// spawn gives pid -1 but still an open `out`.
Child Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // The array borrows the characters of `args`, which outlives the call. The cast is needed
    // because posix_spawn takes non-const pointers, and the list must end with a null pointer.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    Child c;
    if (posix_spawn(&c.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) c.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its copy of the write end, or reading would never report end of file
    // after the child exits.
    close(fds[1]);
    c.out = fds[0];
    return c;
}

// Returns the first complete line that contains `text`, or an empty string on timeout, end of file
// or a read error. Lines before it are discarded. Reading a byte at a time leaves the output after
// that line in the pipe.
std::string ReadLineContaining(int fd, const std::string& text, double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    std::string line;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        // Waits at most 50 ms so that the deadline is checked regularly even when the child is
        // silent. An interrupted poll is retried the same way.
        if (poll(&p, 1, 50) <= 0) continue;
        char ch;
        if (read(fd, &ch, 1) != 1) return "";
        if (ch != '\n') {
            line += ch;
            continue;
        }
        if (line.find(text) != std::string::npos) return line;
        line.clear();
    }
    return "";
}

// Asks the child to end and returns its exit code, -1 if a signal ended it, or -2 if it had to be
// killed. The pid must be positive: kill() with -1 would signal every process this user may
// signal.
int StopChild(const Child& c) {
    kill(c.pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 1500; ++i) {  // 30 s: a loaded machine may be slow to schedule it
        if (waitpid(c.pid, &status, WNOHANG) == c.pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(c.pid, SIGKILL);
    // Waits for the killed child so that it does not remain as a zombie.
    waitpid(c.pid, &status, 0);
    return -2;
}

TEST_F(ServicesTest, RoomServerAnswersOverHttpAndKeepsScoresAcrossRestarts) {
    WriteConfig(R"({"isAdsActive": false})");
    const std::string db = (dir_ / "services.db").string();
    // Port 0 lets the system choose a free port, so the real address is known only from the line
    // the server prints. The lambda returns an empty address when that line never came.
    auto start = [&] {
        Child c = Spawn({ARENA_ROOMSERVER_BIN, "--port", "0", "--http", "127.0.0.1:0", "--config", configPath_,
                         "--services-db", db});
        // Generous: the test programs run in parallel on a loaded machine, sanitized builds too.
        const std::string line = ReadLineContaining(c.out, "services on ", 60);
        const size_t url = line.find("http://");
        return std::make_pair(c, url == std::string::npos ? std::string() : line.substr(url));
    };
    auto [first, base] = start();
    ASSERT_GT(first.pid, 0);
    ASSERT_FALSE(base.empty()) << "the room server never said where its services are";
    EXPECT_EQ(json::parse(engine::FetchBlocking(base + "/config.json").body)["isAdsActive"], false);
    ASSERT_TRUE(Post(base + "/leaderboard", json{{"id", "abcdefabcdefabcdef"}, {"name", "Zed"}, {"score", 9}}.dump()).ok);
    EXPECT_TRUE(Post(base + "/analytics", json{{"event", "GameMode"}, {"params", {{"Currency", "TeamFight"}}}}.dump()).ok);
    // Exit code 0 requires the server to handle SIGTERM and finish by itself; dying from the
    // signal would give -1.
    EXPECT_EQ(StopChild(first), 0);
    close(first.out);

    // The second process gets the same database file but may get another port, hence its own base
    // address.
    auto [second, base2] = start();
    ASSERT_GT(second.pid, 0);
    ASSERT_FALSE(base2.empty()) << "the restarted room server never said where its services are";
    engine::WebResponse top = engine::FetchBlocking(base2 + "/leaderboard?top=3");
    ASSERT_TRUE(top.ok) << top.error;
    EXPECT_EQ(json::parse(top.body)["rows"][0]["name"], "Zed");
    EXPECT_EQ(StopChild(second), 0);
    close(second.out);

    // Opened after both servers have exited, so the single event must come from the file written
    // by the first one.
    net::web::AnalyticsStore stored(db, 100);
    ASSERT_EQ(stored.Count(), 1);
    EXPECT_EQ(stored.Latest(1)[0].paramsJson, R"({"Currency":"TeamFight"})");
}

TEST(RoomServerFlags, HttpAddressMustBeHostAndPort) {
    std::string host, error;
    uint16_t port = 0;
    EXPECT_TRUE(net::web::ParseHostPort("127.0.0.1:8080", host, port, &error));
    EXPECT_EQ(host, "127.0.0.1");
    EXPECT_EQ(port, 8080);
    // In turn: no port, no host, an empty port, a port above 65535, and a letter after the digit.
    for (const char* bad : {"127.0.0.1", ":80", "host:", "host:99999", "host:8o"})
        EXPECT_FALSE(net::web::ParseHostPort(bad, host, port, &error)) << bad;
}

}  // namespace
