// A program for the process tests. Usage:
//   process_helper args ...   writes every argument followed by a NUL byte to stdout
//   process_helper pwd        writes its working folder
//   process_helper exit N     ends with exit code N
//   process_helper hang       sleeps until killed
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const std::string verb = argv[1];
    if (verb == "args") {
        for (int i = 2; i < argc; ++i) std::fwrite(argv[i], 1, std::string(argv[i]).size() + 1, stdout);
        return 0;
    }
    if (verb == "pwd") {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd) == nullptr)
            return 1;
        std::fputs(cwd, stdout);
        return 0;
    }
    if (verb == "exit" && argc == 3)
        return std::atoi(argv[2]);
    if (verb == "hang") {
        for (;;) pause();
    }
    return 2;
}
