// Helpers shared by the INI reader's tests: a temporary folder with files written byte for byte,
// UTF-16 encoders and a capture of the problem lines the reader reports.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sys/debug_output.h"
#include "platform/sys/ini_file.h"
#include "platform/sys/utf16.h"

namespace ini_test {

inline std::string Utf16Bytes(std::u16string_view text, bool bigEndian = false) {
    std::string bytes;
    for (char16_t c : text) {
        const char lo = static_cast<char>(c & 0xFF);
        const char hi = static_cast<char>(c >> 8);
        bytes += bigEndian ? hi : lo;
        bytes += bigEndian ? lo : hi;
    }
    return bytes;
}

inline std::string Utf16LeWithBom(std::u16string_view text) {
    return "\xFF\xFE" + Utf16Bytes(text);
}

// Collects what the reader reports; restores stderr when done.
class ProblemCapture {
public:
    ProblemCapture() {
        plat::SetDebugSink([this](const std::u16string& line) {
            std::lock_guard guard(lock_);
            lines_.push_back(plat::Utf16ToUtf8(line));
        });
    }
    ~ProblemCapture() { plat::SetDebugSink({}); }
    std::vector<std::string> Lines() {
        std::lock_guard guard(lock_);
        return lines_;
    }

private:
    std::mutex lock_;
    std::vector<std::string> lines_;
};

class IniTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ini_test.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::filesystem::remove_all(folder_);
        plat::ClearIniCache();
    }

    // Writes `bytes` to `name` in the test folder and returns the path in the form callers pass.
    std::u16string Write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder_ / name, std::ios::binary | std::ios::trunc) << bytes;
        return Path(name);
    }
    std::u16string Path(const std::string& name) const {
        return plat::Utf8ToUtf16((folder_ / name).string());
    }
    std::filesystem::path Native(const std::string& name) const { return folder_ / name; }

    static std::u16string Read(const std::u16string& path, std::u16string_view section,
                               std::u16string_view key, std::u16string_view def = u"<default>",
                               plat::DWORD size = 256) {
        return plat::ReadIniString(path, section, key, def, size);
    }

    std::filesystem::path folder_;
};

}  // namespace ini_test
