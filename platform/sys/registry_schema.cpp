// Where the store file lives, and how a connection onto it is opened: the schema (see
// registry_store.h) is checked before anything is touched and made once in a new file.
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/sys/registry_connection.h"
#include "platform/sys/registry_store.h"

namespace plat::registry_detail {

namespace {

constexpr int kSchemaVersion = 1;

const char kUserVersion[] = "PRAGMA user_version";
const char kCountTables[] = "SELECT count(*) FROM sqlite_master";
const char kJournalWal[] = "PRAGMA journal_mode = WAL";
// FULL: a commit is on disk before the call returns, so a crash loses nothing committed.
const char kSynchronousFull[] = "PRAGMA synchronous = FULL";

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

// ---- location ----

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

std::string ResolvePathLocked() {
    return g_explicitPath.empty() ? DefaultStorePath() : g_explicitPath;
}

// ---- schema ----

struct SchemaState {
    std::int64_t version = 0;
    std::int64_t tables = 0;
};

int ReadSchemaState(Connection& connection, SchemaState& state) {
    Query version(connection, kUserVersion);
    int rc = version.Step();
    if (rc != SQLITE_ROW)
        return rc;
    state.version = version.Int(0);
    Query tables(connection, kCountTables);
    if ((rc = tables.Step()) != SQLITE_ROW)
        return rc;
    state.tables = tables.Int(0);
    return SQLITE_OK;
}

// Why the file is not a store of ours, or empty. A new (empty) file is ours.
std::string NotOurs(const SchemaState& state) {
    if (state.version == 0 && state.tables != 0)
        return "the file holds another database (no schema version)";
    if (state.version != 0 && state.version != kSchemaVersion)
        return "unknown schema version " + std::to_string(state.version) + " (this program knows " +
               std::to_string(kSchemaVersion) + ")";
    return {};
}

// Looks again under the write lock and creates the schema when the file is still new, so that
// several processes opening a new file together create it once. On failure `why` is set while
// the transaction is still open (its rollback would replace SQLite's message).
int CreateSchemaOnce(Connection& connection, SchemaState& state, std::string& why) {
    WriteTransaction transaction(connection);
    int rc = transaction.Begin();
    if (rc == SQLITE_OK)
        rc = ReadSchemaState(connection, state);
    if (rc == SQLITE_OK && !(why = NotOurs(state)).empty())
        return SQLITE_ERROR;
    if (rc == SQLITE_OK && state.version == 0)
        rc = sqlite3_exec(connection.db(), kCreateSchema, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = transaction.Commit();
    if (rc != SQLITE_OK)
        why = Reason(connection.db(), rc);
    return rc;
}

}  // namespace

Opened OpenConnection(const std::string& path) {
    Opened opened;
    if (!MakeParentFolders(path, opened.reason)) {
        opened.code = SQLITE_CANTOPEN;
        return opened;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(
        path.c_str(), &db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, nullptr);
    auto connection = std::make_unique<Connection>(db);  // closes `db` on every way out
    // `reason` empty: SQLite's own.
    auto failed = [&](int code, std::string reason) {
        opened.code = code;
        opened.reason = reason.empty() ? Reason(db, code) : std::move(reason);
        return std::move(opened);
    };
    if (rc != SQLITE_OK)
        return failed(rc, "");
    connection->ApplyBusyTimeout();

    // Look before touching anything: a file that is not a store of ours is left exactly as it is.
    SchemaState state;
    if ((rc = ReadSchemaState(*connection, state)) != SQLITE_OK)
        return failed(rc, "");
    if (std::string why = NotOurs(state); !why.empty())
        return failed(SQLITE_ERROR, why);

    std::string mode;
    {
        Query query(*connection, kJournalWal);
        if ((rc = query.Step()) != SQLITE_ROW)
            return failed(rc, "");
        mode = query.Text(0);
    }
    if (mode != "wal")
        return failed(SQLITE_ERROR, "cannot use write-ahead logging (journal mode " + mode + ")");
    if ((rc = Exec(*connection, kSynchronousFull)) != SQLITE_OK)
        return failed(rc, "");

    if (state.version == 0) {
        std::string why;
        if ((rc = CreateSchemaOnce(*connection, state, why)) != SQLITE_OK)
            return failed(rc, why);
    }
    opened.connection = std::move(connection);
    return opened;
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

}  // namespace plat::registry_detail
