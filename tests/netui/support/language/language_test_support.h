// Temporary program folders with language files, written the way the installation writes them.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "platform/sys/utf16.h"

namespace netui::test {

// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder() {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() /
                ("netui-language-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder as the program keeps it: UTF-16 with a trailing separator.
    std::u16string folder() const { return plat::Utf8ToUtf16(path_.string() + "/"); }

private:
    std::filesystem::path path_;
};

inline void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// UTF-16LE bytes of `utf8`, with the byte-order mark unless `bom` is false; '\n' becomes CRLF.
inline std::string Utf16LeBytes(std::string_view utf8, bool bom = true) {
    std::string crlf;
    for (char c : utf8) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    std::string bytes = bom ? std::string("\xFF\xFE") : std::string();
    for (char16_t c : plat::Utf8ToUtf16(crlf)) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// Writes <programFolder>/Language/<name>/<name>.lng as UTF-16LE with BOM.
inline std::filesystem::path WriteLanguageFile(const std::filesystem::path& programFolder,
                                               std::string_view name, std::string_view utf8Text) {
    const auto file = programFolder / "Language" / name / (std::string(name) + ".lng");
    WriteBytes(file, Utf16LeBytes(utf8Text));
    return file;
}

inline std::u16string U16(const std::filesystem::path& path) {
    return plat::Utf8ToUtf16(path.string());
}

}  // namespace netui::test
