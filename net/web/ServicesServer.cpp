/*
 * Runs a small HTTP server that hands out a configuration document, keeps a leaderboard and
 * collects analytics events. The constructor builds the stores and registers the routes, Start
 * binds the port and gives the accept loop to a worker thread, and Stop ends that loop and joins
 * the thread. A posted body passes the rate limiter, then JSON parsing and field checks, and
 * reaches a store last; a refusal leaves as a JSON object with an "error" text. Handlers run on
 * the HTTP library's own threads, so they share the stores and the limiter concurrently.
 */
#include "net/web/ServicesServer.h"

#include <httplib.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "net/web/AddressRateLimiter.h"
#include "net/web/AnalyticsStore.h"
#include "net/web/LeaderboardStore.h"
#include "net/web/PlayerText.h"

namespace net::web {

using nlohmann::json;

namespace {

constexpr size_t kMaxParams = 16;
// Counted in bytes of UTF-8, not characters: 128 ASCII letters fit, but only 64 letters of two
// bytes each.
constexpr size_t kMaxParamText = 128;

// The limiter measures elapsed time, so this reads the monotonic clock; a change of the system's
// wall clock cannot make time jump or run backwards.
double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Reply(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void Refuse(httplib::Response& res, int status, const std::string& why) { Reply(res, status, {{"error", why}}); }

}  // namespace

bool ParseHostPort(const std::string& text, std::string& host, uint16_t& port, std::string* error) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) {
        if (error) *error = "expected HOST:PORT, got '" + text + "'";
        return false;
    }
    unsigned value = 0;
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    // from_chars stops at the first character that is no digit, so "8080x" parses as 8080 but
    // leaves end short of last and is refused. 65536 fails the range test, which must come before
    // the cast to 16 bits below. Port 0 is accepted and makes Start pick a free port.
    if (ec != std::errc() || end != last || value > 65535) {
        if (error) *error = "bad port in '" + text + "'";
        return false;
    }
    host = text.substr(0, colon);
    port = static_cast<uint16_t>(value);
    return true;
}

// The route handlers capture a pointer to this object, so it must stay at one address while the
// server runs; the owning unique_ptr sees to that.
struct ServicesServer::Impl {
    // Must stay declared before the stores and the limiter: members are built in declaration
    // order, and those read their settings from config after the constructor argument has been
    // moved from.
    ServicesServerConfig config;
    std::shared_ptr<spdlog::logger> log;
    LeaderboardStore leaderboard;
    AnalyticsStore analytics;
    AddressRateLimiter limiter;
    httplib::Server http;
    std::thread worker;
    // Set by the worker when the accept loop returns, for whatever reason, so that Stop does not
    // wait forever for a loop that has already ended.
    std::atomic<bool> listenEnded{false};
    uint16_t boundPort = 0;

    Impl(ServicesServerConfig c, std::shared_ptr<spdlog::logger> l)
        : config(std::move(c)),
          log(l ? std::move(l) : spdlog::default_logger()),
          leaderboard(config.databasePath, config.minScore, config.maxScore),
          analytics(config.databasePath, config.maxAnalyticsRows),
          limiter(config.postsPerSecond, config.postBurst) {}

    // On false the 429 reply is already written, so the caller must return without touching res.
    // Both POST routes call this before parsing, which keeps the cost of a refused request low.
    bool AdmitPost(const httplib::Request& req, httplib::Response& res) {
        if (limiter.Admit(req.remote_addr, SteadySeconds())) return true;
        Refuse(res, 429, "too many requests");
        return false;
    }

    // Reads the file anew on each request, so an edited document is served without a restart. The
    // client gets the same 503 text for each kind of failure, while the log holds the actual
    // reason.
    void ServeConfig(httplib::Response& res) {
        if (config.configFile.empty()) return Refuse(res, 404, "no configuration document");
        std::error_code ec;
        const auto size = std::filesystem::file_size(config.configFile, ec);
        if (ec) {
            log->error("config.json: cannot read {}: {}", config.configFile, ec.message());
            return Refuse(res, 503, "configuration unavailable");
        }
        // Checked before the file is opened, so an oversized document is never loaded into memory.
        if (size > config.maxConfigBytes) {
            log->error("config.json: {} is {} bytes, more than {}", config.configFile, size, config.maxConfigBytes);
            return Refuse(res, 503, "configuration unavailable");
        }
        std::ifstream in(config.configFile, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const std::string body = text.str();
        // The document is only checked, then sent byte for byte as it stands on disk; formatting
        // and key order survive.
        if (!json::accept(body)) {
            log->error("config.json: {} is not valid JSON", config.configFile);
            return Refuse(res, 503, "configuration unavailable");
        }
        // A cache may keep a copy but has to ask the server again before using it, so clients do
        // not stay on an old document.
        res.set_header("Cache-Control", "no-cache");
        res.set_content(body, "application/json");
    }

    void PostScore(const httplib::Request& req, httplib::Response& res) {
        if (!AdmitPost(req, res)) return;
        // With exceptions turned off, malformed text yields a discarded value that is not an
        // object, so bad JSON ends in the 400 below instead of an exception. The iterators taken
        // from body stay valid because it is const and outlives them.
        const json body = json::parse(req.body, nullptr, false);
        if (!body.is_object()) return Refuse(res, 400, "expected a JSON object");
        const auto id = body.find("id");
        const auto score = body.find("score");
        const auto name = body.find("name");
        if (id == body.end() || !id->is_string()) return Refuse(res, 400, "missing id");
        // An integer is required as written: 12 passes, while 12.0 parses as a floating-point
        // number and is refused.
        if (score == body.end() || !score->is_number_integer()) return Refuse(res, 400, "missing score");
        if (name != body.end() && !name->is_string()) return Refuse(res, 400, "name must be text");
        const int64_t value = score->get<int64_t>();
        // Compared in 64 bits, before the narrowing to int in the Submit call. Cast first,
        // 4294967296 would typically become 0 and pass as a valid score.
        if (value < config.minScore || value > config.maxScore) return Refuse(res, 400, "score out of range");
        int best = 0;
        // A missing name is allowed and is handed to the store as empty text.
        const std::string nameText = name != body.end() ? name->get<std::string>() : std::string();
        switch (leaderboard.Submit(id->get<std::string>(), nameText, static_cast<int>(value), &best)) {
            case LeaderboardStore::Result::Stored: return Reply(res, 200, {{"ok", true}, {"best", best}});
            case LeaderboardStore::Result::BadId: return Refuse(res, 400, "bad id");
            case LeaderboardStore::Result::BadScore: return Refuse(res, 400, "score out of range");
            case LeaderboardStore::Result::Failed: break;
        }
        // Reached only through the Failed case, which breaks out of the switch; the other results
        // have returned. The store's error text goes to the log and not to the client.
        log->error("leaderboard: cannot store a score: {}", leaderboard.error());
        Refuse(res, 500, "cannot store");
    }

    void GetTop(const httplib::Request& req, httplib::Response& res) {
        int top = 10;
        if (req.has_param("top")) {
            const std::string text = req.get_param_value("top");
            int value = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            // Both tests are needed: "abc" and empty text fail with an error code, while "10abc"
            // parses as 10 and is caught by the leftover characters. Without the parameter the
            // default of 10 stays.
            if (ec != std::errc() || end != text.data() + text.size()) return Refuse(res, 400, "bad top");
            top = value;
        }
        json rows = json::array();
        // Only rank, name and score are sent. The player id is the key to a player's own row and
        // must not be added to this public list.
        for (const LeaderboardRow& row : leaderboard.Top(top))
            rows.push_back({{"rank", row.rank}, {"name", row.name}, {"score", row.score}});
        Reply(res, 200, {{"rows", std::move(rows)}});
    }

    void PostEvent(const httplib::Request& req, httplib::Response& res) {
        if (!AdmitPost(req, res)) return;
        const json body = json::parse(req.body, nullptr, false);
        if (!body.is_object()) return Refuse(res, 400, "expected a JSON object");
        const auto event = body.find("event");
        if (event == body.end() || !event->is_string() || !IsValidEventName(event->get<std::string>()))
            return Refuse(res, 400, "bad event name");
        // Starts as an empty object, so an event without params is stored as {} and not as null.
        json params = json::object();
        if (const auto p = body.find("params"); p != body.end()) {
            if (!p->is_object() || p->size() > kMaxParams) return Refuse(res, 400, "bad params");
            for (const auto& [key, value] : p->items()) {
                if (!IsValidEventName(key)) return Refuse(res, 400, "bad parameter name");
                // Null, arrays and nested objects fail here, which keeps each stored parameter
                // flat and bounded in size.
                const bool scalar = value.is_number() || value.is_boolean() ||
                                    (value.is_string() && value.get_ref<const std::string&>().size() <= kMaxParamText);
                if (!scalar) return Refuse(res, 400, "bad parameter " + key);
            }
            params = *p;
        }
        // Parameter text is stored as received JSON, never spliced into anything.
        if (!analytics.Append({req.remote_addr, event->get<std::string>(), params.dump(-1, ' ', false,
                                                                                      json::error_handler_t::replace)})) {
            log->error("analytics: cannot store an event: {}", analytics.error());
            return Refuse(res, 500, "cannot store");
        }
        Reply(res, 200, {{"ok", true}});
    }

    // Called once from the constructor, so the limits and routes are in place before Start can
    // accept a request.
    void Routes() {
        http.set_payload_max_length(config.maxRequestBytes);
        http.set_read_timeout(5);
        http.set_write_timeout(5);
        http.set_keep_alive_max_count(20);
        // Catches what a handler throws, logs the detail and answers with a plain 500, so one
        // failed request does not end the server.
        http.set_exception_handler([this](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
            try {
                if (ep) std::rethrow_exception(ep);
            } catch (const std::exception& e) {
                log->error("services: request failed: {}", e.what());
            } catch (...) {
                log->error("services: request failed");
            }
            Refuse(res, 500, "internal error");
        });
        http.Get("/healthz", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
        http.Get("/config.json", [this](const httplib::Request&, httplib::Response& res) { ServeConfig(res); });
        http.Post("/leaderboard", [this](const httplib::Request& req, httplib::Response& res) { PostScore(req, res); });
        http.Get("/leaderboard", [this](const httplib::Request& req, httplib::Response& res) { GetTop(req, res); });
        http.Post("/analytics", [this](const httplib::Request& req, httplib::Response& res) { PostEvent(req, res); });
    }
};

ServicesServer::ServicesServer(ServicesServerConfig config, std::shared_ptr<spdlog::logger> logger)
    : impl_(std::make_unique<Impl>(std::move(config), std::move(logger))) {
    impl_->Routes();
}

// Stop joins the worker before impl_ is destroyed; the worker's lambda and the handlers use Impl
// until then.
ServicesServer::~ServicesServer() { Stop(); }

bool ServicesServer::Start(std::string* error) {
    Impl& s = *impl_;
    // A running server is left alone, and a second Start reports success.
    if (s.worker.joinable()) return true;
    if (!s.leaderboard.ok() || !s.analytics.ok()) {
        if (error) *error = "cannot open " + s.config.databasePath + ": " + s.leaderboard.error() + s.analytics.error();
        return false;
    }
    int port = s.config.port;
    if (port == 0) {
        port = s.http.bind_to_any_port(s.config.host);
        // Both ways of binding report failure as -1, so a single check below covers them.
        if (port <= 0) port = -1;
    } else if (!s.http.bind_to_port(s.config.host, port)) {
        port = -1;
    }
    if (port < 0) {
        if (error) *error = "cannot listen on " + s.config.host + ":" + std::to_string(s.config.port);
        return false;
    }
    // Stored before the worker starts, so port() and baseUrl() are correct as soon as Start
    // returns.
    s.boundPort = static_cast<uint16_t>(port);
    // The socket listens from the bind on, so requests made before the loop runs wait in
    // its backlog rather than being refused.
    s.listenEnded = false;
    s.worker = std::thread([&s] {
        s.http.listen_after_bind();
        s.listenEnded = true;
    });
    s.log->info("services on http://{}:{}", s.config.host, s.boundPort);
    return true;
}

// Does nothing when no worker runs, so calling it again, or from the destructor, is harmless. It
// must not be called from a route handler: join would wait for the worker, which waits for that
// handler to finish.
void ServicesServer::Stop() {
    Impl& s = *impl_;
    if (!s.worker.joinable()) return;
    // A stop before the loop runs would be lost: wait for it to start (or to have failed).
    while (!s.http.is_running() && !s.listenEnded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    s.http.stop();
    s.worker.join();
}

const std::string& ServicesServer::host() const { return impl_->config.host; }
uint16_t ServicesServer::port() const { return impl_->boundPort; }
// Uses port() rather than the configured value, which may be 0; before a successful Start the
// address therefore ends in ":0".
std::string ServicesServer::baseUrl() const { return "http://" + impl_->config.host + ":" + std::to_string(port()); }
LeaderboardStore& ServicesServer::leaderboard() { return impl_->leaderboard; }
AnalyticsStore& ServicesServer::analytics() { return impl_->analytics; }

}  // namespace net::web
