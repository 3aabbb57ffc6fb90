// The entries of a profile that carry a structure of their own beside "value":
// report presets, error-report exclusions, a workgroup's location and router count,
// the machine's options word, the discovery tolerance, and the names and folders
// taken from the machine profile.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <future>

#include "foundation/Diagnostics.h"
#include "foundation/FolderHelpers.h"
#include "foundation/StringUtils.h"
#include "platform/DocumentsFolder.h"
#include "settings/JsonPointer.h"
#include "settings/MachineProfile.h"
#include "settings/Profile.h"
#include "settings/ProfileKeys.h"

namespace {

constexpr const char* kModule = "Profile";
// The pointers built below start at this member, followed by the entry name and then a member of
// that entry.
constexpr const char* kRoot = "BrenikProfile";
constexpr const char* kReportPresets = "Diagnostic Report Presets";
constexpr const char* kReportPresetList = "Report Preset";
constexpr const char* kExclusions = "Error reporting excluded items";
constexpr const char* kExclusionList = "Exclusion Item";
// What the shell answers for a folder it cannot give (E_FAIL).
constexpr unsigned kFolderNotFound = 0x80004005;

// A number member's 32-bit value (its low bits), or a text's as atoi reads it.
bool ReadWord(const rapidjson::Value& value, uint32_t& word)
{
    // A non-negative integer is caught here and a negative one by the next test, so -1 gives
    // 0xFFFFFFFF and 4294967297 gives 1. A fraction, bool, null, array or object returns false and
    // leaves word as it was.
    if (value.IsUint64())
        word = static_cast<uint32_t>(value.GetUint64());
    else if (value.IsInt64())
        word = static_cast<uint32_t>(value.GetInt64());
    else if (value.IsString())
        word = static_cast<uint32_t>(AsciiToInt(std::string_view(value.GetString(), value.GetStringLength())));
    else
        return false;
    return true;
}

// An unsigned decimal text (blanks and a sign allowed, as strtoul reads it) into 32
// bits; a number member gives its low 32 bits. False for anything else.
bool ReadCoordinate(const rapidjson::Value& value, int32_t& coordinate)
{
    if (value.IsUint64() || value.IsInt64()) {
        // Unsigned values are asked for first because GetInt64 cannot give those above the signed
        // range. The cast then keeps the low 32 bits, so 4294966457 and -839 both give -839.
        coordinate = static_cast<int32_t>(value.IsUint64() ? value.GetUint64() : static_cast<uint64_t>(value.GetInt64()));
        return true;
    }
    if (!value.IsString())
        return false;
    const std::string text(value.GetString(), value.GetStringLength());
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // A digit must follow the blanks and the one sign. strtoull would otherwise skip blanks and a
    // sign of its own, so "+-5" would be read as a number, and a text without digits as 0.
    if (i >= text.size() || text[i] < '0' || text[i] > '9')
        return false;
    // strtoull sets errno only on failure, so an ERANGE left by an earlier call must be cleared
    // first.
    errno = 0;
    const unsigned long long magnitude = std::strtoull(text.c_str() + i, nullptr, 10);
    // Too large a magnitude saturates to 0xFFFFFFFF, which becomes -1 as a coordinate. Otherwise a
    // minus sign wraps: "-5" gives 0xFFFFFFFB, which is -5 again after the cast below.
    uint32_t word = 0xFFFFFFFF;
    if (errno != ERANGE && magnitude <= 0xFFFFFFFF)
        word = negative ? 0u - static_cast<uint32_t>(magnitude) : static_cast<uint32_t>(magnitude);
    coordinate = static_cast<int32_t>(word);
    return true;
}

// Whole seconds of arc from degrees, minutes and seconds; southern and western
// hemispheres are negative. The fraction of the seconds is dropped.
int32_t CoordinateFromDms(const char* hemisphere, int degrees, int minutes, double seconds)
{
    // For 51, 25, 25.7 this is 25 + 1500 + 183600 = 185125. The cast truncates before the sign is
    // applied, so both hemispheres round toward zero.
    const int32_t magnitude = static_cast<int32_t>(seconds) + minutes * 60 + degrees * 3600;
    return hemisphere[0] == 'S' || hemisphere[0] == 'W' ? -magnitude : magnitude;
}

} // namespace

// Brings the stored list to the array form, the only one that GetReportPresets, SaveReportPreset
// and RemoveReportPreset accept. An absent list is left absent, since AddReportPreset makes the
// array when it needs one.
void CProfile::EnsureReportPresets()
{
    if (!HasEntry(kReportPresets))
        AddEntry(kReportPresets, "0", "0", "Diagnostic report presets accessed from the Tools\\Diagnostic Reports");
    const std::string list = MakeJsonPointer({kRoot, kReportPresets, kReportPresetList});
    rapidjson::Document presets;
    if (!m_cache.AsyncGet(list, presets).get() || presets.IsArray())
        return;
    if (!presets.IsObject()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // An older file kept a single preset as an object.
    rapidjson::Value array(rapidjson::kArrayType);
    // The moved preset still lives in memory owned by the allocator of presets, so presets must
    // outlive array. Waiting on the write below keeps both alive until it has finished.
    array.PushBack(presets.Move(), presets.GetAllocator());
    m_cache.AsyncSet(list, array).get();
}

// Replaces the contents of presets with the stored list, in stored order. If the list cannot be
// read, presets keeps what the caller passed in; if it is there but is no array, presets comes
// back empty.
void CProfile::GetReportPresets(const std::string& entry, std::vector<ReportPreset>& presets)
{
    if (!HasEntry(kReportPresets))
        AddEntry(kReportPresets, "0", "0", "Diagnostic report presets accessed from the Tools\\Diagnostic Reports");
    rapidjson::Document list;
    if (!m_cache.AsyncGet(MakeJsonPointer({kRoot, entry, kReportPresetList}), list).get())
        return;
    presets.clear();
    if (!list.IsArray())
        return;
    for (const rapidjson::Value& element : list.GetArray()) {
        // Each preset starts from nothing: a field that cannot be read is 0, never the
        // value of the preset before it.
        ReportPreset preset;
        // One bad element is reported and skipped, so the presets after it still load.
        if (!element.IsObject()) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        const auto id = element.FindMember("Preset ID");
        // A missing member quietly leaves the field at its initial value; only one that is present
        // but unreadable is reported. ReadWord also accepts text, so an ID stored as "12" loads as
        // 12.
        if (id != element.MemberEnd() && !ReadWord(id->value, preset.presetId))
            ReportAssert(kModule, __LINE__);
        const auto name = element.FindMember("Preset");
        if (name != element.MemberEnd() && name->value.IsString())
            preset.name.assign(name->value.GetString(), name->value.GetStringLength());
        const auto flags = element.FindMember("Flags");
        if (flags != element.MemberEnd() && !ReadWord(flags->value, preset.flags))
            ReportAssert(kModule, __LINE__);
        presets.push_back(preset);
    }
}

// Appends without looking for a preset of the same name or ID, so adding twice stores two
// elements. Use SaveReportPreset to change one that exists.
bool CProfile::AddReportPreset(const std::string& entry, const ReportPreset& preset)
{
    if (!HasEntry(kReportPresets))
        AddEntry(kReportPresets, "0", "0", "Diagnostic report presets accessed from the Tools\\Diagnostic Reports");
    rapidjson::Document object(rapidjson::kObjectType);
    auto& allocator = object.GetAllocator();
    object.AddMember("Preset ID", rapidjson::Value(preset.presetId), allocator);
    object.AddMember("Preset", rapidjson::Value(preset.name, allocator), allocator);
    object.AddMember("Flags", rapidjson::Value(preset.flags), allocator);
    const std::string list = MakeJsonPointer({kRoot, entry, kReportPresetList});
    // Appending needs an array to append to, so an empty one is put in place when the list is not
    // there yet.
    if (!m_cache.AsyncGet(list, nullptr).get()) {
        if (!m_cache.AsyncAdd(list, rapidjson::Value(rapidjson::kArrayType)).get())
            return false;
    }
    return m_cache.AsyncAppend(list, object).get();
}

// Updates the ID and flags of a stored preset found by its name, and returns false when no element
// has that name. It never adds one, and a changed name cannot be saved this way because the name
// is the search key.
bool CProfile::SaveReportPreset(const std::string& entry, const ReportPreset& preset)
{
    if (!HasEntry(kReportPresets))
        AddEntry(kReportPresets, "0", "0", "Diagnostic report presets accessed from the Tools\\Diagnostic Reports");
    rapidjson::Document list;
    if (!m_cache.AsyncGet(MakeJsonPointer({kRoot, entry, kReportPresetList}), list).get() || !list.IsArray())
        return false;
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const rapidjson::Value& element = list[i];
        if (!element.IsObject())
            continue;
        const auto name = element.FindMember("Preset");
        if (name == element.MemberEnd() || !name->value.IsString() || preset.name != name->value.GetString())
            continue;
        // The position in the array serves as the pointer's last step but one, so for i = 2 only
        // "Preset ID" and "Flags" of the third element are written and its other members stay.
        const std::string index = std::to_string(i);
        // The flags are written only after the ID has been stored. If either write fails, the
        // search goes on to a later element with the same name.
        if (m_cache.AsyncSet(MakeJsonPointer({kRoot, entry, kReportPresetList, index, "Preset ID"}),
                             rapidjson::Value(preset.presetId))
                .get() &&
            m_cache.AsyncSet(MakeJsonPointer({kRoot, entry, kReportPresetList, index, "Flags"}),
                             rapidjson::Value(preset.flags))
                .get())
            return true;
    }
    return false;
}

// Removes the first element that matches by name or by ID, and at most one per call.
bool CProfile::RemoveReportPreset(const std::string& entry, const ReportPreset& preset)
{
    rapidjson::Document list;
    if (!m_cache.AsyncGet(MakeJsonPointer({kRoot, entry, kReportPresetList}), list).get() || !list.IsArray())
        return false;
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const rapidjson::Value& element = list[i];
        if (!element.IsObject())
            continue;
        const auto name = element.FindMember("Preset");
        const auto id = element.FindMember("Preset ID");
        const bool sameName =
            name != element.MemberEnd() && name->value.IsString() && preset.name == name->value.GetString();
        // Unlike ReadWord, this takes only a number that fits in 32 unsigned bits, so an element
        // whose ID is stored as text can be matched by name alone.
        const bool sameId = id != element.MemberEnd() && id->value.IsNumber() && id->value.IsUint() &&
                            id->value.GetUint() == preset.presetId;
        if (sameName || sameId)
            return m_cache.AsyncRemove(MakeJsonPointer({kRoot, entry, kReportPresetList, std::to_string(i)})).get();
    }
    return false;
}

// Appends the stored items to whatever items already holds, so a caller wanting just the stored
// ones passes an empty vector. The result is true even when the list cannot be read.
bool CProfile::GetErrorReportExclusions(std::vector<ExclusionItem>& items)
{
    const std::string list = MakeJsonPointer({kRoot, kExclusions, kExclusionList});
    // The defaults are stored only while the entry itself is missing. A user who empties the list
    // therefore does not get "Temp" and "Backups" back on the next call.
    if (!HasEntry(kExclusions)) {
        AddEntry(kExclusions, "0", "0",
                 "Files/folders excluded from the error report package. All paths are relative to folders inside "
                 "the repository");
        rapidjson::Document defaults(rapidjson::kArrayType);
        auto& allocator = defaults.GetAllocator();
        for (const char* name : {"Temp", "Backups"}) {
            rapidjson::Value item(rapidjson::kObjectType);
            item.AddMember("type", rapidjson::Value(0u), allocator);
            // StringRef keeps only a pointer, which is enough here because string literals last as
            // long as the program.
            item.AddMember("name", rapidjson::StringRef(name), allocator);
            defaults.PushBack(item, allocator);
        }
        if (!m_cache.AsyncAdd(list, defaults).get())
            m_cache.AsyncSet(list, defaults).get();
    }
    rapidjson::Document stored;
    if (!m_cache.AsyncGet(list, stored).get())
        return true;
    // Shared by the array and the single-object forms. Anything but an object is passed over, and
    // a missing or unreadable type keeps the item's initial value.
    auto take = [&items](const rapidjson::Value& element) {
        if (!element.IsObject())
            return;
        ExclusionItem item;
        const auto type = element.FindMember("type");
        if (type != element.MemberEnd())
            ReadWord(type->value, item.type);
        const auto name = element.FindMember("name");
        if (name != element.MemberEnd() && name->value.IsString())
            item.name.assign(name->value.GetString(), name->value.GetStringLength());
        items.push_back(item);
    };
    // An older file with a single item kept it as an object.
    if (stored.IsArray()) {
        for (const rapidjson::Value& element : stored.GetArray())
            take(element);
    } else {
        take(stored);
    }
    return true;
}

// Both coordinates get a value on every normal return: each one that is missing or unreadable is
// replaced by its own default. The result is true when at least one was stored, so true does not
// mean that both were.
bool CProfile::GetLocation(const std::string& entry, int32_t& latitude, int32_t& longitude)
{
    rapidjson::Document storedLatitude;
    rapidjson::Document storedLongitude;
    // Both reads are started before either is waited for. The two documents are declared ahead of
    // the futures because the reads fill them.
    std::future<bool> readLatitude = m_cache.AsyncGet(MakeJsonPointer({kRoot, entry, "latitude"}), storedLatitude);
    // The member name is spelled "longditude" in SetLocation as well; the two must stay the same,
    // or stored longitudes would no longer be found.
    std::future<bool> readLongitude = m_cache.AsyncGet(MakeJsonPointer({kRoot, entry, "longditude"}), storedLongitude);
    const bool hasLatitude = readLatitude.get() && ReadCoordinate(storedLatitude, latitude);
    const bool hasLongitude = readLongitude.get() && ReadCoordinate(storedLongitude, longitude);
    if (!hasLatitude)
        latitude = CoordinateFromDms("N", 51, 25, 25.7);
    // This default works out as 59 + 13 * 60 = 839 seconds of arc east.
    if (!hasLongitude)
        longitude = CoordinateFromDms("E", 0, 13, 59.8);
    return hasLatitude || hasLongitude;
}

// Stores each coordinate as the unsigned decimal text of its 32 bits, the form ReadCoordinate
// turns back into a signed value: -839 is written as "4294966457" and read as -839.
bool CProfile::SetLocation(const std::string& entry, int32_t latitude, int32_t longitude)
{
    // The longest text is "4294967295", ten digits and the terminator, so 16 characters are
    // enough.
    char latitudeText[16];
    char longitudeText[16];
    std::snprintf(latitudeText, sizeof latitudeText, "%lu", static_cast<unsigned long>(static_cast<uint32_t>(latitude)));
    std::snprintf(longitudeText, sizeof longitudeText, "%lu",
                  static_cast<unsigned long>(static_cast<uint32_t>(longitude)));
    const std::string latitudePointer = MakeJsonPointer({kRoot, entry, "latitude"});
    const std::string longitudePointer = MakeJsonPointer({kRoot, entry, "longditude"});
    // These values point into the two buffers without copying them, so the buffers must stay alive
    // and unchanged until the futures below have been waited for.
    const rapidjson::Value latitudeValue(rapidjson::StringRef(latitudeText));
    const rapidjson::Value longitudeValue(rapidjson::StringRef(longitudeText));
    std::future<bool> setLatitude = m_cache.AsyncSet(latitudePointer, latitudeValue);
    std::future<bool> setLongitude = m_cache.AsyncSet(longitudePointer, longitudeValue);
    const bool latitudeSet = setLatitude.get();
    const bool longitudeSet = setLongitude.get();
    if (latitudeSet && longitudeSet)
        return true;
    // A member that is missing is added. Success means both are stored now: one that
    // was replaced already counts, rather than failing the call for its being there.
    std::future<bool> addLatitude = m_cache.AsyncAdd(latitudePointer, latitudeValue);
    std::future<bool> addLongitude = m_cache.AsyncAdd(longitudePointer, longitudeValue);
    const bool latitudeAdded = addLatitude.get();
    const bool longitudeAdded = addLongitude.get();
    return (latitudeSet || latitudeAdded) && (longitudeSet || longitudeAdded);
}

// Replaces the count, or adds the member when replacing fails. The count is written as a number,
// whereas GetRouterCount accepts text too.
bool CProfile::SetRouterCount(const std::string& entry, uint32_t count)
{
    const std::string pointer = MakeJsonPointer({kRoot, entry, "Router Count"});
    if (m_cache.AsyncSet(pointer, rapidjson::Value(count)).get())
        return true;
    return m_cache.AsyncAdd(pointer, rapidjson::Value(count)).get();
}

// A stored count of 0 gives the same answer as a missing or unreadable one: count is 0 and the
// result is false.
bool CProfile::GetRouterCount(const std::string& entry, uint32_t& count)
{
    rapidjson::Document stored;
    count = 0;
    // A converted legacy file holds the count as text.
    if (!m_cache.AsyncGet(MakeJsonPointer({kRoot, entry, "Router Count"}), stored).get() || !ReadWord(stored, count))
        count = 0;
    return count != 0;
}

// Flips the given bits and leaves the rest of the low eight as they are. With 0x5 stored, bits 0x4
// gives 0x1; a second call with the same bits restores 0x5. Bits above the low eight are dropped
// from the stored value.
bool CProfile::ToggleEnabledOptions(uint32_t bits)
{
    const uint32_t options =
        (GetUInt("Enabled Options", ProfileKeyDefaultNumber(ProfileId::kMachine, "Enabled Options")) ^ bits) & 0xFF;
    char text[100];
    std::snprintf(text, sizeof text, "%#lx", static_cast<unsigned long>(options));
    return SetString("Enabled Options", text);
}

// Either source is enough to turn the mode on. The environment variable is looked at only when the
// option bit is clear, so it cannot turn the mode off; it needs a number above 0, and "0" or a
// text without a number counts as off.
bool IsDeveloperModeEnabled()
{
    constexpr uint32_t kDeveloperMode = 0x4;
    const uint32_t options = GetMachineProfile().GetUInt(
        "Enabled Options", ProfileKeyDefaultNumber(ProfileId::kMachine, "Enabled Options"));
    if ((options & kDeveloperMode) != 0)
        return true;
    const char* developer = std::getenv("BRENIK_D");
    return developer != nullptr && AsciiToInt(developer) > 0;
}

// Keeps the answer within 5 to 25 whatever the file holds: 0 gives 5, 15 stays 15 and 30 gives 25.
// Of the key's several table rows the first supplies the default, which is 5.
uint32_t CProfile::GetDiscoveryTolerance()
{
    const uint32_t tolerance =
        GetUInt("Discovery Tolerance", ProfileKeyDefaultNumber(ProfileId::kUser, "Discovery Tolerance"));
    if (tolerance < 5)
        return 5;
    return tolerance > 25 ? 25 : tolerance;
}

// The default comes from the machine profile's table rows, so call this and GetCompanyNameEx on
// the machine profile, as GetBrenikMyDocumentsPath does.
std::string CProfile::GetProductName()
{
    return GetString("Product Name", ProfileKeyDefaultText(ProfileId::kMachine, "Product Name"));
}

std::string CProfile::GetCompanyNameEx()
{
    return GetString("Company Name Ex", ProfileKeyDefaultText(ProfileId::kMachine, "Company Name Ex"));
}

bool GetBrenikMyDocumentsPath(std::string& path)
{
    const std::string documents = platform::GetUserDocumentsFolder();
    // Only the documents folder itself is created here; the company and product folders below it
    // are merely named in the path. On failure path is left untouched.
    if (documents.empty() || !CreateDirectoryPath(documents)) {
        DIAG_LOG(DF_FILES, DL_ERROR, 0, "GetBrenikMyDocumentsPath - SHGetFolderPath Failed: 0x%08x", kFolderNotFound);
        return false;
    }
    CMachineProfile& machine = GetMachineProfile();
    // With the default names this gives the documents folder followed by "/Brenik/Tessary".
    path = documents + "/" + machine.GetCompanyNameEx() + "/" + machine.GetProductName();
    return true;
}

std::string CProfile::GetDefaultRepositoryPath()
{
    std::string path;
    return GetBrenikMyDocumentsPath(path) ? path : std::string();
}

std::string CProfile::GetRepositoryPath(const std::string& subFolder)
{
    // The default is worked out before the entry is read, so each call may create the documents
    // folder even when a repository path is stored. The temporary string behind c_str() lasts
    // until GetString has returned.
    std::string path = GetString("Repository Path", GetDefaultRepositoryPath().c_str());
    if (!subFolder.empty())
        path += "/" + subFolder;
    return path;
}
