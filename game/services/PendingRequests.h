#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/web/WebRequest.h"

namespace game {

// Web requests in flight and what to do with each answer, on the game's thread: Poll runs
// the handlers of the finished ones. Dropping the list cancels what is still running.
class PendingRequests {
public:
    using Handler = std::function<void(const engine::WebResponse&)>;

    void Start(const std::string& url, engine::WebRequestOptions options, Handler handler);
    void Poll();
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::unique_ptr<engine::WebRequest> request;
        Handler handler;
    };
    std::vector<Entry> entries_;
};

}  // namespace game
