/*
 * Runs SQL for the registry store on one SQLite connection. A Query borrows a prepared statement
 * from the Connection's cache, takes its bindings, steps it and gives it back reset, so each text
 * is compiled once per connection. Because the statement is shared, two live Query objects with
 * the same text on one connection would disturb each other. Exec and WriteTransaction are built on
 * Query, and failures travel as SQLite result codes.
 */
#include "platform/sys/registry_connection.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>

#include "platform/sys/registry_store.h"

namespace plat::registry_detail {

namespace {

std::atomic<int> g_busyTimeoutMs{5000};

// SQL texts; their addresses key each connection's statement cache.
const char kBegin[] = "BEGIN IMMEDIATE";
const char kCommit[] = "COMMIT";
const char kRollback[] = "ROLLBACK";

}  // namespace

void SetBusyTimeoutMs(int milliseconds) {
    g_busyTimeoutMs = milliseconds < 0 ? 0 : milliseconds;
}

// ---- the connection ----

Connection::~Connection() {
    // Statements go first: sqlite3_close refuses with SQLITE_BUSY while one is still prepared, and
    // the connection would stay open.
    for (auto& entry : statements_) sqlite3_finalize(entry.second);
    sqlite3_close(db_);
}

// A cache hit leaves rc as it was, so the caller starts it at SQLITE_OK. A failed prepare is not
// cached, and the next call tries again.
sqlite3_stmt* Connection::Prepare(const char* sql, int& rc) {
    if (auto found = statements_.find(sql); found != statements_.end())
        return found->second;
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK)
        return nullptr;
    statements_.emplace(sql, stmt);
    return stmt;
}

void Connection::ApplyBusyTimeout() {
    const int wanted = g_busyTimeoutMs.load();
    // The setting is clamped to 0 or more and busyTimeoutMs_ starts at -1, so the first call
    // always reaches SQLite.
    if (wanted != busyTimeoutMs_) {
        sqlite3_busy_timeout(db_, wanted);
        busyTimeoutMs_ = wanted;
    }
}

// ---- one run of a statement ----

// rc_ is set before Prepare may store a failure in it.
Query::Query(Connection& connection, const char* sql) : stmt_(nullptr), rc_(SQLITE_OK) {
    stmt_ = connection.Prepare(sql, rc_);
}

Query::~Query() {
    if (stmt_ != nullptr) {
        // Without the reset, a statement stopped at a row would keep its read transaction open.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
}

Query& Query::Bind(int index, std::int64_t value) {
    return Check(stmt_ ? sqlite3_bind_int64(stmt_, index, value) : rc_);
}

Query& Query::Bind(int index, const std::string& text) {
    return Check(
        stmt_ ? sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8)
              : rc_);
}

Query& Query::BindBlob(int index, const std::uint8_t* data, std::size_t size) {
    if (stmt_ == nullptr)
        return *this;
    // A null pointer would bind NULL; an empty value is an empty blob.
    return Check(size == 0 ? sqlite3_bind_zeroblob(stmt_, index, 0)
                           : sqlite3_bind_blob64(stmt_, index, data, size, SQLITE_TRANSIENT));
}

int Query::Step() {
    if (stmt_ == nullptr || rc_ != SQLITE_OK)
        return rc_ == SQLITE_OK ? SQLITE_MISUSE : rc_;
    return sqlite3_step(stmt_);
}

bool Query::IsNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::int64_t Query::Int(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

std::string Query::Text(int column) const {
    const auto* text = sqlite3_column_text(stmt_, column);
    // The size is asked after the text, because fetching the text may convert the value and change
    // its byte count.
    const int size = sqlite3_column_bytes(stmt_, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size))
                : std::string();
}

std::vector<std::uint8_t> Query::Blob(int column) const {
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
    const int size = sqlite3_column_bytes(stmt_, column);
    return data ? std::vector<std::uint8_t>(data, data + size) : std::vector<std::uint8_t>();
}

Query& Query::Check(int rc) {
    // The first error wins: if one bind fails and the next succeeds, Step still returns the
    // failure and runs nothing.
    if (rc_ == SQLITE_OK)
        rc_ = rc;
    return *this;
}

int Exec(Connection& connection, const char* sql) {
    Query query(connection, sql);
    int rc;
    while ((rc = query.Step()) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// ---- write transactions ----

WriteTransaction::~WriteTransaction() {
    if (open_)
        Exec(connection_, kRollback);
}

int WriteTransaction::Begin() {
    const int rc = Exec(connection_, kBegin);
    open_ = rc == SQLITE_OK;
    return rc;
}

int WriteTransaction::Commit() {
    const int rc = Exec(connection_, kCommit);
    // After a failed commit, such as SQLITE_BUSY, open_ stays true and the destructor rolls back.
    if (rc == SQLITE_OK)
        open_ = false;
    return rc;
}

std::string Reason(sqlite3* db, int rc) {
    if (db == nullptr)
        return sqlite3_errstr(rc);
    std::string reason = sqlite3_errmsg(db);
    if (const int error = sqlite3_system_errno(db); error != 0)
        reason += std::string(" (") + std::strerror(error) + ")";
    return reason;
}

}  // namespace plat::registry_detail
