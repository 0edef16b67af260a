// Region and language data for the driver of chipset-family-3 adapters, prepared by the outside
// driver data tool in the program folder. The tool is started hidden and not waited for.
//
// Tool file names: the Windows program names "DrvPrepTool.exe" and "DrvPrepTool64.exe" are the
// files "DrvPrepTool" and "DrvPrepTool64" here (kDriverToolName, kDriverToolName64).
#pragma once

#include <string>
#include <vector>

namespace netui {

inline constexpr char16_t kDriverToolName[] = u"DrvPrepTool";
inline constexpr char16_t kDriverToolName64[] = u"DrvPrepTool64";  // for a process under WOW64
inline constexpr int kDriverDataNormal = 0;
inline constexpr int kDriverDataReinstall = 1;  // adds the reinstall settings file

class CDriverData {
public:
    virtual ~CDriverData() = default;
    // Prepares the driver data; the base does nothing and returns 0.
    virtual int Run(int mode);
};

class CDriverDataFamily3 : public CDriverData {
public:
    // Starts the tool with the "VelmoraRegion" and "Language" values; returns 1.
    int Run(int mode) override;
};

// The tool and its arguments for `mode` with the given region and language texts. The arguments
// are an argument vector: the tool receives each one as it is, whatever the registry holds. An
// empty region gives no argument (the command line " -0 0" has none).
struct DriverToolCommand {
    std::u16string program;            // program folder + tool name
    std::vector<std::u16string> args;  // region, "-" + language, "0"[, "-file:DrvPrepTool_Reinstall.ini"]
    std::u16string param;              // the same as one command-line text, for the log
};
DriverToolCommand MakeDriverToolCommand(int mode, const std::u16string& region,
                                        const std::u16string& language);

// Asks the kernel for the chipset family; for family 3 runs CDriverDataFamily3 and returns its
// result, otherwise starts nothing and returns 0.
int RunDriverDataPreparation(int mode);

}  // namespace netui
