/*
 * Pairs each request with its handler until Poll finds it done, then runs the handlers in the
 * order the requests were started.
 */
#include "game/services/PendingRequests.h"

namespace game {

void PendingRequests::Start(const std::string& url, engine::WebRequestOptions options, Handler handler) {
    entries_.push_back({engine::WebRequest::Start(url, std::move(options)), std::move(handler)});
}

void PendingRequests::Poll() {
    // Handlers may start new requests: take the finished ones out first.
    std::vector<Entry> finished;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->request->done()) {
            finished.push_back(std::move(*it));
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    // The finished requests no longer count in size() here, and one started by a handler waits for
    // the next Poll.
    for (Entry& e : finished)
        if (e.handler) e.handler(e.request->response());
}

}  // namespace game
