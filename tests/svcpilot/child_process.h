#pragma once
// Runs a program to its end for a test: its standard output, and its exit code.

#include <string>
#include <utility>
#include <vector>

namespace netui_test {

using Environment = std::vector<std::pair<std::string, std::string>>;

struct OutputChunk {
    long long millisecondsAfterStart = 0;
    std::string text;
};

struct ChildResult {
    int exitCode = -1;  // -1 when it did not exit normally
    std::string output;
    std::string errors;               // its standard error
    std::vector<OutputChunk> chunks;  // the output as it arrived, one entry per read
};

// `environment` entries are set ("NAME", "value") or, with an empty value, removed.
ChildResult RunChild(const std::vector<std::string>& argv, const Environment& environment = {});

// A program whose output goes nowhere, so that processes it leaves behind hold no pipe of the test:
// it runs while the test goes on, and Wait() returns its exit code.
class BackgroundChild {
public:
    BackgroundChild(const std::vector<std::string>& argv, const Environment& environment = {});
    BackgroundChild(const BackgroundChild&) = delete;
    BackgroundChild& operator=(const BackgroundChild&) = delete;
    ~BackgroundChild();
    int Wait();

private:
    int pid_ = -1;
};

// Reads the whole file; empty when it does not exist.
std::string ReadFile(const std::string& path);

}  // namespace netui_test
