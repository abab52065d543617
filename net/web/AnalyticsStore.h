#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "net/web/SqliteDatabase.h"

namespace net::web {

struct AnalyticsEvent {
    std::string address;
    std::string event;
    std::string paramsJson;  // a JSON object as text
};

// The analytics collector's table: events appended in arrival order; once it holds more
// than maxRows the oldest go, so the file never grows without bound. Thread-safe.
class AnalyticsStore {
public:
    AnalyticsStore(const std::string& databasePath, int64_t maxRows);

    bool ok() const { return db_.ok() && ready_; }
    const std::string& error() const { return db_.error(); }

    bool Append(const AnalyticsEvent& event);
    int64_t Count();
    std::vector<AnalyticsEvent> Latest(int count);  // newest first

private:
    std::mutex mutex_;
    SqliteDatabase db_;
    bool ready_ = false;
    int64_t maxRows_;
};

}  // namespace net::web
