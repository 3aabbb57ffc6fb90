#include "settings/SecurityProfile.h"

#include <cstdio>

#include "foundation/Diagnostics.h"
#include "foundation/tables/Base64.h"
#include "foundation/tables/DefaultProfileDocuments.h"
#include "settings/MachineProfile.h"
#include "settings/ProfileInstance.h"

namespace {

constinit ProfileInstance<CSecurityProfile> g_securityProfile;

std::string LevelName(unsigned level)
{
    char name[16];
    std::snprintf(name, sizeof name, "Level%u", level);
    return name;
}

// Where the text of the entry's "value" element stands in a legacy document.
bool FindEntryValue(const std::string& document, const std::string& name, size_t& begin, size_t& end)
{
    const size_t entry = document.find("<name>" + name + "</name>");
    if (entry == std::string::npos)
        return false;
    const size_t open = document.find("<value>", entry);
    if (open == std::string::npos)
        return false;
    begin = open + 7;
    end = document.find("</value>", begin);
    return end != std::string::npos;
}

// The access-level service stores lower-case hexadecimal; anything else could not be
// one of its passwords, and could break the document it is written into.
bool IsStoredForm(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

} // namespace

std::string CSecurityProfile::GetDefaultStoredPassword(unsigned level)
{
    if (level < 1 || level > kLevelCount)
        return {};
    const std::string document = Base64Decode(kDefaultSecurityProfileDocument);
    size_t begin = 0;
    size_t end = 0;
    const std::string builtIn =
        FindEntryValue(document, LevelName(level), begin, end) ? document.substr(begin, end - begin) : std::string();
    char setting[32];
    std::snprintf(setting, sizeof setting, "Default Level%u", level);
    const std::string chosen = GetMachineProfile().GetString(setting, builtIn.c_str());
    if (chosen == builtIn || IsStoredForm(chosen))
        return chosen;
    // The text itself is not logged: it may be a password.
    DIAG_LOG(DF_INFO, DL_ERROR, 0, "%s of the machine profile is not a stored password; the built-in one is used",
             setting);
    return builtIn;
}

bool CSecurityProfile::CreateStubFile(const std::string& path)
{
    std::string document = Base64Decode(kDefaultSecurityProfileDocument);
    if (document.empty())
        return false;
    for (unsigned level = 1; level <= kLevelCount; ++level) {
        size_t begin = 0;
        size_t end = 0;
        if (FindEntryValue(document, LevelName(level), begin, end))
            document.replace(begin, end - begin, GetDefaultStoredPassword(level));
    }
    return WriteStub(path, document);
}

void CSecurityProfile::CheckPasswords()
{
    bool complete = true;
    for (unsigned level = 1; level <= kLevelCount && complete; ++level)
        complete = HasEntry(LevelName(level));
    if (complete)
        return;
    CreateStubFile(m_strFilePath);
    ConvertLegacyXmlFile(m_strFilePath);
    Load();
    // The cache read the old file when it was bound: it must serve the new one.
    m_cache.Reload();
    DIAG_LOG(DF_INFO, DL_ERROR, 0,
             "Passwords are corrupted or can't be found... Missing passwords detected! All passwords have reverted "
             "to the default values...");
}

CSecurityProfile& GetSecurityProfile() { return g_securityProfile.Get(); }
