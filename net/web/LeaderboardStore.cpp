/*
 * Keeps one row per player in SQLite and ranks the rows by score. Submit checks the input before
 * it takes the lock, then lets a single upsert insert or merge the row; Top reads the rows back in
 * order. Both share one connection under the mutex and give up early when the constructor could
 * not set up the table.
 */
#include "net/web/LeaderboardStore.h"

#include <sqlite3.h>

#include <algorithm>

#include "net/web/PlayerText.h"

namespace net::web {

LeaderboardStore::LeaderboardStore(const std::string& databasePath, int minScore, int maxScore)
    : db_(databasePath), minScore_(minScore), maxScore_(maxScore) {
    // The index follows the first two sort keys of Top.
    ready_ = db_.Exec(
        "CREATE TABLE IF NOT EXISTS leaderboard ("
        " player_id TEXT PRIMARY KEY, name TEXT NOT NULL, score INTEGER NOT NULL,"
        " updated_at INTEGER NOT NULL);"
        "CREATE INDEX IF NOT EXISTS leaderboard_by_score ON leaderboard(score DESC, updated_at ASC);");
}

LeaderboardStore::Result LeaderboardStore::Submit(const std::string& playerId, const std::string& name, int score,
                                                  int* best) {
    if (!IsValidPlayerId(playerId)) return Result::BadId;
    if (score < minScore_ || score > maxScore_) return Result::BadScore;
    const std::string clean = CleanPlayerName(name);
    std::lock_guard lock(mutex_);
    if (!ok()) return Result::Failed;
    // The first to reach a score stays ahead of later ones: updated_at changes only when
    // the score rises.
    SqliteStatement upsert(db_,
                           "INSERT INTO leaderboard(player_id, name, score, updated_at) "
                           "VALUES(?1, ?2, ?3, strftime('%s','now')) "
                           "ON CONFLICT(player_id) DO UPDATE SET name = excluded.name, "
                           " updated_at = CASE WHEN excluded.score > score THEN excluded.updated_at "
                           "                   ELSE updated_at END, "
                           " score = max(score, excluded.score)");
    // The SET expressions see the old row, so the order of assignments does not matter. With 500
    // stored, submitting 400 or 500 changes just the name, while 700 also replaces the score and
    // updated_at.
    if (!upsert.ok()) return Result::Failed;
    sqlite3_bind_text(upsert.get(), 1, playerId.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(upsert.get(), 2, clean.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert.get(), 3, score);
    if (sqlite3_step(upsert.get()) != SQLITE_DONE) return Result::Failed;
    // Read back rather than taken from `score`: after submitting 400 over a stored 500, best is
    // 500.
    if (best) {
        SqliteStatement read(db_, "SELECT score FROM leaderboard WHERE player_id = ?1");
        if (!read.ok()) return Result::Failed;
        sqlite3_bind_text(read.get(), 1, playerId.c_str(), -1, SQLITE_TRANSIENT);
        *best = sqlite3_step(read.get()) == SQLITE_ROW ? sqlite3_column_int(read.get(), 0) : score;
    }
    return Result::Stored;
}

std::vector<LeaderboardRow> LeaderboardStore::Top(int count) {
    std::vector<LeaderboardRow> rows;
    // A count of 0 or less gives at most one row, and above 100 at most 100.
    count = std::clamp(count, 1, 100);
    std::lock_guard lock(mutex_);
    if (!ok()) return rows;
    SqliteStatement query(db_, "SELECT name, score FROM leaderboard ORDER BY score DESC, updated_at ASC, "
                               "player_id ASC LIMIT ?1");
    if (!query.ok()) return rows;
    sqlite3_bind_int(query.get(), 1, count);
    while (sqlite3_step(query.get()) == SQLITE_ROW) {
        LeaderboardRow row;
        // Rank is the position in the sorted result, so two equal top scores get 1 and 2.
        row.rank = static_cast<int>(rows.size()) + 1;
        row.name = reinterpret_cast<const char*>(sqlite3_column_text(query.get(), 0));
        row.score = sqlite3_column_int(query.get(), 1);
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace net::web
