// The named objects of the single-instance protocol: the product mutex (a further instance sees
// it taken), the program-file mutex, and the two request events a running instance watches
// (show yourself; close).
#pragma once

#include <string>
#include <string_view>

namespace netui {

struct InstanceNames {
    std::u16string productMutex;      // ProductName + "_MUTEX"
    std::u16string programFileMutex;  // the program's file name, lower case
    std::u16string waitToShowEvent;   // "Global\KRA4X00_WaitToShow_" + ProductName
    std::u16string waitToCloseEvent;  // "Global\" + ProductName
};

InstanceNames MakeInstanceNames(std::u16string_view productName, std::u16string_view programFileName);

// Sets the running instance's close request (the main window's answer to WM_APP+116); the close
// watcher then asks the main window to exit. False when the event cannot be opened.
bool SetWaitToCloseEvent();

}  // namespace netui
