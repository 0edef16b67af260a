#pragma once
// The launcher's application object: all of its work happens in InitInstance.

#include <windows.h>

class CKitlaunchApp {
public:
    // Chooses, writes, runs and deletes the installer; FALSE, so that the program ends at once.
    BOOL InitInstance();

    // The argument text after the program name, as the start-up code hands it over.
    const char* m_lpCmdLine = "";
};

extern CKitlaunchApp theApp;
