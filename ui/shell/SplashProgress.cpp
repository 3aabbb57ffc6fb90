#include "ui/shell/SplashProgress.h"

#include "foundation/AppVersion.h"
#include "foundation/Lang.h"
#include "foundation/StringUtils.h"
#include "foundation/tables/VersionConstants.h"

void CSplashProgress::SetSplashFile(const std::string& path, bool enabled)
{
    m_Path = path;
    m_bEnabled = enabled;
}

std::string CSplashProgress::WindowText() const
{
    std::string text = GetLang().GetText(kTitleTextId);
    if (m_StepsTaken < m_Range)
        text.append(m_Range - m_StepsTaken, '.');
    return text;
}

std::string CSplashProgress::InfoText(const std::string& versionLine)
{
    std::string text;
    return FormatString(text, "%s %s", GetLang().GetText(kInfoTextId).c_str(), versionLine.c_str());
}

std::string CSplashProgress::VersionLine(const std::string& version, const std::string& buildTime,
                                         const std::string& buildDate)
{
    std::string text = version;
    return AppendFormat(text, "\r%s %s %s", GetLang().GetText(kBuiltTextId).c_str(), buildTime.c_str(),
                        buildDate.c_str());
}

std::string CSplashProgress::ProgramVersionLine()
{
    return VersionLine(AppVersion::FromStored(kApplicationVersion).ToString(), __TIME__, __DATE__);
}

CSplashProgress& GetSplashProgress()
{
    static CSplashProgress progress;
    return progress;
}
