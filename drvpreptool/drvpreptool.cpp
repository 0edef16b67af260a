// The driver data tool stand-in: records how it was started and ends. One record is appended per
// run to the file named by DRVPREPTOOL_RECORD, or to "DrvPrepTool.record" next to the program:
//
//   <program file name> <argument count>
//   <argument 1>
//   ...
//
// Each argument is written exactly as received, one a line. The record goes out in one append,
// so records of tools running at once do not mix.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

std::filesystem::path OwnPath(const char* argv0) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path(argv0) : path;
}

bool AppendAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path self = OwnPath(argc > 0 ? argv[0] : "DrvPrepTool");
    const char* named = std::getenv("DRVPREPTOOL_RECORD");
    const std::filesystem::path recordFile = named != nullptr && *named != 0
                                                 ? std::filesystem::path(named)
                                                 : self.parent_path() / "DrvPrepTool.record";

    std::string record = self.filename().string() + " " + std::to_string(argc > 0 ? argc - 1 : 0) + "\n";
    for (int i = 1; i < argc; ++i) record += std::string(argv[i]) + "\n";

    const int fd = ::open(recordFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::fprintf(stderr, "Failed to open %s: %s\n", recordFile.c_str(), std::strerror(errno));
        return 1;
    }
    const bool written = AppendAll(fd, record);
    ::close(fd);
    if (!written) {
        std::fprintf(stderr, "Failed to write %s: %s\n", recordFile.c_str(), std::strerror(errno));
        return 1;
    }
    return 0;
}
