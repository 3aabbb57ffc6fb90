#include "settings/ProfileKeys.h"

#include "foundation/Diagnostics.h"
#include "foundation/tables/TableCheck.h"

namespace {
constexpr ProfileId M = ProfileId::kMachine;
constexpr ProfileId S = ProfileId::kSecurity;
constexpr ProfileId U = ProfileId::kUser;
constexpr ProfileKeyKind kText = ProfileKeyKind::kText;
constexpr ProfileKeyKind kNumber = ProfileKeyKind::kNumber;
constexpr ProfileKeyKind kFlag = ProfileKeyKind::kFlag;
constexpr ProfileKeyKind kList = ProfileKeyKind::kList;
constexpr ProfileKeyKind kStructured = ProfileKeyKind::kStructured;
constexpr ProfileKeyKind kWritten = ProfileKeyKind::kWrittenOnly;
} // namespace

const ProfileKey kProfileKeys[kProfileKeyCount] = TABLE_ROWS(kProfileKeys,
    // "Company Name" is in the default document only; nothing reads it.
    {M, "Company Name", kText, "Brenik Ltd", 0, false},
    {M, "Company Name Ex", kText, "Brenik", 0, false},
    {M, "Product Name", kText, "Tessary", 0, false},
    // Read with 0xFFFFFFFF, so an absent entry counts as 0; only the low 8 bits are written.
    {M, "Enabled Options", kNumber, nullptr, 0xFFFFFFFF, true},
    {M, "Max events", kNumber, nullptr, 4000, false},
    {M, "Max schdules", kNumber, nullptr, 1000, false},
    {M, "Max conditions", kNumber, nullptr, 100, false},
    {M, "List columns width", kList, "100,100,100,100", 0, false},
    {M, "Groups list columns width", kList, "100,50,100,50,100", 0, false},
    // The stored passwords that the access levels revert to; absent, the default
    // document's own.
    {M, "Default Level1", kText, nullptr, 0, false},
    {M, "Default Level2", kText, nullptr, 0, false},
    {M, "Default Level3", kText, nullptr, 0, false},
    {M, "Default Level4", kText, nullptr, 0, false},
    {M, "Default Level5", kText, nullptr, 0, false},

    // The access levels' passwords in the access-level service's stored form.
    {S, "Level1", kText, nullptr, 0, false},
    {S, "Level2", kText, nullptr, 0, false},
    {S, "Level3", kText, nullptr, 0, false},
    {S, "Level4", kText, nullptr, 0, false},
    {S, "Level5", kText, nullptr, 0, false},

    {U, "Language", kText, "en", 0, false}, // the stub document holds "EN"
    {U, "Language Files Path", kText, "", 0, false},
    {U, "Repository Path", kText, nullptr, 0, false}, // the documents folder (CProfile::GetDefaultRepositoryPath)
    {U, "Diagnostics Display Filter", kText, "1,3;1,3;1,3;1,3;1,3;1,3;1,3;", 0, false},
    {U, "Diagnostics Capture Filter", kText, "1,1;1,1;1,1;1,1;0,1;0,1;0,1;", 0, false},
    {U, "Diagnostics Address Display Filter", kText, "", 0, false},
    {U, "Diagnostics Address Capture Filter", kText, "", 0, false},
    {U, "Diagnostics max messages", kNumber, nullptr, 5000, false},
    {U, "DiagnosticConsoleLogTo", kNumber, nullptr, 1, false},
    {U, "Diagnostics Network Interface", kText, "0.0.0.0", 0, false},
    {U, "Diagnostics session ID", kNumber, nullptr, 0, false},
    {U, "KeepLogsFor", kNumber, nullptr, 30, false},
    {U, "Activate console window on error message", kFlag, nullptr, 1, false},
    {U, "Broadcast Staet and Stop messages", kFlag, nullptr, 1, false},
    {U, "Console font name", kText, "Consolas", 0, false},
    {U, "Console font size", kNumber, nullptr, 10, false},
    {U, "Console menu options", kText, "1,1,0,0,0,1,0,0", 0, false},   // as added
    {U, "Console menu options", kText, "1,1,0,0,0,1,0,0,0", 0, false}, // as read
    {U, "Diagnostic Report Presets", kStructured, "0", 0, false},
    {U, "Error reporting excluded items", kStructured, "0", 0, false},
    {U, "Max session log files", kNumber, nullptr, 500, false},
    {U, "Emergency Log Enablement", kNumber, nullptr, 1, false},
    {U, "Emergency Log Starts", kFlag, nullptr, 1, false},
    {U, "Emergency Log Stops", kFlag, nullptr, 1, false},
    {U, "Emergency Log Passes", kFlag, nullptr, 1, false},
    {U, "Emergency Log Failures", kFlag, nullptr, 1, false},
    {U, "Emergency Log Inhibits", kFlag, nullptr, 1, false},
    {U, "Emergency Log Rests", kFlag, nullptr, 1, false},
    {U, "Discovery Tolerance", kNumber, nullptr, 5, false},
    {U, "Discovery Tolerance", kNumber, nullptr, 15, false}, // the root, while "Connected Over VPN" is set
    {U, "Discovery Tolerance", kNumber, nullptr, 25, false}, // one reading of the root
    // Writing it also writes "Caching Latch" 3 or 0 and "Discovery Tolerance" 15 or 5.
    {U, "Connected Over VPN", kNumber, nullptr, 0, false},
    {U, "Caching Latch", kNumber, nullptr, 20, false},
    {U, "Caching Latch", kNumber, nullptr, 3, false}, // one root reader
    {U, "Preferences", kNumber, nullptr, 0x8000a090, false},
    {U, "More Preferences", kNumber, nullptr, 1179989, false},
    {U, "ExperiementalOptions", kNumber, nullptr, 0, false},
    {U, "Dialog Preferences", kNumber, nullptr, 0, false},
    {U, "DefaultEventStrategy", kNumber, nullptr, 1, false},
    {U, "DefaultEventForEventChoice", kNumber, nullptr, 2, false},
    {U, "Ethernet Adapter IP Address", kNumber, nullptr, 0xFFFFFFFF, false}, // IPv4 in host order
    {U, "Ethernet Adapter MAC Address", kText, "", 0, false},
    {U, "Workgroup", kText, "", 0, false},
    // Value "%s,%s,%s,%u,%u", with the location and router count beside it.
    {U, "BRENWRKGRP_%s", kStructured, nullptr, 0, false},
    {U, "User mode timeout", kNumber, nullptr, 5, false},
    {U, "Identify update rate", kNumber, nullptr, 1000, false},
    {U, "Show notification popups", kFlag, nullptr, 1, false},
    {U, "Development machine", kFlag, nullptr, 0, false},
    {U, "Max Sequence Depth", kNumber, nullptr, 2, false},
    // The pause before each router of an upload, in ms, so that replies get through.
    {U, "Upload Router Pause", kNumber, nullptr, 20, false},
    // The program that shows a router's UDP trace; started with the router's address.
    {U, "Trace Viewer", kText, "UDPTraceViewer", 0, false},
    // The routers' FTP passwords for the language-file upload and the profiling
    // extraction; never logged, written only into owner-only script files.
    {U, "Router FTP Password", kText, "Quorin627193", 0, false},
    {U, "Router Profiling FTP Password", kText, "Quorin849625", 0, false},
    // The FTP passwords of the older firmware bands 1 to 9 ("%s" is the band
    // number); their defaults are the band table's (transfer/RouterFtpPasswords.cpp).
    {U, "Router FTP Password band %s", kText, nullptr, 0, false},

    {U, "Connect To System", kText, "", 0, false},
    {U, "Error reporting user email", kText, nullptr, 0, false},
    // The maker's service for diagnostic packages: no built-in address or account,
    // so nothing is sent until they are set. The password stays in the user's netrc file.
    {U, "Error reporting mail server", kText, "", 0, false},
    {U, "Error reporting mail recipient", kText, "", 0, false},
    {U, "Error reporting upload address", kText, "", 0, false},
    {U, "Error reporting account", kText, "", 0, false},
    {U, "Firmware Filename", kText, "", 0, false},
    {U, "FTP sync languages folder", kText, "", 0, false},
    {U, "FTP sync products folder", kText, "", 0, false},
    {U, "Text files opener", kText, "", 0, false},
    {U, "Binary files opener", kText, "", 0, false},
    {U, "Main Frame Placement", kText, nullptr, 0, false},
    {U, "Notifications user preferences", kText, "", 0, false},
    {U, "User notification filter", kNumber, nullptr, 0, false},
    {U, "Temperature Allow NonGamut Colours", kNumber, nullptr, 0, false},
    {U, "Colour Allow NonGamut Colours", kNumber, nullptr, 0, false},
    {U, "Colour Show Grid", kNumber, nullptr, 1, false},
    {U, "Dali Discovery Type", kNumber, nullptr, 1, false},
    {U, "DeveloperID", kNumber, nullptr, 0xFFFFFFFF, false}, // read once at start-up
    {U, "FTP timestamp folders", kFlag, nullptr, 0, false},
    {U, "Toolbar Visible", kFlag, nullptr, 1, false},
    {U, "UserFlag show firmware upgrade warning", kFlag, nullptr, 1, false},
    {U, "Brenik machine", kFlag, nullptr, 0, false},
    {U, "FilterBy", kWritten, nullptr, 0, false},
    {U, "FilterLock", kWritten, nullptr, 0, false},
    {U, "FilterErrors", kWritten, nullptr, 0, false},
    {U, "Group To Filter By", kWritten, nullptr, 0, false},
    {U, "View Mode", kWritten, nullptr, 0, false},
    {U, "Identify relay override", kWritten, nullptr, 0, false},
);

const ProfileKey* FindProfileKey(ProfileId profile, std::string_view name)
{
    for (const ProfileKey& key : kProfileKeys) {
        if (key.profile == profile && name == key.name)
            return &key;
    }
    return nullptr;
}

uint32_t ProfileKeyDefaultNumber(ProfileId profile, std::string_view name)
{
    if (const ProfileKey* key = FindProfileKey(profile, name))
        return key->defaultNumber;
    ReportAssert("ProfileKeys", __LINE__);
    return 0;
}

const char* ProfileKeyDefaultText(ProfileId profile, std::string_view name)
{
    const ProfileKey* key = FindProfileKey(profile, name);
    if (key != nullptr && key->defaultText != nullptr)
        return key->defaultText;
    ReportAssert("ProfileKeys", __LINE__);
    return "";
}
