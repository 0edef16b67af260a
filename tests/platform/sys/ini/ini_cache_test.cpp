// The parse cache: a file changed, replaced or removed on disk is read again at the next lookup,
// and lookups from several threads while the file is being replaced see one whole version.
#include <atomic>
#include <chrono>
#include <thread>

#include "ini_test_support.h"

namespace {

class IniCacheTest : public ini_test::IniTest {
protected:
    // Writes a new version beside the file and renames it over, as installers and editors do.
    void Replace(const std::string& name, const std::string& bytes) {
        Write(name + ".new", bytes);
        std::filesystem::rename(Native(name + ".new"), Native(name));
    }
};

TEST_F(IniCacheTest, ChangedFileIsReadAgainAtTheNextLookup) {
    const auto path = Write("setup.ini", "[MenuItem]\nversion = 1.0.0.1\n");
    EXPECT_EQ(Read(path, u"MenuItem", u"version"), u"1.0.0.1");

    Write("setup.ini", "[MenuItem]\nversion = 2.10.0.7\n");  // rewritten in place, new size
    EXPECT_EQ(Read(path, u"MenuItem", u"version"), u"2.10.0.7");

    // Same size, written within the file system's timestamp granularity: the stamp still moves
    // because the modification time is set explicitly, as a copy that keeps times would.
    const auto before = std::filesystem::last_write_time(Native("setup.ini"));
    Write("setup.ini", "[MenuItem]\nversion = 3.10.0.7\n");
    std::filesystem::last_write_time(Native("setup.ini"), before - std::chrono::hours(1));
    EXPECT_EQ(Read(path, u"MenuItem", u"version"), u"3.10.0.7");

    Replace("setup.ini", "[MenuItem]\nversion = 4.10.0.7\n");
    EXPECT_EQ(Read(path, u"MenuItem", u"version"), u"4.10.0.7");

    std::filesystem::remove(Native("setup.ini"));
    EXPECT_EQ(Read(path, u"MenuItem", u"version", u"1.0.0.0"), u"1.0.0.0");
    Write("setup.ini", "[MenuItem]\nversion = 5.0\n");
    EXPECT_EQ(Read(path, u"MenuItem", u"version"), u"5.0");
}

TEST_F(IniCacheTest, BrokenFileThatIsRepairedReadsNormally) {
    ini_test::ProblemCapture problems;
    const auto path = Write("Product.ini", std::string("\0\0\0\0", 4));
    EXPECT_EQ(Read(path, u"Information", u"Name", u"KRA4400"), u"KRA4400");
    Write("Product.ini", "[Information]\nName = X1\nCorp = ACME\n");
    EXPECT_EQ(Read(path, u"Information", u"Name", u"KRA4400"), u"X1");
    EXPECT_EQ(problems.Lines().size(), 1u);
}

TEST_F(IniCacheTest, ClearedCacheReadsTheFileAgain) {
    ini_test::ProblemCapture problems;
    const auto path = Write("bad.lng", "\xFF\xFE\x41");  // odd UTF-16: reported at each fresh parse
    Read(path, u"S", u"A");
    Read(path, u"S", u"A");
    EXPECT_EQ(problems.Lines().size(), 1u);
    plat::ClearIniCache();
    Read(path, u"S", u"A");
    EXPECT_EQ(problems.Lines().size(), 2u);
}

TEST_F(IniCacheTest, ThreadsReadWhileTheFileIsReplaced) {
    std::string alpha = "[MAIN]\n";
    std::string beta = "[MAIN]\n";
    for (int i = 0; i < 500; ++i) {
        alpha += "Key" + std::to_string(i) + " = alpha\n";
        beta += "Key" + std::to_string(i) + " = beta version\n";
    }
    const auto path = Write("English.lng", alpha);
    const auto other = Write("other.ini", "[S]\nA = steady\n");

    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 6; ++t) {
        readers.emplace_back([&, t] {
            char16_t buffer[256];
            for (int i = 0; !stop.load() || i < 200; ++i) {
                const auto key = plat::Utf8ToUtf16("key" + std::to_string((i * 7 + t) % 500));
                plat::GetPrivateProfileStringW(u"main", key.c_str(), u"", buffer, 256, path.c_str());
                const std::u16string got(buffer);
                if (got != u"alpha" && got != u"beta version")
                    ++wrong;
                if (Read(other, u"S", u"A") != u"steady")
                    ++wrong;
            }
        });
    }
    for (int round = 0; round < 40; ++round) Replace("English.lng", round % 2 ? alpha : beta);
    stop = true;
    for (auto& r : readers) r.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(Read(path, u"MAIN", u"Key499"), u"alpha");  // the last version written
}

}  // namespace
