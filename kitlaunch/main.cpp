// Kitlaunch: writes the installer that suits this Windows to the temporary folder, runs it with the
// launcher's own arguments, waits for it and deletes it. No window, exit code 0.
#include "kitlaunch/kitlaunch_app.h"

CKitlaunchApp theApp;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int) {
    theApp.m_lpCmdLine = lpCmdLine;
    theApp.InitInstance();
    return 0;
}
