// Several writers at once: two real processes, a process killed mid-burst, threads of one process.
#include <sqlite3.h>

#include <atomic>
#include <set>
#include <thread>

#include "registry_burst.h"
#include "registry_child_process.h"
#include "registry_test_support.h"

namespace registry_test {
namespace {

using RegistryConcurrency = RegistryTest;

// Collects the "committed N" lines of a burst helper; stops after `stopAfter` of them (0: all).
std::vector<unsigned long> ReadCommits(ChildProcess& child, std::size_t stopAfter = 0) {
    std::vector<unsigned long> committed;
    std::string line;
    // The count is tested before ReadLine, so no line past the limit is taken. Whatever follows
    // stays in the child's buffer or pipe for the next call. If the output ends early, the result
    // is shorter than stopAfter, which callers check.
    while ((stopAfter == 0 || committed.size() < stopAfter) && child.ReadLine(line)) {
        if (line.rfind("committed ", 0) == 0) {
            // "committed " is 10 characters long, so "committed 24" gives 24.
            committed.push_back(std::stoul(line.substr(10)));
        } else {
            ADD_FAILURE() << "helper said: " << line;
        }
    }
    return committed;
}

// Opens its own connection, without the create flag, so a missing file is reported and not made
// anew. SQLite answers "ok" in the first row for a sound file, otherwise the first problem;
// "cannot open" stays if no row is obtained.
std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // The statement must be finalized before the close, or SQLite refuses to close the
        // connection. The text was copied into `result` before its memory goes away here.
        sqlite3_finalize(stmt);
    }
    // SQLite hands out a connection object even when the open fails, so it is closed on both
    // paths.
    sqlite3_close(db);
    return result;
}

// Rebuilds each expected name and text with the same functions the helper wrote them with. The
// ASSERT leaves just this function, so the calling test goes on to its next check.
void ExpectBurstValues(const std::u16string& key, const std::u16string& tag,
                       const std::vector<unsigned long>& done) {
    for (unsigned long i : done) {
        std::u16string out;
        ASSERT_EQ(RegGetString(HKEY_LOCAL_MACHINE, key, BurstName(tag, i), out), ERROR_SUCCESS)
            << Utf16ToUtf8(BurstName(tag, i));
        EXPECT_EQ(out, BurstText(tag, i));
    }
}

TEST_F(RegistryConcurrency, TwoProcessesWriteOneNewStoreAtOnceWhileThisOneReads) {
    constexpr unsigned long kCount = 120;
    ChildProcess a({"burst", storePath_, "Software\\Shared", "A", std::to_string(kCount)});
    ChildProcess b({"burst", storePath_, "Software\\Shared", "B", std::to_string(kCount)});
    ASSERT_TRUE(a.started() && b.started());

    // Readers are never refused while others write.
    for (int i = 0; i < 200; ++i) {
        // Until A's first commit the key or the value may be missing, so "not found" is as good an
        // answer as success; a busy or broken store is not.
        std::u16string out;
        const LSTATUS status = RegGetString(HKEY_LOCAL_MACHINE, u"Software\\Shared", u"A0", out);
        ASSERT_TRUE(status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) << status;
    }

    // A is read to its end before B is looked at. B does not stall meanwhile: 120 lines of at most
    // 14 bytes fit in its pipe.
    const std::vector<unsigned long> doneA = ReadCommits(a);
    const std::vector<unsigned long> doneB = ReadCommits(b);
    EXPECT_EQ(a.Wait(), 0) << a.ReadAllErrors();
    EXPECT_EQ(b.Wait(), 0) << b.ReadAllErrors();
    ASSERT_EQ(doneA.size(), kCount);
    ASSERT_EQ(doneB.size(), kCount);

    EXPECT_EQ(IntegrityCheck(storePath_), "ok");
    ExpectBurstValues(u"Software\\Shared", u"A", doneA);
    ExpectBurstValues(u"Software\\Shared", u"B", doneB);
    HKEY shared = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Shared", 0, KEY_READ, &shared), ERROR_SUCCESS);
    char16_t name[32];
    DWORD cch = 32;
    // 120 values from each writer take the indexes 0 to 239, so index 240 must be past the end.
    // One more entry would be a stray value.
    EXPECT_EQ(RegEnumValueW(shared, 2 * kCount, name, &cch, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    cch = 32;
    EXPECT_EQ(RegEnumKeyExW(shared, 0, name, &cch), ERROR_NO_MORE_ITEMS)
        << "every scratch subtree went whole";
    RegCloseKey(shared);
}

TEST_F(RegistryConcurrency, WriterKilledMidBurstLosesNothingCommittedAndCorruptsNothing) {
    // Several rounds, killed at different points, on one store.
    const std::vector<std::pair<std::u16string, std::size_t>> rounds = {{u"K", 30}, {u"L", 77}, {u"M", 140}};
    // Holds the commits of the rounds so far, in step with `rounds`, so each round also checks
    // again what earlier killed writers had committed.
    std::vector<std::vector<unsigned long>> done;
    for (const auto& [tag, killAfter] : rounds) {
        // The count "0" makes the helper write until it is killed. 30, 77 and 140 commits lie
        // after one, three and five scratch subtrees, since one follows every 25th value.
        ChildProcess writer({"burst", storePath_, "Software\\Burst", Utf16ToUtf8(tag), "0"});
        ASSERT_TRUE(writer.started());
        std::vector<unsigned long> committed = ReadCommits(writer, killAfter);
        ASSERT_EQ(committed.size(), killAfter) << writer.ReadAllErrors();
        // The writer goes on while the first lines are read, so the real stopping point lies at or
        // after killAfter and may fall inside a transaction.
        writer.Kill();
        // Lines already in the pipe were committed too.
        for (unsigned long i : ReadCommits(writer)) committed.push_back(i);
        // 137 proves that the helper died by the signal; 1 would mean that it had met an error of
        // its own first.
        EXPECT_EQ(writer.Wait(), 128 + SIGKILL);
        done.push_back(committed);

        EXPECT_EQ(IntegrityCheck(storePath_), "ok");
        SetRegistryStorePath(storePath_);  // a fresh store object opens the file after the crash
        for (std::size_t r = 0; r < done.size(); ++r)
            ExpectBurstValues(u"Software\\Burst", rounds[r].first, done[r]);
        // The store must also take a new write after the crash. The next round then starts on a
        // store that has been used since.
        ASSERT_EQ(RegSetString(HKEY_LOCAL_MACHINE, u"Software\\Burst", u"After", tag), ERROR_SUCCESS);
    }
}

TEST_F(RegistryConcurrency, ThreadsShareHandlesAndTheStore) {
    constexpr int kThreads = 6;
    constexpr int kRounds = 30;
    HKEY shared = Create(u"Software\\Threads");
    HKEY churnParent = Create(u"Software\\Threads\\Churn");
    std::atomic<bool> stop{false};
    // The threads count surprises here instead of asserting, and the test thread checks the sum
    // once they are joined.
    std::atomic<int> unexpected{0};

    // One thread deletes and rebuilds a subtree while another reads through a handle inside it.
    std::thread churn([&] {
        // No other thread touches Leaf for writing, so both the write and the delete must succeed
        // each time.
        while (!stop) {
            if (RegSetString(HKEY_LOCAL_MACHINE, u"Software\\Threads\\Churn\\Leaf", u"V", u"x") !=
                ERROR_SUCCESS)
                ++unexpected;
            if (RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"Software\\Threads\\Churn\\Leaf") != ERROR_SUCCESS)
                ++unexpected;
        }
    });
    std::thread reader([&] {
        while (!stop) {
            HKEY leaf = nullptr;
            LSTATUS status = RegOpenKeyExW(churnParent, u"Leaf", 0, KEY_READ, &leaf);
            // The reader came between a delete and the next rebuild, which is normal.
            if (status == ERROR_FILE_NOT_FOUND)
                continue;
            if (status != ERROR_SUCCESS) {
                ++unexpected;
                continue;
            }
            DWORD size = 0;
            status = RegQueryValueExW(leaf, u"V", nullptr, nullptr, &size);
            // The key may be deleted between the open and this query, which gives
            // ERROR_KEY_DELETED. ERROR_FILE_NOT_FOUND is the answer for a live key without V.
            if (status != ERROR_SUCCESS && status != ERROR_KEY_DELETED && status != ERROR_FILE_NOT_FOUND)
                ++unexpected;
            RegCloseKey(leaf);
        }
    });

    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        // `t` is captured by value, because the loop changes it while the threads already run.
        writers.emplace_back([&, t] {
            const std::u16string own = u"Software\\Threads\\T" + FromInt(t);
            for (int i = 0; i < kRounds; ++i) {
                const std::u16string name = u"T" + FromInt(t) + u"-" + FromInt(i);
                // Names such as "T3-17" are used by one thread in one round, so the read that
                // follows must return exactly this value although the handle is shared.
                if (SetValue(shared, name.c_str(), REG_DWORD, DwordBytes(static_cast<DWORD>(i))) !=
                    ERROR_SUCCESS)
                    ++unexpected;
                DWORD value = 0;
                DWORD size = sizeof value;
                if (RegQueryValueExW(shared, name.c_str(), nullptr, reinterpret_cast<std::uint8_t*>(&value),
                                     &size) != ERROR_SUCCESS ||
                    value != static_cast<DWORD>(i))
                    ++unexpected;
                HKEY mine = nullptr;
                if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, own.c_str(), 0, KEY_ALL_ACCESS, &mine, nullptr) !=
                    ERROR_SUCCESS) {
                    ++unexpected;
                    continue;
                }
                if (SetValue(mine, u"Last", REG_SZ, SzBytes(name)) != ERROR_SUCCESS)
                    ++unexpected;
                char16_t sub[32];
                DWORD cch = 32;
                // Index 0 exists throughout: Churn was created before the threads started, and
                // just the Leaf below it is deleted.
                const LSTATUS listed = RegEnumKeyExW(shared, 0, sub, &cch);
                if (listed != ERROR_SUCCESS)
                    ++unexpected;
                RegCloseKey(mine);
            }
        });
    }
    for (std::thread& w : writers) w.join();
    // Set after the writers are joined, so the churn and reader threads keep up the pressure
    // during the whole of their work.
    stop = true;
    churn.join();
    reader.join();
    EXPECT_EQ(unexpected.load(), 0);

    std::set<std::u16string> names;
    for (DWORD i = 0;; ++i) {
        char16_t name[32];
        DWORD cch = 32;
        if (RegEnumValueW(shared, i, name, &cch, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        // `cch` went in as the buffer size and comes back as the length of the name.
        names.insert(std::u16string(name, cch));
    }
    // 6 threads with 30 rounds each make 180 names. The set drops repeats, so a value listed twice
    // cannot make up for a lost one.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kThreads * kRounds));
    for (int t = 0; t < kThreads; ++t) {
        std::u16string out;
        ASSERT_EQ(RegGetString(HKEY_LOCAL_MACHINE, u"Software\\Threads\\T" + FromInt(t), u"Last", out),
                  ERROR_SUCCESS);
        // Each thread writes its own key in round order, so the last round stays: "T0-29" for
        // thread 0.
        EXPECT_EQ(out, u"T" + FromInt(t) + u"-" + FromInt(kRounds - 1));
    }
    RegCloseKey(churnParent);
    RegCloseKey(shared);
}

}  // namespace
}  // namespace registry_test
