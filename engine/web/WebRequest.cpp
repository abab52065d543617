/*
 * Fetches web addresses with libcurl, on the calling thread or on a worker. FetchBlocking handles
 * one address per turn of its loop: it checks the address, runs one transfer within what is left
 * of a single deadline, then returns or moves on to the redirect target. During the transfer curl
 * calls OnData and OnProgress, which reach the response and the cancel flag through one Transfer.
 * WebRequest runs the same function on its own thread and shares a State with it, where `done` is
 * set last to hand the response over.
 */
#include "engine/web/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace engine {

namespace {

void GlobalInitOnce() {
    // Several threads may arrive here at once; call_once lets one do the setup while the others
    // wait for it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct UrlParts {
    std::string scheme;
    std::string host;
};

// curl's own parser, so we judge an address exactly as curl will read it.
bool ParseUrl(std::string_view url, UrlParts& parts, std::string* why) {
    CURLU* handle = curl_url();
    if (!handle) {
        if (why) *why = "out of memory";
        return false;
    }
    const std::string text(url);
    // The flag lets schemes curl cannot fetch still parse, so the caller can refuse them by name
    // instead of calling them malformed.
    const CURLUcode rc = curl_url_set(handle, CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME);
    bool ok = rc == CURLUE_OK;
    if (!ok && why) *why = std::string("malformed address: ") + curl_url_strerror(rc);
    // curl allocates the string it hands out, so it is copied and then freed. A part the address
    // lacks leaves `out` as it was.
    auto get = [&](CURLUPart part, std::string& out) {
        char* value = nullptr;
        if (curl_url_get(handle, part, &value, 0) == CURLUE_OK && value) {
            out = value;
            curl_free(value);
        }
    };
    if (ok) {
        get(CURLUPART_SCHEME, parts.scheme);
        get(CURLUPART_HOST, parts.host);
        // The caller compares schemes exactly, so case is evened out here.
        std::transform(parts.scheme.begin(), parts.scheme.end(), parts.scheme.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    }
    curl_url_cleanup(handle);
    return ok;
}

size_t OnData(char* data, size_t size, size_t count, void* user);

// What the callbacks see of one transfer. It lives on the stack of FetchBlocking and is used only
// while curl_easy_perform runs.
struct Transfer {
    WebResponse* response;
    size_t maxBytes;
    const std::atomic<bool>* cancel;
};

// A non-zero result makes curl stop with CURLE_ABORTED_BY_CALLBACK, which becomes "cancelled".
// Relaxed order is enough because the flag carries no other data.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->cancel && t->cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string& body = t->response->body;
    // Keeps the body within maxBytes. With a cap of 100, 90 bytes held and 30 arriving, room is
    // 10: ten bytes are kept and the transfer ends. The 0 returned differs from n, which curl
    // takes as a write failure.
    const size_t room = t->maxBytes > body.size() ? t->maxBytes - body.size() : 0;
    if (n > room) {
        body.append(data, room);
        t->response->truncated = true;
        return 0;  // aborts the transfer
    }
    body.append(data, n);
    return n;
}

bool IsRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

bool IsAllowedWebAddress(std::string_view url, std::string* why) {
    UrlParts parts;
    if (!ParseUrl(url, parts, why)) return false;
    if (parts.scheme == "https" && !parts.host.empty()) return true;
    // The host is compared as text, so http to "localhost" is refused.
    if (parts.scheme == "http" && parts.host == "127.0.0.1") return true;
    if (why) {
        *why = parts.scheme == "http" ? "plain http is allowed only to 127.0.0.1"
                                      : "scheme '" + parts.scheme + "' is not allowed";
    }
    return false;
}

WebResponse FetchBlocking(const std::string& url, const WebRequestOptions& options,
                          const std::atomic<bool>* cancel) {
    GlobalInitOnce();
    WebResponse response;
    using Clock = std::chrono::steady_clock;
    // Fixed once before the loop, so redirects share one time budget: with 10 seconds allowed and
    // 4 spent on the first address, the next gets about 6.
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(options.timeoutSeconds));
    const bool post = options.method == "POST";
    if (!post && options.method != "GET") {
        response.error = "unsupported method " + options.method;
        return response;
    }

    std::string current = url;
    for (int hop = 0;; ++hop) {
        std::string why;
        if (!IsAllowedWebAddress(current, &why)) {
            response.error = "refused " + current + ": " + why;
            return response;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            response.error = "timed out";
            return response;
        }

        CURL* curl = curl_easy_init();
        if (!curl) {
            response.error = "cannot start a web request";
            return response;
        }
        // A redirect answer may have a body of its own; without the reset it would precede the
        // final one and use up part of the cap.
        response.body.clear();
        response.truncated = false;
        response.status = 0;
        Transfer transfer{&response, options.maxBytes, cancel};
        char errorText[CURL_ERROR_SIZE] = {};
        curl_slist* headers = nullptr;
        curl_easy_setopt(curl, CURLOPT_URL, current.c_str());
        // Keeps curl from using signals for its timeouts, as they do not mix well with threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
        // The shorter limit wins: 5 seconds to connect with 2 left overall gives 2000 ms.
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(std::min<double>(options.connectTimeoutSeconds * 1000.0,
                                                            static_cast<double>(left.count()))));
        // Ends the transfer early when the server announces too large a size; OnData enforces the
        // cap when no size is announced.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnData);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
        if (cancel) {
            // curl calls the progress function only when NOPROGRESS is off.
            curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
            curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
        }
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "arena-game");
        if (post) {
            const std::string type = "Content-Type: " + options.contentType;
            // curl copies the header text, so `type` may go out of scope before the transfer; the
            // list itself must last until after it.
            headers = curl_slist_append(headers, type.c_str());
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
            // curl keeps only this pointer, so options.body must stay unchanged until the transfer
            // ends. The explicit size lets a body with zero bytes in it go out whole.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, options.body.c_str());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(options.body.size()));
        }

        const CURLcode rc = curl_easy_perform(curl);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
        std::string location;
        if (rc == CURLE_OK && IsRedirect(response.status)) {
            char* target = nullptr;
            // curl gives the target as an absolute address, even when the server sent a relative
            // one. The string belongs to the handle, so it is copied before the cleanup below.
            if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &target) == CURLE_OK && target) location = target;
        }
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        response.finalUrl = current;

        // Tested before the general error check, because a stop made by OnData would otherwise
        // show up as a plain write error.
        if (response.truncated || rc == CURLE_FILESIZE_EXCEEDED) {
            response.truncated = true;
            response.error = "response larger than " + std::to_string(options.maxBytes) + " bytes";
            return response;
        }
        if (rc == CURLE_ABORTED_BY_CALLBACK) {
            response.error = "cancelled";
            return response;
        }
        if (rc != CURLE_OK) {
            // The buffer holds curl's more detailed message, but may be empty.
            response.error = errorText[0] ? errorText : curl_easy_strerror(rc);
            return response;
        }
        if (IsRedirect(response.status)) {
            if (post) {
                response.error = "redirect of a POST not followed";
                return response;
            }
            if (location.empty()) {
                response.error = "redirect without a target";
                return response;
            }
            // hop counts the redirects already followed: with maxRedirects 3, up to four requests
            // are made and a redirect in the fourth answer fails.
            if (hop >= options.maxRedirects) {
                response.error = "too many redirects";
                return response;
            }
            current = location;
            continue;
        }
        // The status and body stay in the response, so a caller can still read the server's error
        // page.
        if (response.status < 200 || response.status > 299) {
            response.error = "HTTP status " + std::to_string(response.status);
            return response;
        }
        response.ok = true;
        return response;
    }
}

// Shared by the owner and the worker. The url and options are filled in before the thread starts,
// the response is the worker's until `done` is true, and `cancel` carries the owner's wish to
// stop.
struct WebRequest::State {
    std::string url;
    WebRequestOptions options;
    WebResponse response;
    std::atomic<bool> done{false};
    std::atomic<bool> cancel{false};
    std::thread worker;
};

WebRequest::WebRequest(std::shared_ptr<State> state) : state_(std::move(state)) {}

std::unique_ptr<WebRequest> WebRequest::Start(std::string url, WebRequestOptions options) {
    auto state = std::make_shared<State>();
    state->url = std::move(url);
    state->options = std::move(options);
    GlobalInitOnce();  // before any thread can race to it
    // The thread takes a plain pointer, so it does not share ownership of the State that holds it.
    // The destructor joins before letting go of state_, which keeps the pointer valid.
    State* raw = state.get();
    state->worker = std::thread([raw] {
        raw->response = FetchBlocking(raw->url, raw->options, &raw->cancel);
        // Must come after the response is written: the release here pairs with the acquire in
        // done(), so a thread that sees true also sees the whole response.
        raw->done.store(true, std::memory_order_release);
    });
    return std::unique_ptr<WebRequest>(new WebRequest(std::move(state)));
}

// A finished worker is still joinable and must be joined, since destroying a joinable std::thread
// ends the program. The flag is set before the join; otherwise the wait could last for the full
// timeout.
WebRequest::~WebRequest() {
    if (!state_ || !state_->worker.joinable()) return;
    state_->cancel = true;
    state_->worker.join();
}

bool WebRequest::done() const { return state_->done.load(std::memory_order_acquire); }
const WebResponse& WebRequest::response() const { return state_->response; }
const std::string& WebRequest::url() const { return state_->url; }

}  // namespace engine
