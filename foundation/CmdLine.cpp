#include "foundation/CmdLine.h"

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "foundation/StringUtils.h"
#include "foundation/UserDialogs.h"

namespace {

constexpr uint32_t kElevationNeededTextId = 88;
constexpr uint32_t kStartFailedTextId = 89;
constexpr uint32_t kStartFailedCaptionId = 90;
constexpr uint32_t kElevationNeededCaptionId = 599;

// Only a warning: the user may know that the program gets by without.
void WarnWhenNotElevated(bool elevationRequired)
{
    if (!elevationRequired || IsProcessElevated())
        return;
    CLang& lang = GetLang();
    std::string text;
    ShowWarning(lang.GetTextMultiline(text, kElevationNeededTextId), lang.GetTextA(kElevationNeededCaptionId));
}

} // namespace

platform::ProcessHandle CCmdLine::RunCommandLine(const std::string& commandLine, const std::string& errorText,
                                                 platform::ProcessInformation* processInformation,
                                                 bool elevationRequired)
{
    CLang& lang = GetLang();
    WarnWhenNotElevated(elevationRequired);

    platform::ProcessInformation temporary;
    platform::ProcessInformation& information = processInformation != nullptr ? *processInformation : temporary;
    int error = 0;
    if (!platform::StartProcess(commandLine, information, error)) {
        ShowWarning(lang.GetTextA(kStartFailedTextId) + errorText + "\n\n" + commandLine,
                    lang.GetTextA(kStartFailedCaptionId));
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "RunCommandLine - CreateProcess failed gle(%d).\n", error);
        return platform::ProcessHandle();
    }
    return information.process;
}

platform::ProcessHandle CCmdLine::RunProgram(const std::vector<std::string>& arguments, const std::string& errorText,
                                             platform::ProcessInformation* processInformation,
                                             bool elevationRequired)
{
    WarnWhenNotElevated(elevationRequired);
    platform::ProcessInformation temporary;
    platform::ProcessInformation& information = processInformation != nullptr ? *processInformation : temporary;
    int error = 0;
    if (!platform::StartProgram(arguments, information, error)) {
        CLang& lang = GetLang();
        const std::string program = arguments.empty() ? std::string() : arguments.front();
        ShowWarning(lang.GetTextA(kStartFailedTextId) + errorText + "\n\n" + program,
                    lang.GetTextA(kStartFailedCaptionId));
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "RunProgram - %s could not be started (%d).\n", program.c_str(), error);
        return platform::ProcessHandle();
    }
    return information.process;
}

platform::ProcessHandle CCmdLine::OpenFolder(const std::string& folder, const std::string& errorText)
{
    return RunProgram({"xdg-open", folder}, errorText);
}
