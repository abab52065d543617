// Web requests against a real HTTP server on 127.0.0.1 in the test process.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "engine/web/WebRequest.h"

namespace {

// A server on a free port of 127.0.0.1 answering on its own thread.
class LocalServer {
public:
    // The routes are registered before the server starts to listen, so no request can arrive
    // before its handler exists.
    LocalServer() {
        http.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
        http.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(100000, 'x'), "text/plain");
        });
        // No length up front: the size cap must stop it while it streams.
        http.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            // The result of write tells whether to go on. It stays true while the client reads, so
            // the stream ends only when the client hangs up.
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                const std::string block(4096, 'y');
                return sink.write(block.data(), block.size());
            });
        });
        http.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            // Much longer than the 0.3 second time-out and the 50 millisecond cancel used below,
            // so both strike while the answer is still pending.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            res.set_content("late", "text/plain");
        });
        http.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        // base() is called when a request comes in, by which time the port is known; a string made
        // here would still hold port 0.
        http.Get("/hop", [this](const httplib::Request&, httplib::Response& res) { res.set_redirect(base() + "/hello"); });
        http.Get("/loop", [this](const httplib::Request&, httplib::Response& res) { res.set_redirect(base() + "/loop"); });
        http.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
        http.Get("/to-outside", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("http://198.51.100.7/x");
        });
        http.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        // The system picks a free port, so test runs side by side do not collide. Binding comes
        // before the thread starts, so port is set before any handler can read it.
        port = http.bind_to_any_port("127.0.0.1");
        worker = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalServer() {
        // stop makes the listening call return; joining first would wait for ever. The join is
        // required too, since destroying a thread that is still joinable ends the program.
        http.stop();
        worker.join();
    }
    // There is no slash at the end, so paths are appended with their own leading slash.
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port); }

    httplib::Server http;
    int port = 0;
    std::thread worker;
};

TEST(WebAddress, OnlyHttpsAndLocalHttpAreAllowed) {
    struct Case {
        const char* url;
        bool allowed;
    };
    // The scheme is matched without regard to case. The entry that starts like the loopback
    // address but goes on with a domain is an ordinary host name, so the whole host has to be
    // compared and not just its beginning. Being on the loopback address does not help a scheme
    // other than http or https.
    const Case cases[] = {
        {"https://example.org/config.json", true},
        {"HTTPS://example.org/", true},
        {"http://127.0.0.1:8080/config.json", true},
        {"http://localhost:8080/", false},  // a name could resolve anywhere
        {"http://example.org/", false},
        {"http://127.0.0.1.example.org/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,hi", false},
        {"ftp://127.0.0.1/x", false},
        {"", false},
        {"not an address", false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(engine::IsAllowedWebAddress(c.url, &why), c.allowed) << c.url;
        if (!c.allowed) {
            // A refusal must always give its reason, which is what a caller can show or log.
            EXPECT_FALSE(why.empty()) << c.url;
        }
    }
}

TEST(WebRequest, FetchesFollowsAndRefuses) {
    LocalServer server;
    const std::string base = server.base();

    engine::WebResponse ok = engine::FetchBlocking(base + "/hello");
    EXPECT_TRUE(ok.ok) << ok.error;
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, "hi");

    engine::WebResponse hop = engine::FetchBlocking(base + "/hop");
    EXPECT_TRUE(hop.ok) << hop.error;
    EXPECT_EQ(hop.body, "hi");
    // finalUrl is the address that gave the answer, not the one asked for.
    EXPECT_EQ(hop.finalUrl, base + "/hello");

    engine::WebResponse loop = engine::FetchBlocking(base + "/loop");
    EXPECT_FALSE(loop.ok);
    // The route redirects to itself, so without a limit on redirects the fetch would never return.
    EXPECT_NE(loop.error.find("too many redirects"), std::string::npos) << loop.error;

    // A permitted first address is not enough: each redirect target goes through the same rule.
    // One of these leaves http for a file, the other goes to plain http on another host.
    for (const char* path : {"/to-file", "/to-outside"}) {
        engine::WebResponse refused = engine::FetchBlocking(base + path);
        EXPECT_FALSE(refused.ok) << path;
        EXPECT_NE(refused.error.find("refused"), std::string::npos) << refused.error;
    }

    engine::WebResponse missing = engine::FetchBlocking(base + "/missing");
    // An answer with an error status is a failure, but the status is kept, so a caller can tell it
    // from a connection that never came about.
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.status, 404);

    engine::WebResponse file = engine::FetchBlocking("file:///etc/hostname");
    EXPECT_FALSE(file.ok);
    EXPECT_TRUE(file.body.empty());

    engine::WebRequestOptions post;
    post.method = "POST";
    post.body = R"({"a":1})";
    engine::WebResponse echoed = engine::FetchBlocking(base + "/echo", post);
    EXPECT_TRUE(echoed.ok) << echoed.error;
    // No content type was set, so this also shows that a body is sent as JSON by default. The
    // server puts the type before the bar and the body after it.
    EXPECT_EQ(echoed.body, "application/json|{\"a\":1}");
}

TEST(WebRequest, SizeCapCutsOffAndTimeOutEnds) {
    LocalServer server;
    engine::WebRequestOptions small;
    small.maxBytes = 1000;
    // The first route announces its length of 100000 and the second announces none. The cap has to
    // hold for both, and for the second it can only work by counting what arrives, where the first
    // block of 4096 is already over 1000.
    for (const char* path : {"/big", "/endless"}) {
        engine::WebResponse cut = engine::FetchBlocking(server.base() + path, small);
        EXPECT_FALSE(cut.ok) << path;
        EXPECT_TRUE(cut.truncated) << path;
        EXPECT_LE(cut.body.size(), small.maxBytes) << path;
        EXPECT_NE(cut.error.find("larger than 1000"), std::string::npos) << cut.error;
    }

    engine::WebRequestOptions quick;
    // Shorter than the 1.5 seconds the route sleeps, so the time-out ends the request and no part
    // of the late answer may appear in the body.
    quick.timeoutSeconds = 0.3;
    engine::WebResponse late = engine::FetchBlocking(server.base() + "/slow", quick);
    EXPECT_FALSE(late.ok);
    EXPECT_FALSE(late.error.empty());
    EXPECT_TRUE(late.body.empty());

    // Nothing listens on the port of a server that has gone.
    int deadPort = 0;
    {
        LocalServer gone;
        // The port is copied out before the block ends; the destructor then closes the server, and
        // the number belongs to a port without a listener.
        deadPort = gone.port;
    }
    engine::WebResponse refused = engine::FetchBlocking("http://127.0.0.1:" + std::to_string(deadPort) + "/x", quick);
    EXPECT_FALSE(refused.ok);
    // Status 0 means that no HTTP answer came at all.
    EXPECT_EQ(refused.status, 0);
}

TEST(WebRequest, RunsOnItsOwnThreadUntilDone) {
    LocalServer server;
    auto request = engine::WebRequest::Start(server.base() + "/hello");
    // Polls for at least 5 seconds at worst, so a request that hangs fails the test and does not
    // block it. The response is read only after done() is true, because the other thread may be
    // writing it until then.
    for (int i = 0; i < 5000 && !request->done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(request->done());
    EXPECT_TRUE(request->response().ok);
    EXPECT_EQ(request->response().body, "hi");

    // A request dropped while the server still thinks is cancelled, not waited for.
    std::atomic<bool> cancel{false};
    // FetchBlocking holds this thread, so the flag has to be set from another one. It is atomic
    // because both threads use it, and the join comes before it goes out of scope.
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        cancel = true;
    });
    engine::WebResponse cancelled = engine::FetchBlocking(server.base() + "/slow", {}, &cancel);
    canceller.join();
    EXPECT_FALSE(cancelled.ok);
    // The exact text sets a cancel apart from a time-out or a lost connection.
    EXPECT_EQ(cancelled.error, "cancelled");
    auto dropped = engine::WebRequest::Start(server.base() + "/slow");
    // Gives up the handle while the server is still sleeping. The server is a local of this test
    // and is shut down right after, so the request must cope with losing both.
    dropped.reset();
}

}  // namespace
