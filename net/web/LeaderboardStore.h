#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "net/web/SqliteDatabase.h"

namespace net::web {

struct LeaderboardRow {
    int rank = 0;
    std::string name;
    int score = 0;
};

// The level leaderboard: one row per player id with the best score the player reached.
// Thread-safe (the web server answers on several threads).
class LeaderboardStore {
public:
    LeaderboardStore(const std::string& databasePath, int minScore, int maxScore);

    bool ok() const { return db_.ok() && ready_; }
    const std::string& error() const { return db_.error(); }

    enum class Result { Stored, BadId, BadScore, Failed };
    // Keeps the higher of the stored and the given score; the name is cleaned and replaces the
    // stored one. `best` receives the score kept.
    Result Submit(const std::string& playerId, const std::string& name, int score, int* best = nullptr);
    std::vector<LeaderboardRow> Top(int count);

    int minScore() const { return minScore_; }
    int maxScore() const { return maxScore_; }

private:
    std::mutex mutex_;
    SqliteDatabase db_;
    bool ready_ = false;
    int minScore_;
    int maxScore_;
};

}  // namespace net::web
