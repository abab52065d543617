#pragma once
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace net::web {

// One SQLite connection of the web services. Opening never throws: a failure is in error().
class SqliteDatabase {
public:
    explicit SqliteDatabase(const std::string& path);  // ":memory:" for a database in memory
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    bool ok() const { return db_ != nullptr; }
    const std::string& error() const { return error_; }
    sqlite3* handle() const { return db_; }

    bool Exec(const char* sql);  // false, with error() set, on failure

private:
    sqlite3* db_ = nullptr;
    std::string error_;
};

// A prepared statement that finalises itself.
class SqliteStatement {
public:
    SqliteStatement(SqliteDatabase& db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace net::web
