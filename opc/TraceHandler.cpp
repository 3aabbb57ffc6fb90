/*
 * Reads the trace settings from a profile into a struct and writes them back under one key.
 * Loading starts from the struct's defaults and lets each entry that is present replace its field,
 * so a partly filled key is valid. Saving takes place only when at least one of the known entries
 * is found. Callers see changes through the struct held between the two.
 */
#include "opc/TraceHandler.h"

#include "settings/MachineProfile.h"

namespace {

// The settings' names under the key.
const std::string kPrefix = std::string(CTraceHandler::kKey) + "\\";
const char* const kError = "TraceError";
const char* const kWarning = "TraceWarning";
const char* const kInfo = "TraceInfo";
const char* const kDebug = "TraceDebug";
const char* const kFileMaxSize = "TraceFileMaxSize";
const char* const kFile = "TraceFile";
const char* const kSecondFile = "TraceFile2nd";
const char* const kFileEnable = "TraceFileEnable";
// The names SaveTraceSettings probes to decide whether the key exists; one of them is enough.
const char* const kAllNames[] = {kError, kWarning, kInfo, kDebug, kFileMaxSize, kFile, kSecondFile, kFileEnable};

constexpr uint32_t kErrorFileNotFound = 0x80070002; // the key is absent
constexpr uint32_t kErrorWriteFault = 0x8007001D;   // the store refused a value

std::string Name(const char* value)
{
    return kPrefix + value;
}

} // namespace

CTraceHandler::CTraceHandler(CProfile* profile) : m_pProfile(profile) {}

// The machine profile is looked up at each use, not held, when no other was given.
CProfile& CTraceHandler::Profile() const
{
    return m_pProfile != nullptr ? *m_pProfile : GetMachineProfile();
}

// Fills a local copy and assigns it at the end, so an earlier load or SetSettings leaves nothing
// behind.
void CTraceHandler::LoadTraceSettings()
{
    OpcTraceSettings settings;
    CProfile& profile = Profile();
    // An absent entry leaves the default standing.
    auto number = [&](const char* name, uint32_t& value) {
        if (profile.HasEntry(Name(name)))
            value = profile.GetUInt(Name(name), value);
    };
    number(kError, settings.errorMask);
    number(kWarning, settings.warningMask);
    number(kInfo, settings.infoMask);
    number(kDebug, settings.debugMask);
    number(kFileMaxSize, settings.fileMaxSize);
    if (profile.HasEntry(Name(kFile))) {
        settings.file = profile.GetString(Name(kFile));
        if (!settings.file.empty())
            settings.traceToFile = true;
    }
    if (profile.HasEntry(Name(kSecondFile)))
        settings.secondFile = profile.GetString(Name(kSecondFile));
    // Read after the file name, since it overrides what the name implied: a name alone turns
    // tracing to file on, a name with 0 here leaves it off.
    if (profile.HasEntry(Name(kFileEnable)))
        settings.traceToFile = profile.GetUInt(Name(kFileEnable), settings.traceToFile ? 1 : 0) != 0;
    m_Settings = settings;
}

uint32_t CTraceHandler::SaveTraceSettings()
{
    CProfile& profile = Profile();
    // The key is not made here: only a key that exists takes the settings.
    bool exists = false;
    for (const char* name : kAllNames)
        exists = exists || profile.HasEntry(Name(name));
    if (!exists)
        return kErrorFileNotFound;
    const OpcTraceSettings& s = m_Settings;
    // Each write stands left of "&& ok", so all eight are tried even after one has failed.
    bool ok = profile.SetUInt(Name(kError), s.errorMask, true);
    ok = profile.SetUInt(Name(kWarning), s.warningMask, true) && ok;
    ok = profile.SetUInt(Name(kInfo), s.infoMask, true) && ok;
    ok = profile.SetUInt(Name(kDebug), s.debugMask, true) && ok;
    ok = profile.SetUInt(Name(kFileMaxSize), s.fileMaxSize, false) && ok;
    ok = profile.SetUInt(Name(kFileEnable), s.traceToFile ? 1 : 0, false) && ok;
    ok = profile.SetString(Name(kFile), s.file) && ok;
    ok = profile.SetString(Name(kSecondFile), s.secondFile) && ok;
    return ok ? 0 : kErrorWriteFault;
}

bool CTraceHandler::GetUserMaskText(uint32_t mask, std::string& text)
{
    // Compares the whole mask: 0x30000000, two user bits at once, gives false.
    switch (mask) {
    case 0x10000000:
        text = "U1 ";
        return true;
    case 0x20000000:
        text = "U2 ";
        return true;
    case 0x40000000:
        text = "U3 ";
        return true;
    case 0x80000000:
        text = "U4 ";
        return true;
    default:
        return false;
    }
}
