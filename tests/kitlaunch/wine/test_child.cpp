// Processes the launcher's Wine tests leave beside it:
//   test_child MILLISECONDS RECORD-FILE   sleeps, then writes "child done" to the record file
//   test_child hold PATH READY-FILE       keeps PATH open, sharing reads only, for three seconds;
//                                         writes the ready file once it holds it
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool WriteText(const char* path, const char* text) {
    FILE* out = std::fopen(path, "wb");
    if (out == nullptr)
        return false;
    std::fputs(text, out);
    return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3 && argc != 4)
        return 2;
    if (argc == 4 && std::strcmp(argv[1], "hold") == 0) {
        HANDLE file = CreateFileA(argv[2], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return 1;
        const bool ready = WriteText(argv[3], "held\n");
        Sleep(3000);
        CloseHandle(file);
        return ready ? 0 : 1;
    }
    Sleep(static_cast<DWORD>(std::strtoul(argv[1], nullptr, 10)));
    return WriteText(argv[2], "child done\n") ? 0 : 1;
}
