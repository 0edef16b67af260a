// One SQLite connection of the registry store and the small tools every operation uses on it:
// cached statements run through Query, write transactions, and the text of a failure. Opening a
// connection onto a store file (folders, schema, journal mode) is in registry_schema.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace plat::registry_detail {

// Used by one thread at a time (the store's pool hands it over under its mutex).
class Connection {
public:
    explicit Connection(sqlite3* db) : db_(db) {}
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* db() const { return db_; }

    // The statement for `sql`, prepared once: the text's address is the cache key, so `sql`
    // must be a constant that lives as long as the program.
    sqlite3_stmt* Prepare(const char* sql, int& rc);
    // Follows SetBusyTimeoutMs() when the connection is taken from the pool.
    void ApplyBusyTimeout();

private:
    sqlite3* db_;
    std::unordered_map<const char*, sqlite3_stmt*> statements_;
    int busyTimeoutMs_ = -1;
};

// One run of a cached statement; resets it when it goes out of scope. Bind errors are kept and
// returned by Step().
class Query {
public:
    Query(Connection& connection, const char* sql);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& Bind(int index, std::int64_t value);
    Query& Bind(int index, const std::string& text);
    Query& BindBlob(int index, const std::uint8_t* data, std::size_t size);

    // SQLITE_ROW, SQLITE_DONE or the error.
    int Step();

    bool IsNull(int column) const;
    std::int64_t Int(int column) const;
    std::string Text(int column) const;
    std::vector<std::uint8_t> Blob(int column) const;

private:
    Query& Check(int rc);

    sqlite3_stmt* stmt_;
    int rc_;
};

// Runs a statement to its end: SQLITE_OK or the error.
int Exec(Connection& connection, const char* sql);

// BEGIN IMMEDIATE takes the write lock up front (waiting up to the busy timeout), so a write
// never fails half-way on a lock; anything not committed is rolled back.
class WriteTransaction {
public:
    explicit WriteTransaction(Connection& connection) : connection_(connection) {}
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    int Begin();
    int Commit();

private:
    Connection& connection_;
    bool open_ = false;
};

// SQLite's message, with the system's reason when a system call failed ("Permission denied").
// `db` may be null (a connection that never opened).
std::string Reason(sqlite3* db, int rc);

// A connection onto the store file at `path`, ready for the operations: missing folders made,
// the schema checked (created in a new file), write-ahead logging on. On failure `connection`
// is null and `code` / `reason` say why; a file that is not a store of ours is left untouched.
struct Opened {
    std::unique_ptr<Connection> connection;
    int code = 0;
    std::string reason;
};
Opened OpenConnection(const std::string& path);

}  // namespace plat::registry_detail
