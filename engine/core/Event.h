#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

// A plain callback list. Subscribing or unsubscribing from inside a callback is safe: new
// subscribers are first called on the next dispatch, removed ones are never called again.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = uint64_t;

    Id Subscribe(Handler handler) {
        Id id = ++lastId_;
        entries_.push_back({id, std::move(handler)});
        return id;
    }
    Id operator+=(Handler handler) { return Subscribe(std::move(handler)); }

    void Unsubscribe(Id id) {
        for (auto& e : entries_)
            if (e.id == id) e.id = 0;
        if (depth_ == 0) Compact();
    }

    void Invoke(Args... args) {
        ++depth_;
        const size_t n = entries_.size();  // late subscribers wait for the next dispatch
        for (size_t i = 0; i < n; ++i) {
            if (entries_[i].id == 0) continue;
            Handler h = entries_[i].handler;  // the entry may move if the list grows
            h(args...);
        }
        if (--depth_ == 0) Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

    void Clear() {
        for (auto& e : entries_) e.id = 0;
        if (depth_ == 0) Compact();
    }
    size_t Count() const {
        size_t n = 0;
        for (auto& e : entries_) n += e.id != 0;
        return n;
    }

private:
    struct Entry {
        Id id;
        Handler handler;
    };
    void Compact() {
        std::erase_if(entries_, [](const Entry& e) { return e.id == 0; });
    }
    std::vector<Entry> entries_;
    Id lastId_ = 0;
    int depth_ = 0;
};

}  // namespace engine
