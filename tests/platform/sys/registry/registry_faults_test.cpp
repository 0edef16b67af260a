// Broken stores: corrupt, a folder in the file's place, unknown schema, no rights, locked.
// Each answers ERROR_BADDB with one clear line and is never overwritten.
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "registry_child_process.h"
#include "registry_test_support.h"

namespace registry_test {
namespace {

using RegistryFaults = RegistryTest;

// Taken before and after a fault, this shows whether the store file was changed. A file that
// cannot be opened gives an empty string.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// sqlite3_open creates a missing file, so this makes the foreign databases as well as filling
// them.
void RunSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST_F(RegistryFaults, BrokenStoresAnswerBadDbWithOneLineAndStayAsTheyWere) {
    // `make` builds the broken store at the path it is given, and `reason` is text that the log
    // line must contain.
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"junk bytes",
         [](const std::string& path) {
             // A fixed pattern, so each run gets the same file: byte 0 is 11, byte 1 is 48, and
             // byte 7 is 270 & 0xFF = 14.
             std::ofstream out(path, std::ios::binary);
             for (int i = 0; i < 8192; ++i) out.put(static_cast<char>((i * 37 + 11) & 0xFF));
         },
         "not a database"},
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); },
         "unable to open"},
        {"a newer schema",
         [](const std::string& path) { RunSql(path, "CREATE TABLE keys(x); PRAGMA user_version = 7;"); },
         "unknown schema version 7"},
        {"another program's database",
         [](const std::string& path) { RunSql(path, "CREATE TABLE notes(x);"); }, "another database"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // `n` is raised here, so the next line creates the folder of this same path: "store1" for
        // the first case. A folder per case keeps them apart.
        const std::string path = (folder_.path() / ("store" + std::to_string(++n)) / "registry.db").string();
        std::filesystem::create_directory(folder_.path() / ("store" + std::to_string(n)));
        c.make(path);
        // A folder has no bytes to compare; the marker still shows if a file has taken its place.
        const std::string before = std::filesystem::is_directory(path) ? "(folder)" : FileBytes(path);
        SetRegistryStorePath(path);
        // The lines of earlier cases are still there, so the growth is what counts.
        const std::size_t linesBefore = Lines().size();

        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software", 0, KEY_READ, &key), ERROR_BADDB);
        EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software", 0, KEY_ALL_ACCESS, &key, nullptr),
                  ERROR_BADDB);
        EXPECT_EQ(RegSetString(HKEY_LOCAL_MACHINE, u"Software\\A", u"V", u"x"), ERROR_BADDB);
        std::u16string out;
        EXPECT_EQ(RegGetString(HKEY_LOCAL_MACHINE, u"Software\\A", u"V", out), ERROR_BADDB);

        const std::vector<std::string> lines = Lines();
        // ASSERT, because the checks on lines.back() need this one new line to be there.
        ASSERT_EQ(lines.size(), linesBefore + 1) << "one line per fault, not per call";
        EXPECT_NE(lines.back().find(path), std::string::npos) << lines.back();
        EXPECT_NE(lines.back().find(c.reason), std::string::npos) << lines.back();
        // The store is left before the comparison, so a change made while letting go of it would
        // show too.
        SetRegistryStorePath(storePath_);
        EXPECT_EQ(std::filesystem::is_directory(path) ? "(folder)" : FileBytes(path), before);
    }
}

TEST_F(RegistryFaults, StoreWithoutRightsAnswersBadDbInTheProcessThatLacksThem) {
    ASSERT_EQ(RegSetString(HKEY_LOCAL_MACHINE, u"Software\\A", u"V", u"kept"), ERROR_SUCCESS);
    // The probe is to be the one process with this store in use, and the bytes are read while the
    // file still has its rights.
    SetRegistryStorePath((folder_.path() / "elsewhere.db").string());  // closes this process's connections
    const std::string before = FileBytes(storePath_);

    // As root, run the probe as "nobody", who cannot enter the 0700 folder; otherwise remove the
    // file's rights.
    const bool root = ::geteuid() == 0;
    // File modes do not stop root, so removing them would prove nothing there.
    if (!root) {
        ASSERT_EQ(::chmod(storePath_.c_str(), 0), 0);
    }
    ChildProcess probe({"probe", storePath_}, root ? 65534 : -1);
    ASSERT_TRUE(probe.started());
    std::string line;
    ASSERT_TRUE(probe.ReadLine(line));
    // The probe prints the status as a number and exits with 0 even when the open fails, so the
    // exit code below just shows that it ran to its end.
    EXPECT_EQ(line, std::to_string(ERROR_BADDB));
    // Blocks until the helper closes its standard error, so the text is complete before Wait.
    const std::string errors = probe.ReadAllErrors();
    EXPECT_NE(errors.find("Failed to open the registry store \"" + storePath_ + "\""), std::string::npos)
        << errors;
    EXPECT_EQ(probe.Wait(), 0);

    if (!root) {
        // The rights must be back before FileBytes, which would otherwise read nothing and report
        // a change.
        ASSERT_EQ(::chmod(storePath_.c_str(), 0600), 0);
    }
    EXPECT_EQ(FileBytes(storePath_), before);
    SetRegistryStorePath(storePath_);
    std::u16string out;
    ASSERT_EQ(RegGetString(HKEY_LOCAL_MACHINE, u"Software\\A", u"V", out), ERROR_SUCCESS);
    EXPECT_EQ(out, u"kept");
}

TEST_F(RegistryFaults, WriterHeldBeyondTheBusyTimeoutGivesBadDbWhileReadsGoOn) {
    ASSERT_EQ(RegSetString(HKEY_LOCAL_MACHINE, u"Software\\A", u"V", u"before"), ERROR_SUCCESS);
    // Opened before the lock is taken, so a write through a handle can be tried while the store is
    // locked.
    HKEY key = Create(u"Software\\A");
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(storePath_.c_str(), &holder), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once without changing anything. Other
    // connections can still read but cannot start a write.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Shortened because each of the three writes below may wait this long before it gives up.
    SetRegistryBusyTimeout(150);

    EXPECT_EQ(RegSetString(HKEY_LOCAL_MACHINE, u"Software\\A", u"V", u"after"), ERROR_BADDB);
    EXPECT_EQ(SetValue(key, u"W", REG_DWORD, DwordBytes(1)), ERROR_BADDB);
    EXPECT_EQ(RegDeleteTreeW(key, nullptr), ERROR_BADDB);
    std::u16string out;
    ASSERT_EQ(RegGetString(HKEY_LOCAL_MACHINE, u"Software\\A", u"V", out), ERROR_SUCCESS);
    EXPECT_EQ(out, u"before");
    const std::vector<std::string> lines = Lines();
    // Three writes failed, yet the log holds one line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(storePath_), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("locked"), std::string::npos) << lines[0];

    ASSERT_EQ(sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(holder);
    // The same call that failed under the lock succeeds as soon as it is released, so the fault
    // does not stick to the store.
    ASSERT_EQ(RegSetString(HKEY_LOCAL_MACHINE, u"Software\\A", u"V", u"after"), ERROR_SUCCESS);
    ASSERT_EQ(RegGetString(HKEY_LOCAL_MACHINE, u"Software\\A", u"V", out), ERROR_SUCCESS);
    EXPECT_EQ(out, u"after");
    DWORD size = 0;
    // The refused RegDeleteTreeW was aimed at this very handle; V is still below it and the handle
    // still works.
    EXPECT_EQ(RegQueryValueExW(key, u"V", nullptr, nullptr, &size), ERROR_SUCCESS);
    RegCloseKey(key);
}

}  // namespace
}  // namespace registry_test
