// netui: the tray program of the wireless adapter. Everything happens in CNetUIApp::InitInstance.
#include <QApplication>

#include "netui/app/command_line.h"
#include "netui/app/netui_app.h"
#include "netui/mainwnd/plain_main_window.h"

int main(int argc, char* argv[]) {
    // The command line as the user gave it, before Qt takes its own options out of it.
    const std::u16string commandLine = netui::JoinArguments(argc, argv);
    QApplication application(argc, argv);
    netui::CNetUIApp app(&netui::CreateMainWindow);
    app.InitInstance(commandLine);
    return app.ExitCode();
}
