#pragma once
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// What the game may fetch or post: the body, how long to wait, how much to take.
struct WebRequestOptions {
    std::string method = "GET";  // "GET" or "POST"
    std::string body;            // sent with POST
    std::string contentType = "application/json";
    double timeoutSeconds = 10;  // the whole exchange, redirects included
    double connectTimeoutSeconds = 5;
    size_t maxBytes = 256 * 1024;  // a longer answer is cut off here and reported as an error
    int maxRedirects = 3;
};

struct WebResponse {
    bool ok = false;         // a 2xx answer within the size cap
    long status = 0;         // HTTP status, 0 when none arrived
    std::string body;        // what arrived (the first maxBytes when truncated)
    std::string error;       // why it failed; empty when ok
    bool truncated = false;  // the answer was longer than maxBytes
    std::string finalUrl;    // the address that answered, after redirects
};

// The addresses the game opens or downloads: https to any host, http only to 127.0.0.1
// (a service on this machine). Everything else (file:, javascript:, data:, plain http to
// another host, malformed text) is refused with the reason in `why`.
bool IsAllowedWebAddress(std::string_view url, std::string* why = nullptr);

// One request on the calling thread. Never throws; every failure is in the response.
// Redirects are followed by hand so each target passes IsAllowedWebAddress first. When
// `cancel` turns true the transfer stops within a few milliseconds ("cancelled").
WebResponse FetchBlocking(const std::string& url, const WebRequestOptions& options = {},
                          const std::atomic<bool>* cancel = nullptr);

// One request on a thread of its own, polled by the frame that started it. Destroying it
// cancels a request still running and waits the few milliseconds that takes.
class WebRequest {
public:
    static std::unique_ptr<WebRequest> Start(std::string url, WebRequestOptions options = {});
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    bool done() const;
    const WebResponse& response() const;  // only once done()
    const std::string& url() const;

    struct State;

private:
    explicit WebRequest(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
};

}  // namespace engine
