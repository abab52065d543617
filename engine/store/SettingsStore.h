#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <variant>

struct sqlite3;

namespace engine {

class DebugLog;

// The persistent key-value settings of one player: integers and strings, kept in memory
// and written by an explicit Save (one transaction). Backed by an SQLite file
// "settings.db" in the data folder. A file that cannot be read is moved aside and a fresh
// store begins, with an error line saying where the old file went.
class SettingsStore {
public:
    // Never fails: without a usable folder the store lives in memory only (logged).
    static SettingsStore Open(const std::string& dataDir, DebugLog& log);
    static SettingsStore InMemory(DebugLog& log);
    static std::string DefaultDataDir();  // $XDG_DATA_HOME/arena or ~/.local/share/arena

    SettingsStore(SettingsStore&& other) noexcept;
    SettingsStore& operator=(SettingsStore&& other) noexcept;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;
    ~SettingsStore();

    // A key holds one kind of value; reading it as the other kind gives the default.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
    void DeleteKey(const std::string& key);
    void DeleteAll();

    bool Save();  // false, with an error line, when the file could not be written
    bool dirty() const { return !changed_.empty() || !deleted_.empty(); }
    const std::string& path() const { return path_; }
    const std::string& movedAsidePath() const { return movedAside_; }  // empty unless recovered

private:
    using Value = std::variant<int64_t, std::string>;
    explicit SettingsStore(DebugLog& log) : log_(&log) {}
    bool OpenFile(const std::string& path);
    bool LoadAll();
    void Close();
    void Touch(const std::string& key);

    DebugLog* log_;
    sqlite3* db_ = nullptr;
    std::string path_;
    std::string movedAside_;
    std::map<std::string, Value> values_;
    std::set<std::string> changed_;
    std::set<std::string> deleted_;
};

}  // namespace engine
