/*
 * Hands the platform's crash handler the application name and the profile's repository folder, and
 * logs whether that worked; a refusal is only a warning, and the caller goes on.
 */
#include "ui/shell/CrashReporter.h"

#include "foundation/Diagnostics.h"
#include "platform/CrashHandler.h"
#include "settings/UserProfile.h"

void CCrashReporter::Install(const std::string& applicationName)
{
    const std::string folder = GetUserProfile().GetRepositoryPath(std::string());
    if (platform::InstallCrashHandler(applicationName, folder))
        DIAG_LOG(DF_UI, DL_INFO, 0, "Crash files of %s go to %s", applicationName.c_str(), folder.c_str());
    else
        DIAG_LOG(DF_UI, DL_WARNING, 0, "No folder for crash files of %s (\"%s\"): a crash is reported on standard error",
                 applicationName.c_str(), folder.c_str());
}
