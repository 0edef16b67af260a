#include "platform/sys/registry_store.h"

#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "platform/sys/debug_output.h"
#include "platform/sys/utf16.h"

namespace plat::registry_detail {

namespace {

constexpr int kSchemaVersion = 1;
constexpr std::size_t kMaxKeyNameChars = 255;
constexpr std::size_t kMaxValueNameChars = 16383;

std::atomic<int> g_busyTimeoutMs{5000};

// Proper UTF-16 without NULs, so that the UTF-8 text in the store gives back the same name.
bool IsCleanUtf16(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == 0)
            return false;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return false;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

Name MakeName(std::u16string_view text) {
    return Name{Utf16ToUtf8(text), Utf16ToUtf8(ToLower(text))};
}

std::string JoinPath(const std::string& base, const std::string& fold) {
    return base.empty() ? fold : base + "\\" + fold;
}

std::string JoinPath(const std::string& base, const std::vector<Name>& parts) {
    std::string path = base;
    for (const Name& part : parts) path = JoinPath(path, part.fold);
    return path;
}

// Creates the missing folders above `file` with mode 0700. Answers false with errno's text.
bool MakeParentFolders(const std::string& file, std::string& error) {
    const std::size_t slash = file.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return true;
    const std::string folder = file.substr(0, slash);
    for (std::size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos != folder.size() && folder[pos] != '/')
            continue;
        const std::string prefix = folder.substr(0, pos);
        struct stat info {};
        if (::stat(prefix.c_str(), &info) == 0) {
            if (S_ISDIR(info.st_mode))
                continue;
            error = "\"" + prefix + "\" is not a folder";
            return false;
        }
        if (errno != ENOENT) {
            error = "cannot reach the folder \"" + prefix + "\": " + std::strerror(errno);
            return false;
        }
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot create the folder \"" + prefix + "\": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return home;
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        return found->pw_dir;
    return "/tmp";
}

std::string DefaultStorePath() {
    if (const char* env = std::getenv("NETUI_REGISTRY_STORE"); env != nullptr && env[0] != '\0')
        return env;
    std::string state;
    // XDG asks to ignore a relative XDG_STATE_HOME.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && xdg[0] == '/')
        state = xdg;
    else
        state = HomeFolder() + "/.local/state";
    return state + "/netui/registry.db";
}

std::mutex g_currentMutex;
std::string g_explicitPath;
std::shared_ptr<RegistryStore> g_current;

// SQLite's message, with the system's reason when a system call failed ("Permission denied").
std::string Reason(sqlite3* db, int rc) {
    if (db == nullptr)
        return sqlite3_errstr(rc);
    std::string reason = sqlite3_errmsg(db);
    if (const int error = sqlite3_system_errno(db); error != 0)
        reason += std::string(" (") + std::strerror(error) + ")";
    return reason;
}

std::string ResolvePathLocked() {
    return g_explicitPath.empty() ? DefaultStorePath() : g_explicitPath;
}

// SQL texts; their addresses key each connection's statement cache.
const char kBegin[] = "BEGIN IMMEDIATE";
const char kCommit[] = "COMMIT";
const char kRollback[] = "ROLLBACK";
const char kUserVersion[] = "PRAGMA user_version";
const char kCountTables[] = "SELECT count(*) FROM sqlite_master";
const char kKeyById[] = "SELECT readable FROM keys WHERE id = ?1";
const char kKeyByPath[] = "SELECT id, readable FROM keys WHERE path = ?1";
const char kInsertKey[] = "INSERT INTO keys(parent, path, name, fold) VALUES(?1, ?2, ?3, ?4)";
const char kQueryValue[] =
    "SELECT k.readable, v.type, v.data FROM keys k "
    "LEFT JOIN reg_values v ON v.key_id = k.id AND v.fold = ?2 WHERE k.id = ?1";
const char kQueryValueAt[] =
    "SELECT k.readable, v.type, v.data FROM keys k "
    "LEFT JOIN reg_values v ON v.key_id = k.id AND v.fold = ?2 WHERE k.path = ?1";
const char kUpsertValue[] =
    "INSERT INTO reg_values(key_id, fold, name, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(key_id, fold) DO UPDATE SET type = excluded.type, data = excluded.data";
const char kDeleteValue[] = "DELETE FROM reg_values WHERE key_id = ?1 AND fold = ?2";
// Descendants of a path P are the paths in (P + "\", P + "]"): '\' is 0x5C, ']' 0x5D.
const char kDeleteTreeValues[] =
    "DELETE FROM reg_values WHERE key_id = ?3 OR key_id IN (SELECT id FROM keys WHERE path > ?1 AND path < "
    "?2)";
const char kDeleteTreeKeys[] = "DELETE FROM keys WHERE path > ?1 AND path < ?2";
const char kDeleteAllValues[] = "DELETE FROM reg_values";
const char kDeleteAllKeys[] = "DELETE FROM keys WHERE id <> 1";
const char kDeleteKey[] = "DELETE FROM keys WHERE id = ?1";
const char kEnumKey[] =
    "SELECT k.readable, (SELECT c.name FROM keys c WHERE c.parent = k.id ORDER BY c.fold LIMIT 1 OFFSET ?2) "
    "FROM keys k WHERE k.id = ?1";
const char kEnumValue[] =
    "SELECT k.readable, v.name, v.type, v.data FROM keys k LEFT JOIN "
    "(SELECT name, type, data FROM reg_values WHERE key_id = ?1 ORDER BY fold LIMIT 1 OFFSET ?2) v ON 1 "
    "WHERE k.id = ?1";
const char kSetReadable[] = "UPDATE keys SET readable = ?2 WHERE id = ?1";

const char kCreateSchema[] =
    "CREATE TABLE keys("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  parent INTEGER,"
    "  path TEXT NOT NULL UNIQUE,"
    "  name TEXT NOT NULL,"
    "  fold TEXT NOT NULL,"
    "  readable INTEGER NOT NULL DEFAULT 1);"
    "CREATE INDEX keys_children ON keys(parent, fold);"
    "CREATE TABLE reg_values("
    "  key_id INTEGER NOT NULL,"
    "  fold TEXT NOT NULL,"
    "  name TEXT NOT NULL,"
    "  type INTEGER NOT NULL,"
    "  data BLOB NOT NULL,"
    "  PRIMARY KEY(key_id, fold)) WITHOUT ROWID;"
    "INSERT INTO keys(id, parent, path, name, fold) VALUES(1, NULL, '', '', '');"
    "PRAGMA user_version = 1;";

}  // namespace

// One SQLite connection with its prepared statements. Used by one thread at a time (the pool
// hands it over under the store's mutex).
class Connection {
public:
    explicit Connection(sqlite3* db) : db_(db) {}
    ~Connection() {
        for (auto& entry : statements_) sqlite3_finalize(entry.second);
        sqlite3_close(db_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* db() const { return db_; }

    sqlite3_stmt* Prepare(const char* sql, int& rc) {
        if (auto found = statements_.find(sql); found != statements_.end())
            return found->second;
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rc != SQLITE_OK)
            return nullptr;
        statements_.emplace(sql, stmt);
        return stmt;
    }

    void ApplyBusyTimeout() {
        const int wanted = g_busyTimeoutMs.load();
        if (wanted != busyTimeoutMs_) {
            sqlite3_busy_timeout(db_, wanted);
            busyTimeoutMs_ = wanted;
        }
    }

private:
    sqlite3* db_;
    std::unordered_map<const char*, sqlite3_stmt*> statements_;
    int busyTimeoutMs_ = -1;
};

namespace {

// One run of a cached statement; resets it when it goes out of scope. Bind errors are kept
// and returned by Step().
class Query {
public:
    Query(Connection& connection, const char* sql) : stmt_(connection.Prepare(sql, rc_)) {}
    ~Query() {
        if (stmt_ != nullptr) {
            sqlite3_reset(stmt_);
            sqlite3_clear_bindings(stmt_);
        }
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& Bind(int index, std::int64_t value) {
        return Check(stmt_ ? sqlite3_bind_int64(stmt_, index, value) : rc_);
    }
    Query& Bind(int index, const std::string& text) {
        return Check(
            stmt_ ? sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8)
                  : rc_);
    }
    Query& BindBlob(int index, const std::uint8_t* data, std::size_t size) {
        if (stmt_ == nullptr)
            return *this;
        // A null pointer would bind NULL; an empty value is an empty blob.
        return Check(size == 0 ? sqlite3_bind_zeroblob(stmt_, index, 0)
                               : sqlite3_bind_blob64(stmt_, index, data, size, SQLITE_TRANSIENT));
    }

    // SQLITE_ROW, SQLITE_DONE or the error.
    int Step() {
        if (stmt_ == nullptr || rc_ != SQLITE_OK)
            return rc_ == SQLITE_OK ? SQLITE_MISUSE : rc_;
        return sqlite3_step(stmt_);
    }

    bool IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string Text(int column) const {
        const auto* text = sqlite3_column_text(stmt_, column);
        const int size = sqlite3_column_bytes(stmt_, column);
        return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size))
                    : std::string();
    }
    std::vector<std::uint8_t> Blob(int column) const {
        const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
        const int size = sqlite3_column_bytes(stmt_, column);
        return data ? std::vector<std::uint8_t>(data, data + size) : std::vector<std::uint8_t>();
    }

private:
    Query& Check(int rc) {
        if (rc_ == SQLITE_OK)
            rc_ = rc;
        return *this;
    }
    sqlite3_stmt* stmt_;
    int rc_ = SQLITE_OK;
};

int Exec(Connection& connection, const char* sql) {
    Query query(connection, sql);
    int rc;
    while ((rc = query.Step()) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// BEGIN IMMEDIATE takes the write lock up front (waiting up to the busy timeout), so a write
// never fails half-way on a lock; anything not committed is rolled back.
class WriteTransaction {
public:
    explicit WriteTransaction(Connection& connection) : connection_(connection) {}
    ~WriteTransaction() {
        if (open_)
            Exec(connection_, kRollback);
    }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    int Begin() {
        const int rc = Exec(connection_, kBegin);
        open_ = rc == SQLITE_OK;
        return rc;
    }
    int Commit() {
        const int rc = Exec(connection_, kCommit);
        if (rc == SQLITE_OK)
            open_ = false;
        return rc;
    }

private:
    Connection& connection_;
    bool open_ = false;
};

// Outcome of one step inside an operation: a store failure (SQLite code), or a registry answer.
struct StepResult {
    int sqlite = SQLITE_OK;
    LSTATUS status = ERROR_SUCCESS;
};

// Looks a key up by id: ERROR_KEY_DELETED when it is gone.
StepResult CheckKey(Connection& c, std::int64_t id, bool* readable) {
    Query query(c, kKeyById);
    query.Bind(1, id);
    const int rc = query.Step();
    if (rc == SQLITE_DONE)
        return {SQLITE_OK, ERROR_KEY_DELETED};
    if (rc != SQLITE_ROW)
        return {rc, ERROR_SUCCESS};
    if (readable != nullptr)
        *readable = query.Int(0) != 0;
    return {};
}

StepResult FindKey(Connection& c, const std::string& path, std::int64_t& id, bool& readable) {
    Query query(c, kKeyByPath);
    query.Bind(1, path);
    const int rc = query.Step();
    if (rc == SQLITE_DONE)
        return {SQLITE_OK, ERROR_FILE_NOT_FOUND};
    if (rc != SQLITE_ROW)
        return {rc, ERROR_SUCCESS};
    id = query.Int(0);
    readable = query.Int(1) != 0;
    return {};
}

// Inside a write transaction: finds or creates each of `parts` below `base`.
StepResult CreatePath(Connection& c, const KeyRow& base, const std::vector<Name>& parts, KeyRow& out,
                      bool& created, bool& readable) {
    out = base;
    created = false;
    for (const Name& part : parts) {
        const std::string path = JoinPath(out.path, part.fold);
        std::int64_t id = 0;
        StepResult found = FindKey(c, path, id, readable);
        if (found.sqlite != SQLITE_OK)
            return found;
        if (found.status == ERROR_FILE_NOT_FOUND) {
            Query insert(c, kInsertKey);
            insert.Bind(1, out.id).Bind(2, path).Bind(3, part.text).Bind(4, part.fold);
            const int rc = insert.Step();
            if (rc != SQLITE_DONE)
                return {rc, ERROR_SUCCESS};
            id = sqlite3_last_insert_rowid(c.db());
            created = true;
            readable = true;
        } else {
            created = false;
        }
        out.id = id;
        out.path = path;
    }
    return {};
}

}  // namespace

// ---- names ----

LSTATUS ParseKeyPath(std::u16string_view subKey, std::vector<Name>& parts) {
    parts.clear();
    if (subKey.empty())
        return ERROR_SUCCESS;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = subKey.find(u'\\', start);
        const std::u16string_view part =
            subKey.substr(start, end == std::u16string_view::npos ? end : end - start);
        if (part.empty() || part.size() > kMaxKeyNameChars || !IsCleanUtf16(part))
            return ERROR_INVALID_PARAMETER;
        parts.push_back(MakeName(part));
        if (end == std::u16string_view::npos)
            break;
        start = end + 1;
    }
    return ERROR_SUCCESS;
}

LSTATUS ParseValueName(std::u16string_view valueName, Name& name) {
    if (valueName.size() > kMaxValueNameChars || !IsCleanUtf16(valueName))
        return ERROR_INVALID_PARAMETER;
    name = MakeName(valueName);
    return ERROR_SUCCESS;
}

// ---- the store and its connection pool ----

RegistryStore::RegistryStore(std::string path) : path_(std::move(path)) {}
RegistryStore::~RegistryStore() = default;

LSTATUS RegistryStore::Fail(const std::string& action, const std::string& reason, int sqliteCode) {
    const std::string line = "Failed to " + action + " the registry store \"" + path_ + "\": " + reason;
    bool report = false;
    {
        std::lock_guard lock(mutex_);
        if (line != lastReported_) {
            lastReported_ = line;
            report = true;
        }
        troubled_ = true;
    }
    if (report)
        ReportProblem(line);
    return (sqliteCode & 0xFF) == SQLITE_NOMEM ? ERROR_NOT_ENOUGH_MEMORY : ERROR_BADDB;
}

void RegistryStore::Succeeded() {
    if (!troubled_.load(std::memory_order_relaxed))
        return;
    std::lock_guard lock(mutex_);
    lastReported_.clear();
    troubled_ = false;
}

std::unique_ptr<Connection> RegistryStore::Acquire(LSTATUS& status) {
    status = ERROR_SUCCESS;
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            std::unique_ptr<Connection> connection = std::move(idle_.back());
            idle_.pop_back();
            connection->ApplyBusyTimeout();
            return connection;
        }
    }
    std::string folderError;
    if (!MakeParentFolders(path_, folderError)) {
        status = Fail("open", folderError, SQLITE_CANTOPEN);
        return nullptr;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(
        path_.c_str(), &db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, nullptr);
    auto connection = std::make_unique<Connection>(db);
    if (rc != SQLITE_OK) {
        status = Fail("open", Reason(db, rc), rc);
        return nullptr;
    }
    connection->ApplyBusyTimeout();

    auto failed = [&](int code, const std::string& reason) {
        status = Fail("open", reason.empty() ? Reason(db, code) : reason, code);
        return nullptr;
    };
    auto readState = [&](std::int64_t& version, std::int64_t& tables) {
        Query versionQuery(*connection, kUserVersion);
        int step = versionQuery.Step();
        if (step != SQLITE_ROW)
            return step;
        version = versionQuery.Int(0);
        Query tablesQuery(*connection, kCountTables);
        if ((step = tablesQuery.Step()) != SQLITE_ROW)
            return step;
        tables = tablesQuery.Int(0);
        return SQLITE_OK;
    };
    // Look before touching anything: a file that is not a store of ours is left exactly as it is.
    auto notOurs = [](std::int64_t version, std::int64_t tables) -> std::string {
        if (version == 0 && tables != 0)
            return "the file holds another database (no schema version)";
        if (version != 0 && version != kSchemaVersion)
            return "unknown schema version " + std::to_string(version) + " (this program knows " +
                   std::to_string(kSchemaVersion) + ")";
        return {};
    };
    std::int64_t version = 0;
    std::int64_t tables = 0;
    if ((rc = readState(version, tables)) != SQLITE_OK)
        return failed(rc, "");
    if (const std::string why = notOurs(version, tables); !why.empty())
        return failed(SQLITE_ERROR, why);

    std::string mode;
    {
        Query query(*connection, "PRAGMA journal_mode = WAL");
        rc = query.Step();
        if (rc != SQLITE_ROW)
            return failed(rc, "");
        mode = query.Text(0);
    }
    if (mode != "wal")
        return failed(SQLITE_ERROR, "cannot use write-ahead logging (journal mode " + mode + ")");
    // FULL: a commit is on disk before the call returns, so a crash loses nothing committed.
    if ((rc = Exec(*connection, "PRAGMA synchronous = FULL")) != SQLITE_OK)
        return failed(rc, "");

    if (version == 0) {
        // A new file: create the schema once, even when several processes open it together.
        WriteTransaction transaction(*connection);
        if ((rc = transaction.Begin()) != SQLITE_OK)
            return failed(rc, "");
        if ((rc = readState(version, tables)) != SQLITE_OK)
            return failed(rc, "");
        if (const std::string why = notOurs(version, tables); !why.empty())
            return failed(SQLITE_ERROR, why);
        if (version == 0 && (rc = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr)) != SQLITE_OK)
            return failed(rc, "");
        if ((rc = transaction.Commit()) != SQLITE_OK)
            return failed(rc, "");
    }
    return connection;
}

void RegistryStore::Release(std::unique_ptr<Connection> connection) {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(connection));
}

// A connection borrowed for one operation. A connection that met an error is dropped, not
// pooled, so a later call starts on a fresh one.
class Lease {
public:
    enum Kind { kRead, kWrite };
    explicit Lease(RegistryStore& store, Kind kind = kRead)
        : store_(store),
          writeLock_(kind == kWrite ? std::unique_lock(store.writeMutex_) : std::unique_lock<std::mutex>()),
          connection_(store.Acquire(status_)) {}
    ~Lease() {
        if (connection_ == nullptr)
            return;
        if (!broken_) {
            store_.Release(std::move(connection_));
            store_.Succeeded();
        }
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    bool ok() const { return connection_ != nullptr; }
    LSTATUS status() const { return status_; }
    Connection& connection() { return *connection_; }

    // The answer of a step: a store failure is reported; a registry answer is passed on.
    LSTATUS Answer(const StepResult& result, const char* action) {
        if (result.sqlite == SQLITE_OK)
            return result.status;
        return Error(result.sqlite, action);
    }
    LSTATUS Error(int rc, const char* action) {
        broken_ = true;
        return store_.Fail(action, Reason(connection_->db(), rc), rc);
    }

private:
    RegistryStore& store_;
    std::unique_lock<std::mutex> writeLock_;
    LSTATUS status_ = ERROR_SUCCESS;
    std::unique_ptr<Connection> connection_;
    bool broken_ = false;
};

// ---- operations ----

LSTATUS RegistryStore::OpenKey(const KeyRow& base, const std::vector<Name>& parts, bool checkRead,
                               KeyRow& out) {
    Lease lease(*this);
    if (!lease.ok())
        return lease.status();
    Connection& c = lease.connection();
    bool readable = true;
    if (parts.empty()) {
        const StepResult result = CheckKey(c, base.id, &readable);
        if (result.sqlite != SQLITE_OK || result.status != ERROR_SUCCESS)
            return lease.Answer(result, "read");
        if (checkRead && !readable)
            return ERROR_ACCESS_DENIED;
        out = base;
        return ERROR_SUCCESS;
    }
    const std::string path = JoinPath(base.path, parts);
    std::int64_t id = 0;
    StepResult result = FindKey(c, path, id, readable);
    if (result.sqlite != SQLITE_OK)
        return lease.Answer(result, "read");
    if (result.status == ERROR_FILE_NOT_FOUND) {
        if (base.id == kRootKeyId)
            return ERROR_FILE_NOT_FOUND;
        result = CheckKey(c, base.id, nullptr);
        if (result.sqlite != SQLITE_OK || result.status != ERROR_SUCCESS)
            return lease.Answer(result, "read");
        return ERROR_FILE_NOT_FOUND;
    }
    if (checkRead && !readable)
        return ERROR_ACCESS_DENIED;
    out.id = id;
    out.path = path;
    return ERROR_SUCCESS;
}

LSTATUS RegistryStore::CreateKey(const KeyRow& base, const std::vector<Name>& parts, bool checkRead,
                                 KeyRow& out, bool& created) {
    created = false;
    // Most creates find the key: answer those without taking the write lock.
    const LSTATUS existing = OpenKey(base, parts, checkRead, out);
    if (existing != ERROR_FILE_NOT_FOUND)
        return existing;

    Lease lease(*this, Lease::kWrite);
    if (!lease.ok())
        return lease.status();
    Connection& c = lease.connection();
    WriteTransaction transaction(c);
    if (const int rc = transaction.Begin(); rc != SQLITE_OK)
        return lease.Error(rc, "write");
    StepResult result = CheckKey(c, base.id, nullptr);
    if (result.sqlite != SQLITE_OK || result.status != ERROR_SUCCESS)
        return lease.Answer(result, "write");
    bool readable = true;
    result = CreatePath(c, base, parts, out, created, readable);
    if (result.sqlite != SQLITE_OK)
        return lease.Answer(result, "write");
    if (!created && checkRead && !readable)
        return ERROR_ACCESS_DENIED;
    if (const int rc = transaction.Commit(); rc != SQLITE_OK)
        return lease.Error(rc, "write");
    return ERROR_SUCCESS;
}

LSTATUS RegistryStore::QueryValue(const KeyRow& key, const Name& value, bool checkRead, ValueData& out) {
    Lease lease(*this);
    if (!lease.ok())
        return lease.status();
    Query query(lease.connection(), kQueryValue);
    query.Bind(1, key.id).Bind(2, value.fold);
    const int rc = query.Step();
    if (rc == SQLITE_DONE)
        return ERROR_KEY_DELETED;
    if (rc != SQLITE_ROW)
        return lease.Error(rc, "read");
    if (checkRead && query.Int(0) == 0)
        return ERROR_ACCESS_DENIED;
    if (query.IsNull(1))
        return ERROR_FILE_NOT_FOUND;
    out.type = static_cast<DWORD>(query.Int(1));
    out.bytes = query.Blob(2);
    return ERROR_SUCCESS;
}

LSTATUS RegistryStore::QueryValueAt(const KeyRow& base, const std::vector<Name>& parts, const Name& value,
                                    bool checkRead, ValueData& out) {
    if (parts.empty())
        return QueryValue(base, value, checkRead, out);
    Lease lease(*this);
    if (!lease.ok())
        return lease.status();
    Connection& c = lease.connection();
    Query query(c, kQueryValueAt);
    query.Bind(1, JoinPath(base.path, parts)).Bind(2, value.fold);
    const int rc = query.Step();
    if (rc == SQLITE_DONE) {
        if (base.id == kRootKeyId)
            return ERROR_FILE_NOT_FOUND;
        const StepResult result = CheckKey(c, base.id, nullptr);
        return result.sqlite != SQLITE_OK || result.status != ERROR_SUCCESS ? lease.Answer(result, "read")
                                                                            : ERROR_FILE_NOT_FOUND;
    }
    if (rc != SQLITE_ROW)
        return lease.Error(rc, "read");
    if (checkRead && query.Int(0) == 0)
        return ERROR_ACCESS_DENIED;
    if (query.IsNull(1))
        return ERROR_FILE_NOT_FOUND;
    out.type = static_cast<DWORD>(query.Int(1));
    out.bytes = query.Blob(2);
    return ERROR_SUCCESS;
}

LSTATUS RegistryStore::SetValue(const KeyRow& key, const std::vector<Name>& createParts, const Name& value,
                                DWORD type, const std::uint8_t* data, std::size_t size) {
    Lease lease(*this, Lease::kWrite);
    if (!lease.ok())
        return lease.status();
    Connection& c = lease.connection();
    WriteTransaction transaction(c);
    if (const int rc = transaction.Begin(); rc != SQLITE_OK)
        return lease.Error(rc, "write");
    StepResult result = CheckKey(c, key.id, nullptr);
    if (result.sqlite != SQLITE_OK || result.status != ERROR_SUCCESS)
        return lease.Answer(result, "write");
    KeyRow target = key;
    if (!createParts.empty()) {
        bool created = false;
        bool readable = true;
        result = CreatePath(c, key, createParts, target, created, readable);
        if (result.sqlite != SQLITE_OK)
            return lease.Answer(result, "write");
    }
    {
        Query upsert(c, kUpsertValue);
        upsert.Bind(1, target.id)
            .Bind(2, value.fold)
            .Bind(3, value.text)
            .Bind(4, static_cast<std::int64_t>(type));
        upsert.BindBlob(5, data, size);
        if (const int rc = upsert.Step(); rc != SQLITE_DONE)
            return lease.Error(rc, "write");
    }
    if (const int rc = transaction.Commit(); rc != SQLITE_OK)
        return lease.Error(rc, "write");
    return ERROR_SUCCESS;
}

LSTATUS RegistryStore::DeleteValue(const KeyRow& key, const Name& value) {
    Lease lease(*this, Lease::kWrite);
    if (!lease.ok())
        return lease.status();
    Connection& c = lease.connection();
    WriteTransaction transaction(c);
    if (const int rc = transaction.Begin(); rc != SQLITE_OK)
        return lease.Error(rc, "write");
    const StepResult result = CheckKey(c, key.id, nullptr);
    if (result.sqlite != SQLITE_OK || result.status != ERROR_SUCCESS)
        return lease.Answer(result, "write");
    {
        Query erase(c, kDeleteValue);
        erase.Bind(1, key.id).Bind(2, value.fold);
        if (const int rc = erase.Step(); rc != SQLITE_DONE)
            return lease.Error(rc, "write");
    }
    if (sqlite3_changes(c.db()) == 0)
        return ERROR_FILE_NOT_FOUND;
    if (const int rc = transaction.Commit(); rc != SQLITE_OK)
        return lease.Error(rc, "write");
    return ERROR_SUCCESS;
}

LSTATUS RegistryStore::DeleteTree(const KeyRow& key, const std::vector<Name>& parts) {
    Lease lease(*this, Lease::kWrite);
    if (!lease.ok())
        return lease.status();
    Connection& c = lease.connection();
    WriteTransaction transaction(c);
    if (const int rc = transaction.Begin(); rc != SQLITE_OK)
        return lease.Error(rc, "write");
    StepResult result = CheckKey(c, key.id, nullptr);
    if (result.sqlite != SQLITE_OK || result.status != ERROR_SUCCESS)
        return lease.Answer(result, "write");
    KeyRow target = key;
    if (!parts.empty()) {
        target.path = JoinPath(key.path, parts);
        bool readable = true;
        result = FindKey(c, target.path, target.id, readable);
        if (result.sqlite != SQLITE_OK || result.status != ERROR_SUCCESS)
            return lease.Answer(result, "write");
    }
    int rc = SQLITE_DONE;
    if (target.id == kRootKeyId) {
        if ((rc = Query(c, kDeleteAllValues).Step()) == SQLITE_DONE)
            rc = Query(c, kDeleteAllKeys).Step();
    } else {
        const std::string low = target.path + "\\";
        const std::string high = target.path + "]";
        {
            Query values(c, kDeleteTreeValues);
            rc = values.Bind(1, low).Bind(2, high).Bind(3, target.id).Step();
        }
        if (rc == SQLITE_DONE)
            rc = Query(c, kDeleteTreeKeys).Bind(1, low).Bind(2, high).Step();
        if (rc == SQLITE_DONE && !parts.empty())
            rc = Query(c, kDeleteKey).Bind(1, target.id).Step();
    }
    if (rc != SQLITE_DONE)
        return lease.Error(rc, "write");
    if ((rc = transaction.Commit()) != SQLITE_OK)
        return lease.Error(rc, "write");
    return ERROR_SUCCESS;
}

LSTATUS RegistryStore::EnumKey(const KeyRow& key, DWORD index, bool checkRead, std::u16string& name) {
    Lease lease(*this);
    if (!lease.ok())
        return lease.status();
    Query query(lease.connection(), kEnumKey);
    query.Bind(1, key.id).Bind(2, static_cast<std::int64_t>(index));
    const int rc = query.Step();
    if (rc == SQLITE_DONE)
        return ERROR_KEY_DELETED;
    if (rc != SQLITE_ROW)
        return lease.Error(rc, "read");
    if (checkRead && query.Int(0) == 0)
        return ERROR_ACCESS_DENIED;
    if (query.IsNull(1))
        return ERROR_NO_MORE_ITEMS;
    name = Utf8ToUtf16(query.Text(1));
    return ERROR_SUCCESS;
}

LSTATUS RegistryStore::EnumValue(const KeyRow& key, DWORD index, bool checkRead, std::u16string& name,
                                 ValueData& out) {
    Lease lease(*this);
    if (!lease.ok())
        return lease.status();
    Query query(lease.connection(), kEnumValue);
    query.Bind(1, key.id).Bind(2, static_cast<std::int64_t>(index));
    const int rc = query.Step();
    if (rc == SQLITE_DONE)
        return ERROR_KEY_DELETED;
    if (rc != SQLITE_ROW)
        return lease.Error(rc, "read");
    if (checkRead && query.Int(0) == 0)
        return ERROR_ACCESS_DENIED;
    if (query.IsNull(1))
        return ERROR_NO_MORE_ITEMS;
    name = Utf8ToUtf16(query.Text(1));
    out.type = static_cast<DWORD>(query.Int(2));
    out.bytes = query.Blob(3);
    return ERROR_SUCCESS;
}

LSTATUS RegistryStore::SetReadable(const KeyRow& key, const std::vector<Name>& parts, bool readable) {
    Lease lease(*this, Lease::kWrite);
    if (!lease.ok())
        return lease.status();
    Connection& c = lease.connection();
    WriteTransaction transaction(c);
    if (const int rc = transaction.Begin(); rc != SQLITE_OK)
        return lease.Error(rc, "write");
    StepResult result = CheckKey(c, key.id, nullptr);
    if (result.sqlite != SQLITE_OK || result.status != ERROR_SUCCESS)
        return lease.Answer(result, "write");
    std::int64_t target = key.id;
    if (!parts.empty()) {
        bool ignored = true;
        result = FindKey(c, JoinPath(key.path, parts), target, ignored);
        if (result.sqlite != SQLITE_OK || result.status != ERROR_SUCCESS)
            return lease.Answer(result, "write");
    }
    if (const int rc = Query(c, kSetReadable).Bind(1, target).Bind(2, readable ? 1 : 0).Step();
        rc != SQLITE_DONE)
        return lease.Error(rc, "write");
    if (const int rc = transaction.Commit(); rc != SQLITE_OK)
        return lease.Error(rc, "write");
    return ERROR_SUCCESS;
}

// ---- the current store ----

std::shared_ptr<RegistryStore> CurrentStore() {
    std::lock_guard lock(g_currentMutex);
    if (!g_current)
        g_current = std::make_shared<RegistryStore>(ResolvePathLocked());
    return g_current;
}

void SetStorePath(const std::string& path) {
    std::lock_guard lock(g_currentMutex);
    g_explicitPath = path;
    g_current.reset();
}

std::string StorePath() {
    std::lock_guard lock(g_currentMutex);
    return g_current ? g_current->path() : ResolvePathLocked();
}

void SetBusyTimeoutMs(int milliseconds) {
    g_busyTimeoutMs = milliseconds < 0 ? 0 : milliseconds;
}

}  // namespace plat::registry_detail
