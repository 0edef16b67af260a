// A second process for the named-object tests. Reports on stdout, one line per step, and takes
// commands on stdin. Usage:
//   named_object_helper [--uid N] mutex NAME OWNED      "created EXISTED OWNED", then commands:
//                                                       "try" -> "try 0|1", "release" -> "release 0|1"
//   named_object_helper [--uid N] wait NAME TIMEOUT_MS  "ready EXISTED", then "result N" (creates a
//                                                       manual-reset event if none exists)
//   named_object_helper [--uid N] set NAME              opens the event, sets it: "set 0|1" or "error ..."
// --uid switches to that user first (the tests run as root to check access of other users).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/sys/named_event.h"
#include "platform/sys/named_mutex.h"
#include "platform/sys/utf16.h"

namespace {

void Say(const std::string& line) {
    std::cout << line << std::endl;  // flushed: the test reads line by line
}

int RunMutex(const std::u16string& name, bool owned) {
    auto created = plat::NamedMutex::Create(name, owned);
    if (!created.error.empty()) {
        Say("error " + created.error);
        return 1;
    }
    Say("created " + std::to_string(created.alreadyExisted) + " " + std::to_string(created.mutex.IsOwned()));
    std::string command;
    while (std::getline(std::cin, command)) {
        if (command == "try")
            Say("try " + std::to_string(created.mutex.TryAcquire()));
        if (command == "release")
            Say("release " + std::to_string(created.mutex.Release()));
    }
    return 0;
}

int RunWait(const std::u16string& name, unsigned long timeout) {
    auto created = plat::NamedEvent::Create(name, true, false);
    if (!created.error.empty()) {
        Say("error " + created.error);
        return 1;
    }
    Say("ready " + std::to_string(created.alreadyExisted));
    Say("result " + std::to_string(created.event.Wait(static_cast<plat::DWORD>(timeout))));
    return 0;
}

int RunSet(const std::u16string& name) {
    auto opened = plat::NamedEvent::Open(name);
    if (!opened.error.empty()) {
        Say("error " + opened.error);
        return 1;
    }
    Say("set " + std::to_string(opened.event.Set()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    if (argc > 2 && std::string(argv[1]) == "--uid") {
        const uid_t uid = static_cast<uid_t>(std::strtoul(argv[2], nullptr, 10));
        if (setgid(uid) != 0 || setuid(uid) != 0) {
            Say("error setuid");
            return 2;
        }
        first = 3;
    }
    if (argc - first < 2)
        return 2;
    const std::string verb = argv[first];
    const std::u16string name = plat::Utf8ToUtf16(argv[first + 1]);
    if (verb == "mutex" && argc - first == 3)
        return RunMutex(name, std::string(argv[first + 2]) == "1");
    if (verb == "wait" && argc - first == 3)
        return RunWait(name, std::strtoul(argv[first + 2], nullptr, 10));
    if (verb == "set")
        return RunSet(name);
    return 2;
}
