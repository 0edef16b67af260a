// radiocorectl: changes a running simulated wireless kernel over its control socket.
//
//   radiocorectl [--socket PATH] <command> [arguments]
//
// Exit codes: 0 the simulator accepted the command, 1 it refused it, 2 usage or connection error.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "control_socket.h"

namespace {

// minArgs and maxArgs count the words after the command name, both ends included. Only the count
// is checked here; the values themselves go to the simulator as typed.
struct Verb {
    const char* name;
    int minArgs;
    int maxArgs;
    const char* usage;
};

// The name must match the typed word exactly, case included. "service" allows three arguments
// because "service set starting 500" is its longest form.
const Verb kVerbs[] = {
    {"plug", 0, 0, "plug                         plug the adapter in"},
    {"unplug", 0, 0, "unplug                       pull the adapter out"},
    {"wps-button", 0, 1, "wps-button [press|cancel]    the adapter's own WPS button"},
    {"add-network", 1, 1, "add-network '<json>'         a network as in the scenario's \"networks\" list"},
    {"remove-network", 1, 1, "remove-network <bssid>       take a network out of the world"},
    {"signal", 2, 2, "signal <bssid> <0-100>       change a network's signal (0 = out of range)"},
    {"drop-link", 0, 0, "drop-link                    lose the current link"},
    {"internet", 1, 1, "internet on|off              whether the Internet answers"},
    {"service", 0, 3,
     "service [query|start|stop]   the service; service set running|stopped|starting|never [ms]"},
    {"status", 0, 0, "status                       the world in one JSON line"},
};

void PrintUsage(std::FILE* to) {
    std::fprintf(to, "usage: radiocorectl [--socket PATH] <command> [arguments]\n\ncommands:\n");
    for (const Verb& v : kVerbs) std::fprintf(to, "  %s\n", v.usage);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string socketPath;
    // Recognised only as the first argument and only with a value after it. A lone "--socket"
    // stays in the list and is reported as an unknown command.
    if (args.size() >= 2 && args[0] == "--socket") {
        socketPath = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        // Help that was asked for goes to standard output with exit code 0; a call without a
        // command is a usage error, on standard error with 2.
        PrintUsage(args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    const Verb* verb = nullptr;
    for (const Verb& v : kVerbs)
        if (args[0] == v.name)
            verb = &v;
    // args[0] is the command itself, so "signal <bssid> 50" gives 2. The list cannot be empty at
    // this point, which keeps the result from going below zero.
    const int given = static_cast<int>(args.size()) - 1;
    // The null test has to stay first, because the two bounds are read through verb.
    if (verb == nullptr || given < verb->minArgs || given > verb->maxArgs) {
        std::fprintf(stderr, "radiocorectl: %s \"%s\"\n", verb ? "wrong arguments for" : "unknown command",
                     args[0].c_str());
        PrintUsage(stderr);
        return 2;
    }
    std::string error;
    // The default path is looked up only when --socket gave none, so a failing lookup does not
    // matter to a caller who names the socket.
    if (socketPath.empty()) {
        const auto path = radiocore::ControlSocketPath(&error);
        if (!path) {
            std::fprintf(stderr, "radiocorectl: %s\n", error.c_str());
            return 2;
        }
        socketPath = *path;
    }
    std::string line;
    // Words are joined by single blanks without quoting. JSON passed as one shell argument keeps
    // its inner blanks, but the boundaries between arguments are lost.
    for (const std::string& a : args) line += (line.empty() ? "" : " ") + a;
    // A quoted shell argument can hold a line break, as indented JSON for add-network would. It is
    // refused before anything is sent.
    if (line.find('\n') != std::string::npos) {
        std::fprintf(stderr, "radiocorectl: a command is one line\n");
        return 2;
    }
    // No reply at all means the exchange itself failed and gives 2, which keeps it apart from a
    // refusal by the simulator, which gives 1.
    const auto reply = radiocore::SendControlCommand(socketPath, line, &error);
    if (!reply) {
        std::fprintf(stderr, "radiocorectl: %s\n", error.c_str());
        return 2;
    }
    if (reply->rfind("OK", 0) == 0) {
        // Skips "OK" and the separator after it: "OK {}" prints "{}", while a bare "OK" prints
        // nothing.
        if (reply->size() > 3)
            std::printf("%s\n", reply->c_str() + 3);
        return 0;
    }
    // Four characters drop the "ERR " prefix. A reply of some other form is shown whole and still
    // counts as a refusal.
    std::fprintf(stderr, "radiocorectl: %s\n",
                 reply->rfind("ERR ", 0) == 0 ? reply->c_str() + 4 : reply->c_str());
    return 1;
}
