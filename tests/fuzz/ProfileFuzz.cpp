// A settings profile file as it lies on disk: the JSON profile, or the legacy
// XML one that is converted on first load. The first byte picks the form and
// the profile; the profile is opened on the rest and every kind of entry read.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "settings/MachineProfile.h"
#include "settings/ProfileFolders.h"
#include "settings/UserProfile.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

void WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void RemoveProfileFiles(const std::string& folder)
{
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

void ReadEverything(CProfile& profile)
{
    profile.GetUInt("Max Sequence Depth", 2);
    profile.GetUInt("Upload Router Pause", 0xFFFFFFFF);
    profile.GetString("Repository Path");
    profile.GetBool("Trace Viewer", false);
    profile.GetNumberList("Column Widths", "10,20,30", true);
    profile.GetDefault("Language");
    profile.GetDocumentation("Language");
    std::vector<ReportPreset> presets;
    profile.GetReportPresets("Diagnostic Report Presets", presets);
    std::vector<ExclusionItem> exclusions;
    profile.GetErrorReportExclusions(exclusions);
    int32_t latitude = 0;
    int32_t longitude = 0;
    profile.GetLocation("Location", latitude, longitude);
    uint32_t routers = 0;
    profile.GetRouterCount("Routers", routers);
    profile.GetDiscoveryTolerance();
    // A write after a read of anything: the document stays one the worker can save.
    profile.SetString("Fuzz", "value");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool machine = (data[0] & 1) != 0;
    const bool legacy = (data[0] & 2) != 0;
    const std::string base = GetProfileBaseFolder();
    const std::string folder = machine ? GetMachineProfileFolder(base) : GetUserProfileFolder(base);
    RemoveProfileFiles(folder);
    std::filesystem::create_directories(folder);
    const std::string name = machine ? CMachineProfile::kFileName : CUserProfile::kFileName;
    const std::string path = folder + "/" + name;
    WriteFile(legacy ? path.substr(0, path.size() - 5) + ".xml" : path, data + 1, size - 1);
    if (machine) {
        CMachineProfile profile;
        if (profile.Start() == 0)
            ReadEverything(profile);
    } else {
        CUserProfile profile;
        if (profile.Start() == 0)
            ReadEverything(profile);
    }
    RemoveProfileFiles(folder);
    return 0;
}
