/*
 * Keeps integer and string settings in a map in memory and mirrors them to one SQLite table.
 * Opening loads the whole table, and getters then read the map alone. Setters and deletes change
 * the map and note the key in changed_ or deleted_; nothing reaches the table until Save writes
 * both sets in one transaction. A store whose file cannot be opened goes on without a database
 * handle, and Save then fails once there is something to write.
 */
#include "engine/store/SettingsStore.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <utility>

#include "engine/core/DebugLog.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
// Save fills exactly one of ival and sval in a row; a null sval marks an integer.
const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " ival INTEGER,"
    " sval TEXT)";

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
}  // namespace

std::string SettingsStore::DefaultDataDir() {
    // A variable set to an empty string counts as unset; with neither usable, the empty result
    // makes Open fall back to memory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/arena";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/arena";
    return "";
}

SettingsStore SettingsStore::InMemory(DebugLog& log) { return SettingsStore(log); }

SettingsStore SettingsStore::Open(const std::string& dataDir, DebugLog& log) {
    SettingsStore store(log);
    std::string dir = dataDir.empty() ? DefaultDataDir() : dataDir;
    if (dir.empty()) {
        log.Error("Settings are kept in memory only: no data folder (set HOME or --data-dir)");
        return store;
    }
    std::error_code ec;
    // A folder that cannot be made shows up below: the file fails to open, the rename fails too,
    // and the store stays in memory.
    fs::create_directories(dir, ec);
    const std::string path = (fs::path(dir) / "settings.db").string();
    if (store.OpenFile(path) && store.LoadAll()) return store;

    // Unreadable: keep the old file for inspection and start over, never overwrite it.
    store.Close();
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch()).count();
    std::string aside = path + ".corrupt-" + std::to_string(stamp);
    fs::rename(path, aside, ec);
    if (ec) {
        log.Error("Settings file " + path + " is unreadable and could not be moved aside (" +
                  ec.message() + "); settings are kept in memory only");
        store.values_.clear();
        return store;
    }
    // SQLite could replay a leftover rollback journal of this name into the new file.
    fs::remove(path + "-journal", ec);
    store.movedAside_ = aside;
    log.Error("Settings file " + path + " was unreadable; moved it to " + aside +
              " and started fresh settings");
    // LoadAll may have read some rows before it failed.
    store.values_.clear();
    if (!store.OpenFile(path) || !store.LoadAll()) {
        store.Close();
        log.Error("Settings file " + path + " could not be created; settings are kept in memory only");
    }
    return store;
}

bool SettingsStore::OpenFile(const std::string& path) {
    path_ = path;
    // SQLite usually hands back a handle even when opening fails, so Close is still needed after a
    // false result.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return false;
    // A lock held by another connection is waited for up to about 2 seconds before a statement
    // fails.
    sqlite3_busy_timeout(db_, 2000);
    return Exec(db_, kSchema);
}

bool SettingsStore::LoadAll() {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, ival, sval FROM settings", -1, &st, nullptr) != SQLITE_OK)
        return false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* key = sqlite3_column_text(st, 0);
        if (!key) continue;
        // The type is asked before the value is read, and the length after the text is fetched,
        // because SQLite's conversions can change both. The byte count keeps text with embedded
        // zeros whole. A row with both columns null loads as integer 0.
        if (sqlite3_column_type(st, 2) == SQLITE_TEXT) {
            const unsigned char* text = sqlite3_column_text(st, 2);
            values_[reinterpret_cast<const char*>(key)] =
                std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(st, 2)));
        } else {
            values_[reinterpret_cast<const char*>(key)] = int64_t(sqlite3_column_int64(st, 1));
        }
    }
    sqlite3_finalize(st);
    // An error part-way ends the loop as well; only a full read counts as success.
    return rc == SQLITE_DONE;
}

void SettingsStore::Close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// Assignment closes the current handle first, so db_ must already be null here.
SettingsStore::SettingsStore(SettingsStore&& other) noexcept { *this = std::move(other); }

SettingsStore& SettingsStore::operator=(SettingsStore&& other) noexcept {
    if (this == &other) return *this;
    Close();
    log_ = other.log_;
    // Emptied in the source, or its destructor would close the handle this store now uses.
    db_ = std::exchange(other.db_, nullptr);
    path_ = std::move(other.path_);
    movedAside_ = std::move(other.movedAside_);
    values_ = std::move(other.values_);
    changed_ = std::move(other.changed_);
    deleted_ = std::move(other.deleted_);
    return *this;
}

SettingsStore::~SettingsStore() { Close(); }

int SettingsStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int64_t* v = std::get_if<int64_t>(&it->second);
    if (!v) return defaultValue;
    // A value written by some other tool may be out of range: clamp rather than wrap.
    if (*v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (*v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return int(*v);
}

std::string SettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

void SettingsStore::Touch(const std::string& key) {
    // A key is in at most one of the two sets, so setting a deleted key again cancels its
    // deletion.
    changed_.insert(key);
    deleted_.erase(key);
}

void SettingsStore::SetInt(const std::string& key, int value) {
    values_[key] = int64_t(value);
    Touch(key);
}

void SettingsStore::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
    Touch(key);
}

void SettingsStore::DeleteKey(const std::string& key) {
    if (values_.erase(key) == 0) return;
    // Save looks up each changed key in the map, so an erased key must leave changed_.
    changed_.erase(key);
    deleted_.insert(key);
}

void SettingsStore::DeleteAll() {
    for (auto& [key, _] : values_) deleted_.insert(key);
    values_.clear();
    changed_.clear();
}

bool SettingsStore::Save() {
    if (!dirty()) return true;
    if (!db_) return false;  // memory-only store: nothing to write to
    // Takes the write lock at once, so a busy database fails here before any row is touched.
    bool ok = Exec(db_, "BEGIN IMMEDIATE");
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    ok = ok && sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO settings(key, ival, sval) VALUES(?, ?, ?)", -1,
                                  &put, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_prepare_v2(db_, "DELETE FROM settings WHERE key = ?", -1, &del, nullptr) == SQLITE_OK;
    for (auto it = deleted_.begin(); ok && it != deleted_.end(); ++it) {
        sqlite3_bind_text(del, 1, it->c_str(), int(it->size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(del) == SQLITE_DONE;
        sqlite3_reset(del);
    }
    for (auto it = changed_.begin(); ok && it != changed_.end(); ++it) {
        const Value& v = values_.at(*it);
        sqlite3_bind_text(put, 1, it->c_str(), int(it->size()), SQLITE_TRANSIENT);
        if (auto* i = std::get_if<int64_t>(&v)) {
            sqlite3_bind_int64(put, 2, *i);
            sqlite3_bind_null(put, 3);
        } else {
            const auto& s = std::get<std::string>(v);
            sqlite3_bind_null(put, 2);
            sqlite3_bind_text(put, 3, s.c_str(), int(s.size()), SQLITE_TRANSIENT);
        }
        ok = sqlite3_step(put) == SQLITE_DONE;
        sqlite3_reset(put);
    }
    sqlite3_finalize(put);
    sqlite3_finalize(del);
    ok = ok && Exec(db_, "COMMIT");
    // The key sets are cleared only after a successful commit, so a later Save tries the same
    // changes again.
    if (!ok) {
        log_->Error(std::string("Settings could not be saved to ") + path_ + ": " + sqlite3_errmsg(db_));
        Exec(db_, "ROLLBACK");
        return false;
    }
    changed_.clear();
    deleted_.clear();
    return true;
}

}  // namespace engine
