#pragma once
// Starting the installer and waiting for it.

#include <string>

// Starts `programPath` with the command line "%s %s" of the path and `arguments`, after writing that
// line to the debugger channel, and returns when the process has ended or could not be started.
void LaunchAndWait(const std::string& programPath, const std::string& arguments);
