// The operations on keys and values, each a single statement or a single write transaction, and
// the pool of connections they borrow. Connections and the schema are in registry_connection.h.
#include "platform/sys/registry_store.h"

#include <sqlite3.h>

#include <utility>

#include "platform/sys/debug_output.h"
#include "platform/sys/registry_connection.h"
#include "platform/sys/utf16.h"

namespace plat::registry_detail {

namespace {

// Each operation borrows a SQLite connection through a Lease, runs a lambda of statements on it
// and turns the StepResult into an LSTATUS. Reads go through Read() and can overlap on separate
// connections. Changes go through Write(), which holds the store's write mutex, begins a
// transaction, confirms that the starting key still exists and commits only on success. Keys are
// found by id or by folded full path, so callers first turn raw UTF-16 into Name pairs with
// ParseKeyPath and ParseValueName. A SQLite error discards the connection, while an answer such as
// ERROR_FILE_NOT_FOUND lets it go back to the pool.
constexpr std::size_t kMaxKeyNameChars = 255;
// Both limits count UTF-16 code units, so a surrogate pair uses up two.
constexpr std::size_t kMaxValueNameChars = 16383;

// Proper UTF-16 without NULs, so that the UTF-8 text in the store gives back the same name.
bool IsCleanUtf16(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == 0)
            return false;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return false;
            // Skips the low half of a valid pair; otherwise the next turn would meet it alone and
            // reject the text.
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

// Folding happens on the UTF-16 text before conversion. "Software" gives text "Software" and fold
// "software"; lookups and paths use only the fold, so names that differ just in case are the same
// key.
Name MakeName(std::u16string_view text) {
    return Name{Utf16ToUtf8(text), Utf16ToUtf8(ToLower(text))};
}

// The root has the empty path and must not add a separator: "" with "software" gives "software",
// and that with "corp" gives "software\corp".
std::string JoinPath(const std::string& base, const std::string& fold) {
    return base.empty() ? fold : base + "\\" + fold;
}

std::string JoinPath(const std::string& base, const std::vector<Name>& parts) {
    std::string path = base;
    for (const Name& part : parts) path = JoinPath(path, part.fold);
    return path;
}

// SQL texts; their addresses key each connection's statement cache.
const char kKeyById[] = "SELECT readable FROM keys WHERE id = ?1";
const char kKeyByPath[] = "SELECT id, readable FROM keys WHERE path = ?1";
const char kInsertKey[] = "INSERT INTO keys(parent, path, name, fold) VALUES(?1, ?2, ?3, ?4)";
// The LEFT JOIN keeps two cases apart: a key without the value still yields one row, with NULL
// type and data, while no row at all means the key is missing. StepItem depends on this.
const char kQueryValue[] =
    "SELECT k.readable, v.type, v.data FROM keys k "
    "LEFT JOIN reg_values v ON v.key_id = k.id AND v.fold = ?2 WHERE k.id = ?1";
const char kQueryValueAt[] =
    "SELECT k.readable, v.type, v.data FROM keys k "
    "LEFT JOIN reg_values v ON v.key_id = k.id AND v.fold = ?2 WHERE k.path = ?1";
// On conflict only type and data change, so a value keeps the spelling it was first written with.
const char kUpsertValue[] =
    "INSERT INTO reg_values(key_id, fold, name, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(key_id, fold) DO UPDATE SET type = excluded.type, data = excluded.data";
const char kDeleteValue[] = "DELETE FROM reg_values WHERE key_id = ?1 AND fold = ?2";
// Descendants of a path P are the paths in (P + "\", P + "]"): '\' is 0x5C, ']' 0x5D.
const char kDeleteTreeValues[] =
    "DELETE FROM reg_values WHERE key_id = ?3 OR key_id IN (SELECT id FROM keys WHERE path > ?1 AND path < "
    "?2)";
// The range leaves out P itself, which is shorter than P + "\". The key's own row needs
// kDeleteKey, and its values need ?3 in the statement above.
const char kDeleteTreeKeys[] = "DELETE FROM keys WHERE path > ?1 AND path < ?2";
const char kDeleteAllValues[] = "DELETE FROM reg_values";
const char kDeleteAllKeys[] = "DELETE FROM keys WHERE id <> 1";
const char kDeleteKey[] = "DELETE FROM keys WHERE id = ?1";
// The inner SELECT gives NULL when the offset is past the last child, so the key's row still comes
// back and the end of the list differs from a deleted key.
const char kEnumKey[] =
    "SELECT k.readable, (SELECT c.name FROM keys c WHERE c.parent = k.id ORDER BY c.fold LIMIT 1 OFFSET ?2) "
    "FROM keys k WHERE k.id = ?1";
// ON 1 joins unconditionally: the subquery holds at most one row, and an index past the end leaves
// the key's row with NULL value columns.
const char kEnumValue[] =
    "SELECT k.readable, v.name, v.type, v.data FROM keys k LEFT JOIN "
    "(SELECT name, type, data FROM reg_values WHERE key_id = ?1 ORDER BY fold LIMIT 1 OFFSET ?2) v ON 1 "
    "WHERE k.id = ?1";
const char kSetReadable[] = "UPDATE keys SET readable = ?2 WHERE id = ?1";

}  // namespace

// ---- names ----

LSTATUS ParseKeyPath(std::u16string_view subKey, std::vector<Name>& parts) {
    // On failure `parts` may hold the components accepted so far, so callers should use it only
    // after ERROR_SUCCESS.
    parts.clear();
    if (subKey.empty())
        return ERROR_SUCCESS;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = subKey.find(u'\\', start);
        const std::u16string_view part =
            subKey.substr(start, end == std::u16string_view::npos ? end : end - start);
        // An empty part comes from a leading, doubled or trailing backslash. For "a\" the second
        // turn starts at 2, the end of the text, gets an empty part and answers
        // ERROR_INVALID_PARAMETER.
        if (part.empty() || part.size() > kMaxKeyNameChars || !IsCleanUtf16(part))
            return ERROR_INVALID_PARAMETER;
        parts.push_back(MakeName(part));
        if (end == std::u16string_view::npos)
            break;
        start = end + 1;
    }
    return ERROR_SUCCESS;
}

// An empty name passes and gives an empty fold, under which the default value is stored. `name` is
// left alone on failure.
LSTATUS ParseValueName(std::u16string_view valueName, Name& name) {
    if (valueName.size() > kMaxValueNameChars || !IsCleanUtf16(valueName))
        return ERROR_INVALID_PARAMETER;
    name = MakeName(valueName);
    return ERROR_SUCCESS;
}

// ---- the store and its connection pool ----

RegistryStore::RegistryStore(std::string path) : path_(std::move(path)) {}
RegistryStore::~RegistryStore() = default;

// Turns a SQLite failure into the LSTATUS for the caller and reports it unless the same line was
// the last one reported. The text includes the action and reason, so a different failure is
// reported even during a run of errors.
LSTATUS RegistryStore::Fail(const std::string& action, const std::string& reason, int sqliteCode) {
    const std::string line = "Failed to " + action + " the registry store \"" + path_ + "\": " + reason;
    bool report = false;
    {
        // The lock covers only the comparison and update; ReportProblem runs after it is released,
        // so reporting doesn't hold up threads that need the pool.
        std::lock_guard lock(mutex_);
        if (line != lastReported_) {
            lastReported_ = line;
            report = true;
        }
        troubled_ = true;
    }
    if (report)
        ReportProblem(line);
    // Extended SQLite codes keep the primary code in the low byte: 266 & 0xFF is 10, SQLITE_IOERR,
    // which becomes ERROR_BADDB.
    return (sqliteCode & 0xFF) == SQLITE_NOMEM ? ERROR_NOT_ENOUGH_MEMORY : ERROR_BADDB;
}

void RegistryStore::Succeeded() {
    // The usual case costs one atomic read and no lock. Relaxed order is enough because
    // lastReported_ itself is only touched under mutex_.
    if (!troubled_.load(std::memory_order_relaxed))
        return;
    std::lock_guard lock(mutex_);
    lastReported_.clear();
    troubled_ = false;
}

// Returns null with `status` set when a new connection can't be opened; otherwise the caller owns
// the connection until Release.
std::unique_ptr<Connection> RegistryStore::Acquire(LSTATUS& status) {
    status = ERROR_SUCCESS;
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            std::unique_ptr<Connection> connection = std::move(idle_.back());
            idle_.pop_back();
            // Applied on every reuse, so a pooled connection doesn't depend on the timeout it had
            // when last borrowed.
            connection->ApplyBusyTimeout();
            return connection;
        }
    }
    // Opened outside the lock, so a slow open doesn't stop other threads from borrowing or
    // returning connections.
    Opened opened = OpenConnection(path_);
    if (!opened.connection)
        status = Fail("open", opened.reason, opened.code);
    return std::move(opened.connection);
}

void RegistryStore::Release(std::unique_ptr<Connection> connection) {
    std::lock_guard lock(mutex_);
    // Nothing trims the list, so it can grow to the largest number of connections that were out at
    // once.
    idle_.push_back(std::move(connection));
}

namespace {

// Outcome of one step inside an operation: a store failure (SQLite code), or a registry answer.
struct StepResult {
    // When this isn't SQLITE_OK, `status` carries no answer; Lease::Answer therefore looks at this
    // field first.
    int sqlite = SQLITE_OK;
    LSTATUS status = ERROR_SUCCESS;

    bool ok() const { return sqlite == SQLITE_OK && status == ERROR_SUCCESS; }
};

// A statement that runs to its end: SQLITE_DONE is success.
StepResult Finished(int rc) {
    // Any other code, SQLITE_ROW included, is passed on as a failure, so use this only for
    // statements that return no rows.
    return {rc == SQLITE_DONE ? SQLITE_OK : rc, ERROR_SUCCESS};
}

}  // namespace

// A connection borrowed for one operation. A connection that met an error is dropped, not
// pooled, so a later call starts on a fresh one.
class Lease {
public:
    enum Kind { kRead, kWrite };
    // A writer takes writeMutex_ before it acquires a connection, so writers waiting in the queue
    // don't each hold one. Readers get an empty lock and never wait here.
    explicit Lease(RegistryStore& store, Kind kind)
        : store_(store),
          writeLock_(kind == kWrite ? std::unique_lock(store.writeMutex_) : std::unique_lock<std::mutex>()),
          connection_(store.Acquire(status_)) {}
    // The body runs before the members are destroyed, so a writer's connection is back in the pool
    // before writeMutex_ is released. A broken connection is destroyed with the lease instead, and
    // Succeeded isn't called for it.
    ~Lease() {
        if (connection_ != nullptr && !broken_) {
            store_.Release(std::move(connection_));
            store_.Succeeded();
        }
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    bool ok() const { return connection_ != nullptr; }
    LSTATUS status() const { return status_; }
    // Valid only when ok() is true.
    Connection& connection() { return *connection_; }

    // The answer of a step: a store failure is reported; a registry answer is passed on.
    LSTATUS Answer(const StepResult& result, const char* action) {
        if (result.sqlite == SQLITE_OK)
            return result.status;
        return Error(result.sqlite, action);
    }
    LSTATUS Error(int rc, const char* action) {
        // Set for any SQLite error, so the destructor won't pool the connection. It still lives at
        // this point, which lets Reason read the message from its database handle.
        broken_ = true;
        return store_.Fail(action, Reason(connection_->db(), rc), rc);
    }

private:
    RegistryStore& store_;
    std::unique_lock<std::mutex> writeLock_;
    // Must stay declared before connection_: Acquire writes to it while connection_ is being
    // initialised, and in the opposite order this initialiser would overwrite the failure with
    // ERROR_SUCCESS.
    LSTATUS status_ = ERROR_SUCCESS;
    std::unique_ptr<Connection> connection_;
    bool broken_ = false;
};

namespace {

// Looks a key up by id: ERROR_KEY_DELETED when it is gone.
StepResult CheckKey(Connection& c, std::int64_t id, bool* readable) {
    // `readable` may be null when only the key's existence matters, as in Write and MissingBelow.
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
    // `id` and `readable` are set only when a row is found.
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

// The key `parts` below `key` (`key` itself when there are none).
StepResult FindBelow(Connection& c, const KeyRow& key, const std::vector<Name>& parts, KeyRow& target,
                     bool& readable) {
    // With no parts nothing is looked up and `readable` keeps the caller's value, so the caller
    // must have checked `key` already or do so itself. When the path is missing, target.path is
    // already the new path but target.id is still that of `key`.
    target = key;
    if (parts.empty())
        return {};
    target.path = JoinPath(key.path, parts);
    return FindKey(c, target.path, target.id, readable);
}

// A path below `baseId` is not there: ERROR_FILE_NOT_FOUND, unless the base key went meanwhile.
StepResult MissingBelow(Connection& c, std::int64_t baseId) {
    // The root row is never deleted here, as DeleteTree keeps id 1, so it needs no second lookup.
    if (baseId == kRootKeyId)
        return {SQLITE_OK, ERROR_FILE_NOT_FOUND};
    const StepResult base = CheckKey(c, baseId, nullptr);
    return base.ok() ? StepResult{SQLITE_OK, ERROR_FILE_NOT_FOUND} : base;
}

// Inside a write transaction: finds or creates each of `parts` below `base`.
StepResult CreatePath(Connection& c, const KeyRow& base, const std::vector<Name>& parts, KeyRow& out,
                      bool& created, bool& readable) {
    // Walks down one component at a time, with `out` as the parent for the next. For "a\b" where
    // only "a" exists, the first turn finds "a", and the second inserts "a\b" with the id of "a"
    // as its parent.
    out = base;
    created = false;
    for (const Name& part : parts) {
        const std::string path = JoinPath(out.path, part.fold);
        std::int64_t id = 0;
        StepResult found = FindKey(c, path, id, readable);
        if (found.sqlite != SQLITE_OK)
            return found;
        const bool missing = found.status == ERROR_FILE_NOT_FOUND;
        if (missing) {
            Query insert(c, kInsertKey);
            insert.Bind(1, out.id).Bind(2, path).Bind(3, part.text).Bind(4, part.fold);
            if (const StepResult inserted = Finished(insert.Step()); !inserted.ok())
                return inserted;
            // The last row id is kept per connection, so inserts made on other connections can't
            // change it.
            id = sqlite3_last_insert_rowid(c.db());
            readable = true;
        }
        // Overwritten on each turn, so in the end it tells whether the last component was new.
        // With no parts it stays false.
        created = missing;
        out.id = id;
        out.path = path;
    }
    return {};
}

// Steps a read whose row holds the key's readable flag in column 0 and the item from column 1
// (NULL when there is none). No row: the key is gone.
StepResult StepItem(Query& query, bool checkRead, LSTATUS noItem) {
    const int rc = query.Step();
    if (rc == SQLITE_DONE)
        return {SQLITE_OK, ERROR_KEY_DELETED};
    if (rc != SQLITE_ROW)
        return {rc, ERROR_SUCCESS};
    // Tested before the item, so a read-protected key answers ERROR_ACCESS_DENIED whether or not
    // the value or index exists.
    if (checkRead && query.Int(0) == 0)
        return {SQLITE_OK, ERROR_ACCESS_DENIED};
    if (query.IsNull(1))
        return {SQLITE_OK, noItem};
    return {};
}

// A value's type and data in two columns from `column`.
ValueData ValueColumns(const Query& query, int column) {
    // Reads the query's current row, so call it before the query is stepped again or goes out of
    // scope.
    return ValueData{static_cast<DWORD>(query.Int(column)), query.Blob(column + 1)};
}

// Runs `body(Connection&) -> StepResult` on a borrowed connection.
template <class Body>
LSTATUS Read(RegistryStore& store, Body&& body) {
    // The body's Query objects are its locals, so they are gone before this lease returns the
    // connection to the pool.
    Lease lease(store, Lease::kRead);
    if (!lease.ok())
        return lease.status();
    return lease.Answer(body(lease.connection()), "read");
}

// Runs `body(Connection&) -> StepResult` in one write transaction on the key `keyId`, which must
// still exist; commits only when the body answers ERROR_SUCCESS, else rolls back.
template <class Body>
LSTATUS Write(RegistryStore& store, std::int64_t keyId, Body&& body) {
    Lease lease(store, Lease::kWrite);
    if (!lease.ok())
        return lease.status();
    Connection& c = lease.connection();
    // Declared after the lease and so destroyed before it: an unfinished transaction ends while
    // the connection is still borrowed.
    WriteTransaction transaction(c);
    if (const int rc = transaction.Begin(); rc != SQLITE_OK)
        return lease.Error(rc, "write");
    // Checked after Begin, so the check and the body belong to the same transaction. A deleted key
    // answers ERROR_KEY_DELETED and the body doesn't run.
    StepResult result = CheckKey(c, keyId, nullptr);
    if (result.ok())
        result = body(c);
    if (!result.ok())
        return lease.Answer(result, "write");
    if (const int rc = transaction.Commit(); rc != SQLITE_OK)
        return lease.Error(rc, "write");
    return ERROR_SUCCESS;
}

}  // namespace

// ---- operations ----

LSTATUS RegistryStore::OpenKey(const KeyRow& base, const std::vector<Name>& parts, bool checkRead,
                               KeyRow& out) {
    return Read(*this, [&](Connection& c) {
        // Works on a copy, so `out` changes only when the key was found and may be read.
        KeyRow found = base;
        bool readable = true;
        StepResult result;
        if (parts.empty())
            result = CheckKey(c, base.id, &readable);
        else if ((result = FindBelow(c, base, parts, found, readable)).status == ERROR_FILE_NOT_FOUND)
            result = MissingBelow(c, base.id);
        if (result.ok() && checkRead && !readable)
            result.status = ERROR_ACCESS_DENIED;
        if (result.ok())
            out = found;
        return result;
    });
}

LSTATUS RegistryStore::CreateKey(const KeyRow& base, const std::vector<Name>& parts, bool checkRead,
                                 KeyRow& out, bool& created) {
    created = false;
    // Most creates find the key: answer those without taking the write lock.
    const LSTATUS existing = OpenKey(base, parts, checkRead, out);
    // Success, a read-protected key and a deleted base all end here with `created` false; only a
    // missing path goes on to the write.
    if (existing != ERROR_FILE_NOT_FOUND)
        return existing;
    // Another writer may have created the key since the lookup above. CreatePath looks again
    // inside the transaction, so `created` is true only if this call inserted the last component,
    // and a key found now still gets the read check.
    return Write(*this, base.id, [&](Connection& c) {
        bool readable = true;
        StepResult result = CreatePath(c, base, parts, out, created, readable);
        if (result.ok() && !created && checkRead && !readable)
            result.status = ERROR_ACCESS_DENIED;
        return result;
    });
}

LSTATUS RegistryStore::QueryValue(const KeyRow& key, const Name& value, bool checkRead, ValueData& out) {
    return QueryValueAt(key, {}, value, checkRead, out);
}

LSTATUS RegistryStore::QueryValueAt(const KeyRow& base, const std::vector<Name>& parts, const Name& value,
                                    bool checkRead, ValueData& out) {
    return Read(*this, [&](Connection& c) {
        const bool byPath = !parts.empty();
        Query query(c, byPath ? kQueryValueAt : kQueryValue);
        if (byPath)
            query.Bind(1, JoinPath(base.path, parts));
        else
            query.Bind(1, base.id);
        query.Bind(2, value.fold);
        // By path, ERROR_KEY_DELETED is only a marker for "no row". MissingBelow replaces it with
        // the real answer and never succeeds, so the columns are read only when the query stands
        // on a row.
        StepResult result = StepItem(query, checkRead, ERROR_FILE_NOT_FOUND);
        // By path, no row means the path is not there.
        if (byPath && result.sqlite == SQLITE_OK && result.status == ERROR_KEY_DELETED)
            result = MissingBelow(c, base.id);
        if (result.ok())
            out = ValueColumns(query, 1);
        return result;
    });
}

LSTATUS RegistryStore::SetValue(const KeyRow& key, const std::vector<Name>& createParts, const Name& value,
                                DWORD type, const std::uint8_t* data, std::size_t size) {
    return Write(*this, key.id, [&](Connection& c) {
        KeyRow target;
        bool created = false;
        bool readable = true;
        // With no createParts the target is `key` itself. If the upsert fails later, keys created
        // here are rolled back with it.
        if (const StepResult made = CreatePath(c, key, createParts, target, created, readable); !made.ok())
            return made;
        Query upsert(c, kUpsertValue);
        upsert.Bind(1, target.id)
            .Bind(2, value.fold)
            .Bind(3, value.text)
            .Bind(4, static_cast<std::int64_t>(type));
        upsert.BindBlob(5, data, size);
        return Finished(upsert.Step());
    });
}

LSTATUS RegistryStore::DeleteValue(const KeyRow& key, const Name& value) {
    return Write(*this, key.id, [&](Connection& c) {
        if (const StepResult erased =
                Finished(Query(c, kDeleteValue).Bind(1, key.id).Bind(2, value.fold).Step());
            !erased.ok())
            return erased;
        // A DELETE that matches nothing also ends in SQLITE_DONE; only the change count shows that
        // the value wasn't there.
        return StepResult{SQLITE_OK, sqlite3_changes(c.db()) == 0 ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS};
    });
}

LSTATUS RegistryStore::DeleteTree(const KeyRow& key, const std::vector<Name>& parts) {
    return Write(*this, key.id, [&](Connection& c) {
        KeyRow target;
        bool readable = true;
        if (const StepResult found = FindBelow(c, key, parts, target, readable); !found.ok())
            return found;
        int rc = SQLITE_DONE;
        // The root's empty path would give the range "\" to "]", which misses children such as
        // "software", so everything but the root row is deleted without a range.
        if (target.id == kRootKeyId) {
            if ((rc = Query(c, kDeleteAllValues).Step()) == SQLITE_DONE)
                rc = Query(c, kDeleteAllKeys).Step();
        } else {
            // For "a\b" the range runs from "a\b\" to "a\b]": "a\b\c" falls inside, while the
            // sibling "a\bc" doesn't, since 'c' sorts after ']'.
            const std::string low = target.path + "\\";
            const std::string high = target.path + "]";
            // Values go first because their subquery finds the descendants through the keys table;
            // with the keys already deleted it would match none.
            rc = Query(c, kDeleteTreeValues).Bind(1, low).Bind(2, high).Bind(3, target.id).Step();
            if (rc == SQLITE_DONE)
                rc = Query(c, kDeleteTreeKeys).Bind(1, low).Bind(2, high).Step();
            // Without parts the key itself stays, but its own values and everything below it are
            // gone.
            if (rc == SQLITE_DONE && !parts.empty())
                rc = Query(c, kDeleteKey).Bind(1, target.id).Step();
        }
        return Finished(rc);
    });
}

LSTATUS RegistryStore::EnumKey(const KeyRow& key, DWORD index, bool checkRead, std::u16string& name) {
    return Read(*this, [&](Connection& c) {
        // The index counts from 0 in folded name order at the time of the call, so adding or
        // deleting a subkey between calls can shift later ones. With three subkeys, index 3
        // answers ERROR_NO_MORE_ITEMS.
        Query query(c, kEnumKey);
        query.Bind(1, key.id).Bind(2, static_cast<std::int64_t>(index));
        const StepResult result = StepItem(query, checkRead, ERROR_NO_MORE_ITEMS);
        if (result.ok())
            name = Utf8ToUtf16(query.Text(1));
        return result;
    });
}

LSTATUS RegistryStore::EnumValue(const KeyRow& key, DWORD index, bool checkRead, std::u16string& name,
                                 ValueData& out) {
    return Read(*this, [&](Connection& c) {
        Query query(c, kEnumValue);
        query.Bind(1, key.id).Bind(2, static_cast<std::int64_t>(index));
        const StepResult result = StepItem(query, checkRead, ERROR_NO_MORE_ITEMS);
        // `name` and `out` are set together or not at all.
        if (result.ok()) {
            name = Utf8ToUtf16(query.Text(1));
            out = ValueColumns(query, 2);
        }
        return result;
    });
}

LSTATUS RegistryStore::SetReadable(const KeyRow& key, const std::vector<Name>& parts, bool readable) {
    return Write(*this, key.id, [&](Connection& c) {
        KeyRow target;
        bool ignored = true;
        if (const StepResult found = FindBelow(c, key, parts, target, ignored); !found.ok())
            return found;
        // An UPDATE that matches no row would also end in SQLITE_DONE, but the target was
        // confirmed in this same transaction. Only this key's flag changes, not those of its
        // subkeys.
        return Finished(Query(c, kSetReadable).Bind(1, target.id).Bind(2, readable ? 1 : 0).Step());
    });
}

}  // namespace plat::registry_detail
