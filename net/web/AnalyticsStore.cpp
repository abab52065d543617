/*
 * Appends events to an SQLite table and reads them back, with one mutex serialising appends and
 * reads. The constructor creates the table, and each successful insert is followed by deleting the
 * rows beyond the limit, with the rising seq serving as the row's age.
 */
#include "net/web/AnalyticsStore.h"

#include <sqlite3.h>

namespace net::web {

// A limit of 0 would make Append delete the row it just wrote, so the least is 1.
AnalyticsStore::AnalyticsStore(const std::string& databasePath, int64_t maxRows)
    : db_(databasePath), maxRows_(maxRows < 1 ? 1 : maxRows) {
    ready_ = db_.Exec(
        "CREATE TABLE IF NOT EXISTS analytics ("
        " seq INTEGER PRIMARY KEY AUTOINCREMENT, received_at INTEGER NOT NULL,"
        " address TEXT NOT NULL, event TEXT NOT NULL, params TEXT NOT NULL)");
}

bool AnalyticsStore::Append(const AnalyticsEvent& event) {
    std::lock_guard lock(mutex_);
    if (!ok()) return false;
    SqliteStatement insert(db_, "INSERT INTO analytics(received_at, address, event, params) "
                                "VALUES(strftime('%s','now'), ?1, ?2, ?3)");
    if (!insert.ok()) return false;
    sqlite3_bind_text(insert.get(), 1, event.address.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert.get(), 2, event.event.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert.get(), 3, event.paramsJson.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(insert.get()) != SQLITE_DONE) return false;
    const int64_t seq = sqlite3_last_insert_rowid(db_.handle());
    SqliteStatement trim(db_, "DELETE FROM analytics WHERE seq <= ?1");
    // With maxRows_ 1000 and seq 1005, rows up to 5 go and 6 to 1005 stay. A failed trim does not
    // undo the append, and the next one that works deletes the leftovers.
    if (trim.ok() && seq > maxRows_) {
        sqlite3_bind_int64(trim.get(), 1, seq - maxRows_);
        sqlite3_step(trim.get());
    }
    return true;
}

// A failed query gives 0, the same as an empty table.
int64_t AnalyticsStore::Count() {
    std::lock_guard lock(mutex_);
    SqliteStatement query(db_, "SELECT count(*) FROM analytics");
    if (!query.ok() || sqlite3_step(query.get()) != SQLITE_ROW) return 0;
    return sqlite3_column_int64(query.get(), 0);
}

std::vector<AnalyticsEvent> AnalyticsStore::Latest(int count) {
    std::vector<AnalyticsEvent> events;
    std::lock_guard lock(mutex_);
    SqliteStatement query(db_, "SELECT address, event, params FROM analytics ORDER BY seq DESC LIMIT ?1");
    if (!query.ok()) return events;
    sqlite3_bind_int(query.get(), 1, count);
    // Copies each text before the next step invalidates SQLite's pointer.
    auto text = [&](int column) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(query.get(), column))); };
    while (sqlite3_step(query.get()) == SQLITE_ROW) events.push_back({text(0), text(1), text(2)});
    return events;
}

}  // namespace net::web
