// The launcher's write of its payload, timed: payload_write_bench TARGET-PATH ROUNDS.
// Writes resource 130 ("BIN") with the launcher's own WriteResourceToFile, ROUNDS times, and prints
// the bytes and the fastest and median round in milliseconds.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "kitlaunch/payload_file.h"

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: payload_write_bench TARGET-PATH ROUNDS\n");
        return 2;
    }
    const int rounds = std::max(1, std::atoi(argv[2]));
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        LARGE_INTEGER begin, end;
        QueryPerformanceCounter(&begin);
        const bool ok = WriteResourceToFile("BIN", 130, argv[1]);
        QueryPerformanceCounter(&end);
        if (!ok) {
            std::fprintf(stderr, "writing %s failed\n", argv[1]);
            return 1;
        }
        ms.push_back(1000.0 * static_cast<double>(end.QuadPart - begin.QuadPart) /
                     static_cast<double>(frequency.QuadPart));
    }
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExA(argv[1], GetFileExInfoStandard, &data);
    DeleteFileA(argv[1]);
    std::sort(ms.begin(), ms.end());
    std::printf("bytes=%lu min_ms=%.3f median_ms=%.3f\n", data.nFileSizeLow, ms.front(), ms[ms.size() / 2]);
    return 0;
}
