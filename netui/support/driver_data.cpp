/*
 * Starts an outside tool for adapters of one chipset family. RunDriverDataPreparation asks the
 * kernel for the adapter and hands a match to CDriverDataFamily3, which reads region and language,
 * has MakeDriverToolCommand build the command, logs it and starts the tool. The command is built
 * in two forms, a vector that is run and a single text that is only logged, so a change to one
 * must be made in the other.
 */
#include "netui/support/driver_data.h"

#include <cstring>

#include "netui/support/app_globals.h"
#include "netui/support/app_values.h"
#include "netui/support/log.h"
#include "netui/support/system_kind.h"
#include "platform/sys/module_path.h"
#include "platform/sys/process.h"
#include "platform/sys/utf16.h"
#include "radiocore/wireless_kernel.h"

namespace netui {
namespace {

constexpr int kDriverDataChipsetFamily = 3;
constexpr std::size_t kAppValueChars = 63;  // the values are read into 64-character buffers
constexpr char16_t kReinstallArgument[] = u"-file:DrvPrepTool_Reinstall.ini";

// The program's own folder with its last separator; never empty, so the tool is not looked
// up in PATH.
std::u16string ProgramFolder() {
    const std::u16string path = plat::GetModuleFileNameW();
    const std::size_t separator = plat::FindLastSeparator(path);
    return separator == std::u16string::npos ? std::u16string(u"./") : path.substr(0, separator + 1);
}

std::u16string ReadShortAppValue(std::u16string_view name) {
    std::u16string value;
    ReadAppValue(name, value);
    if (value.size() > kAppValueChars)
        value.resize(kAppValueChars);
    return value;
}

}  // namespace

int CDriverData::Run(int /*mode*/) {
    return 0;
}

DriverToolCommand MakeDriverToolCommand(int mode, const std::u16string& region,
                                        const std::u16string& language) {
    DriverToolCommand command;
    command.program = ProgramFolder() + (IsWow64() ? kDriverToolName64 : kDriverToolName);
    if (!region.empty())
        command.args.push_back(region);
    // The minus sign is added even to an empty language. Region "1" and language "0" in reinstall
    // mode give "1", "-0", "0" and the file argument.
    command.args.push_back(u"-" + language);
    command.args.push_back(u"0");
    if (mode == kDriverDataReinstall) {
        command.args.push_back(kReinstallArgument);
        command.param = FormatText(u"%s -%s 0 %s", region, language, kReinstallArgument);
    } else {
        command.param = FormatText(u"%s -%s 0", region, language);
    }
    return command;
}

int CDriverDataFamily3::Run(int mode) {
    const DriverToolCommand command =
        MakeDriverToolCommand(mode, ReadShortAppValue(u"VelmoraRegion"), ReadShortAppValue(u"Language"));
    LogText(u"Trigger DrvPrepTool: [" + command.program + u"], param: [" + command.param + u"]");

    std::vector<std::string> args;
    args.reserve(command.args.size());
    for (const std::u16string& arg : command.args) args.push_back(plat::Utf16ToUtf8(arg));
    // Not waited for; a missing tool or a failed start is not reported.
    plat::StartProcess(plat::Utf16ToUtf8(command.program), args);
    // Means that the start was attempted, not that the tool has finished or succeeded.
    return 1;
}

int RunDriverDataPreparation(int mode) {
    IWirelessKernel* kernel = g_pnKernel;
    if (kernel == nullptr)
        return 0;
    AdapterInfo adapter;
    // The result of GetAdapterInfo is not looked at, so the zeroed structure matters: if the call
    // fills in nothing, the family reads as 0 and no tool is started.
    std::memset(&adapter, 0, sizeof adapter);
    kernel->GetAdapterInfo(&adapter);
    if (adapter.nChipsetFamily != kDriverDataChipsetFamily)
        return 0;
    CDriverDataFamily3 driverData;
    return driverData.Run(mode);
}

}  // namespace netui
