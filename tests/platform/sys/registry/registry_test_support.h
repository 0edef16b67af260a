// Shared pieces of the registry tests: a store in a fresh temporary folder for every test, the
// lines sent to the debugger channel, and small value helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sys/debug_output.h"
#include "platform/sys/registry.h"
#include "platform/sys/utf16.h"

namespace registry_test {

using namespace plat;

// Builds the little-endian UTF-16 bytes of a string value. The buffer starts zeroed and is one
// unit longer than the text, so the terminating zero comes from the fill: u"7" gives 37 00 00 00,
// an empty text gives 00 00.
inline std::vector<std::uint8_t> SzBytes(const std::u16string& text) {
    std::vector<std::uint8_t> bytes((text.size() + 1) * 2, 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = static_cast<std::uint8_t>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
    }
    return bytes;
}

// Low byte first: 0xF00D1234 gives 34 12 0D F0.
inline std::vector<std::uint8_t> DwordBytes(DWORD value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

inline LSTATUS SetValue(HKEY key, const char16_t* name, DWORD type, const std::vector<std::uint8_t>& bytes) {
    return RegSetValueExW(key, name, type, bytes.data(), static_cast<DWORD>(bytes.size()));
}

// Reads a whole value; the type lands in `type`.
inline LSTATUS ReadValue(HKEY key, const char16_t* name, DWORD& type, std::vector<std::uint8_t>& bytes) {
    // Two queries: the first, with null data, only learns the size, and the second fills a buffer
    // of that size. If the first fails, `bytes` keeps its old content.
    DWORD size = 0;
    LSTATUS status = RegQueryValueExW(key, name, &type, nullptr, &size);
    if (status != ERROR_SUCCESS)
        return status;
    bytes.assign(size, 0);
    status = RegQueryValueExW(key, name, &type, bytes.data(), &size);
    bytes.resize(size);
    return status;
}

class TempFolder {
public:
    // mkdtemp overwrites the six X in place, so it needs a writable string, and `path_` can only
    // be taken afterwards.
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "registry-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        // Gives the owner full rights back first, because a folder without write permission could
        // not be emptied. The error_code forms keep the destructor from throwing.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the same folder a second time.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Every test gets its own store file and sees the problem lines sent meanwhile.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        storePath_ = (folder_.path() / "registry.db").string();
        SetRegistryStorePath(storePath_);
        // The sink captures `this`, so it must be gone before the fixture is; TearDown resets it.
        SetDebugSink([this](const std::u16string& line) {
            std::lock_guard lock(linesMutex_);
            lines_.push_back(Utf16ToUtf8(line));
        });
    }
    // Runs before `folder_` is destroyed, so the sink and the store path are reset while the
    // folder still exists. The timeout is set again so that a test's own setting does not reach
    // the next one.
    void TearDown() override {
        SetDebugSink({});
        SetRegistryStorePath("");
        SetRegistryBusyTimeout(5000);
    }

    // Returns a copy made under the lock, so a caller can walk it while the sink adds more lines.
    std::vector<std::string> Lines() {
        std::lock_guard lock(linesMutex_);
        return lines_;
    }

    // A key created with all rights; the test closes it.
    HKEY Create(const char16_t* path, DWORD options = REG_OPTION_NON_VOLATILE) {
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value. After a failure the caller still gets a key handle, which starts out null.
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, options, KEY_ALL_ACCESS, &key, nullptr),
                  ERROR_SUCCESS)
            << (path ? Utf16ToUtf8(path) : std::string("(the root)"));
        return key;
    }

    TempFolder folder_;
    std::string storePath_;

private:
    std::mutex linesMutex_;
    std::vector<std::string> lines_;
};

}  // namespace registry_test
