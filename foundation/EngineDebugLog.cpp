#include "foundation/EngineDebugLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/FolderHelpers.h"
#include "foundation/StringUtils.h"
#include "foundation/Win32File.h"
#include "foundation/tables/PerFileStrings.h"
#include "platform/DebugOutput.h"
#include "platform/SpecialFolders.h"

namespace {

std::string EngineLogFolder()
{
    const char* variable = std::getenv("ORLO_LOG_PATH");
    if (variable != nullptr && variable[0] != '\0')
        return std::string(variable) + kPathSeparator + "Tarvon";
    const std::string data = platform::GetUserDataFolder();
    // Without a data folder there is no place for the log (never the file system's root).
    if (data.empty())
        return {};
    return data + kPathSeparator + "Brenik" + kPathSeparator + "Orlo" + kPathSeparator + "Logs" + kPathSeparator +
           "Tarvon";
}

} // namespace

void EngineFileLog(const char* format, ...)
{
    if (format == nullptr)
        return;
    const std::string folder = EngineLogFolder();
    if (!folder.empty())
        CreateDirectoryPath(folder);
    CWin32File file(folder.empty() ? std::string() : folder + kPathSeparator + "log.txt", "a");
    file.Open();

    va_list args;
    va_start(args, format);
    std::string text;
    FormatStringV(text, format, args);
    va_end(args);

    // Without a stream, or with nothing to write, the write is the failed check.
    if (!file.Write(text))
        return;
    file.Flush();
    file.Close();
}

void EngineDebugOutput(const char* format, ...)
{
    if (format == nullptr)
        return;
    va_list args;
    va_start(args, format);
    std::string text;
    FormatStringV(text, format, args);
    va_end(args);
    // The debug output here takes UTF-8 as it is; no UTF-16 step is needed.
    platform::DebugOutput(text.c_str());
}
