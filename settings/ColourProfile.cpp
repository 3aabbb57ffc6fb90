/*
 * Keeps the colour presets in a JSON cache of its own and finds, adds, renames, removes and
 * renumbers them there. Start opens the file, starts the cache's worker and then repairs the
 * positions. The other calls build a JSON pointer under "BrenikColour", hand it to the cache and
 * block on the returned future, so they act synchronously for their callers. Lookups by position
 * fetch the whole preset object into a local document and scan it, while lookups by GUID go
 * straight to one entry. The adding calls run Save only on request; removing and renaming do not
 * run it.
 */
#include "settings/ColourProfile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <map>

#include "foundation/Diagnostics.h"
#include "foundation/StringUtils.h"
#include "settings/JsonFiles.h"
#include "settings/JsonPointer.h"
#include "settings/LegacyProfile.h"
#include "settings/ProfileInstance.h"

namespace {

// constinit makes the compiler insist on constant initialisation, so this holder is ready before
// any dynamic initialiser in another source file could call GetColourProfile.
constinit ProfileInstance<CColourProfile> g_colourProfile;

constexpr const char* kModule = "ColourProfile";
constexpr const char* kColourRoot = "BrenikColour";
// The order in which the kinds' positions are repaired.
constexpr const char* kRepairKinds[3] = {"colour_temperature", "intensity", "colour_xy"};

// "position": a number's 32-bit value, a text as atoi reads it; false for anything else.
bool ReadPosition(const rapidjson::Value& preset, int32_t& position)
{
    // FindMember may only be called on an object; a preset that is a plain number or text counts
    // as having no position.
    if (!preset.IsObject())
        return false;
    const auto member = preset.FindMember("position");
    if (member == preset.MemberEnd())
        return false;
    const rapidjson::Value& value = member->value;
    // Integers are narrowed modulo 2^32, not rejected: 4294967297 becomes 1 and 4294967295 becomes
    // -1. Doubles are range-checked because converting one that does not fit 32 bits is undefined;
    // those give -1, which GetEntryPositions and RepairPositions skip as negative, while 2.9 gives
    // 2.
    if (value.IsInt64())
        position = static_cast<int32_t>(value.GetInt64());
    else if (value.IsUint64())
        position = static_cast<int32_t>(value.GetUint64());
    else if (value.IsNumber())
        position = value.GetDouble() >= -2147483648.0 && value.GetDouble() < 2147483648.0
                       ? static_cast<int32_t>(value.GetDouble())
                       : -1;
    else if (value.IsString())
        position = AsciiToInt(std::string_view(value.GetString(), value.GetStringLength()));
    else
        return false;
    return true;
}

// A number, or a text read with atof; false (out untouched) for an absent member.
bool ReadNumber(const rapidjson::Value& object, const char* name, double& out)
{
    if (!object.IsObject())
        return false;
    const auto member = object.FindMember(name);
    if (member == object.MemberEnd())
        return false;
    // Text that starts with no number makes atof return 0, and that still counts as read: out
    // becomes 0 and the result is true.
    if (member->value.IsNumber())
        out = member->value.GetDouble();
    else if (member->value.IsString())
        out = std::atof(member->value.GetString());
    else
        return false;
    return true;
}

// Returns a reference into object or to a shared null value, so callers can test the type without
// checking for absence first. The reference holds only while object lives unchanged.
const rapidjson::Value& MemberOrNull(const rapidjson::Value& object, const char* name)
{
    static const rapidjson::Value kNull;
    if (!object.IsObject())
        return kNull;
    const auto member = object.FindMember(name);
    return member != object.MemberEnd() ? member->value : kNull;
}

} // namespace

CColourProfile::CColourProfile() : m_colourLegacyDocument(kLegacyXmlProcessEntities, kLegacyXmlWhitespace) {}

bool CColourProfile::CreateStubFile(const std::string& /*path*/)
{
    // The path is the profile's file path already; saving creates the file.
    return Save();
}

int CColourProfile::Start()
{
    const int code = Open(kFileName, false);
    m_colourCache.StartWorker();
    m_colourCache.EnableBackup();
    // Runs after StartWorker because it waits on asynchronous cache requests, and before Start
    // returns, so that lookups by position begin with repaired numbers. The result of Open is
    // returned whatever the repair does.
    RepairPositions();
    return code;
}

bool CColourProfile::Load()
{
    try {
        const std::string jsonPath = WithExtension(m_strFilePath, ".json");
        rapidjson::Document scratch;
        // The order of the tests matters: HasMember may only be called on an object, so the load,
        // the parse and the root type are checked first. The document serves this test alone;
        // presets are later read through the cache.
        const bool isColourDocument = JSONObject::LoadFile(jsonPath, scratch) && !scratch.HasParseError() &&
                                      scratch.IsObject() && scratch.HasMember(kColourRoot);
        // Conversion is tried only when the JSON file fails the test above, so an existing colour
        // document is not replaced by the ".xml" one. The profile's own path moves to the ".json"
        // name only if the conversion succeeds; the cache gets that name either way.
        if (!isColourDocument &&
            ConvertLegacyFile(m_colourLegacyDocument, WithExtension(m_strFilePath, ".xml"), jsonPath))
            m_strFilePath = jsonPath;
        m_colourCache.SetFilePath(jsonPath);
        m_bLoaded = true;
        return true;
    } catch (const std::exception&) {
    } catch (...) {
    }
    // Both handlers fall through to here, so an exception of any type is logged and turned into
    // false instead of reaching the caller.
    DIAG_LOG(DF_INFO, DL_ERROR, 0, "Exception handled in file %s.", m_strFilePath.c_str());
    return false;
}

bool CColourProfile::Save()
{
    // The dirty mark is set on every call, whether or not a preset changed; CreateStubFile saves a
    // document that has had no edits yet. The path handed over next is the profile's current one,
    // which Load may have changed.
    m_colourCache.SetDirty(true);
    m_colourCache.SetPath(m_strFilePath);
    m_colourCache.Save();
    return true;
}

std::string CColourProfile::GetEntryPointer(const Guid& guid)
{
    return MakeJsonPointer({kColourRoot, FormatGuidText(guid)});
}

// Passing no output document turns the get into a plain existence test.
bool CColourProfile::HasEntry(const Guid& guid) { return m_colourCache.AsyncGet(GetEntryPointer(guid), nullptr).get(); }

bool CColourProfile::RemoveEntry(const Guid& guid) { return m_colourCache.AsyncRemove(GetEntryPointer(guid)).get(); }

bool CColourProfile::SetEntryName(const Guid& guid, const std::string& name)
{
    // StringRef points at the characters of name instead of copying them, so name must stay alive
    // until get() returns.
    const rapidjson::Value value(rapidjson::StringRef(name.data(), name.size()));
    return m_colourCache.AsyncSet(GetEntryPointer(guid) + "/name", value).get();
}

bool CColourProfile::RenameEntry(const Guid& guid, const std::string& name) { return SetEntryName(guid, name); }

// Scans in document order and returns the first preset that has both the position and the kind's
// member. Positions are counted per kind, so a "colour_xy" and an "intensity" preset may both sit
// at 0; a position match of another kind therefore lets the scan go on.
std::string CColourProfile::FindEntryByPosition(int32_t position, uint32_t kind, Guid& guid)
{
    rapidjson::Document presets;
    if (!m_colourCache.AsyncGet(MakeJsonPointer({kColourRoot}), presets).get() || !presets.IsObject())
        return {};
    const char* kindMember = ColourPresetKindMember(kind);
    if (kindMember == nullptr) {
        ReportAssert(kModule, __LINE__);
        return {};
    }
    for (const auto& preset : presets.GetObject()) {
        // A preset without a readable position counts as -1, so asking for position -1 can find
        // one.
        int32_t at = -1;
        if (!ReadPosition(preset.value, at))
            at = -1;
        if (at != position)
            continue;
        const std::string name(preset.name.GetString(), preset.name.GetStringLength());
        guid = ParseGuidText(name);
        if (preset.value.IsObject() && preset.value.HasMember(kindMember))
            return MakeJsonPointer({kColourRoot, name});
    }
    return {};
}

std::vector<int32_t> CColourProfile::GetEntryPositions(uint32_t kind)
{
    std::vector<int32_t> positions;
    const char* kindMember = ColourPresetKindMember(kind);
    rapidjson::Document presets;
    if (kindMember == nullptr || !m_colourCache.AsyncGet(MakeJsonPointer({kColourRoot}), presets).get() ||
        !presets.IsObject())
        return positions;
    for (const auto& preset : presets.GetObject()) {
        int32_t at = -1;
        // ReadPosition returns true only for an object, which makes the HasMember call after it
        // valid.
        if (ReadPosition(preset.value, at) && at >= 0 && preset.value.HasMember(kindMember))
            positions.push_back(at);
    }
    // unique removes only neighbouring duplicates, so the sort has to come first: 3, 0, 3, 1
    // becomes 0, 1, 3, 3 and then 0, 1, 3.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

bool CColourProfile::GetEntry(uint32_t kind, int32_t position, Guid& guid, std::string& name, bool& predefined,
                              double& value1, double& value2)
{
    const std::string pointer = FindEntryByPosition(position, kind, guid);
    if (pointer.empty())
        return false;
    rapidjson::Document preset;
    m_colourCache.AsyncGet(pointer, preset).get();
    if (kind == kColourPresetXy) {
        const rapidjson::Value& xy = MemberOrNull(preset, "colour_xy");
        ReadNumber(xy, "x", value1);
        ReadNumber(xy, "y", value2);
    } else if (kind == kColourPresetTemperature) {
        const rapidjson::Value& temperature = MemberOrNull(preset, "colour_temperature");
        ReadNumber(temperature, "kelvin", value1);
        ReadNumber(temperature, "kelvin", value2);
    } else {
        // FindEntryByPosition returns "" for an unknown kind, so only the intensity kind gets
        // here.
        const rapidjson::Value& intensity = MemberOrNull(preset, "intensity");
        ReadNumber(intensity, "percentage", value1);
        ReadNumber(intensity, "percentage", value2);
    }
    const rapidjson::Value& flag = MemberOrNull(preset, "predefined");
    // The flag may be stored as text, number or boolean. Text is lowered first, so "TRUE" and "1"
    // give true and other text, "yes" included, gives false.
    if (flag.IsString()) {
        std::string text(flag.GetString(), flag.GetStringLength());
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        predefined = text == "true" || text == "1";
    } else if (flag.IsNumber()) {
        predefined = flag.GetDouble() != 0;
    } else if (flag.IsBool()) {
        predefined = flag.GetBool();
    }
    const rapidjson::Value& label = MemberOrNull(preset, "name");
    if (label.IsString())
        name.assign(label.GetString(), label.GetStringLength());
    return true;
}

bool CColourProfile::SetOrAdd(const std::string& pointer, const rapidjson::Value& value)
{
    // Trying the set first means that an existing member costs one wait and a new one two.
    if (m_colourCache.AsyncSet(pointer, value).get())
        return true;
    return m_colourCache.AsyncAdd(pointer, value).get();
}

bool CColourProfile::AddEntries(const std::vector<ColourPreset>& presets, bool save)
{
    for (const ColourPreset& preset : presets) {
        // Checked before anything of the preset is written, so that no preset is left
        // without a kind.
        const char* kindMember = ColourPresetKindMember(preset.kind);
        // Presets earlier in the list have been written to the cache by then, and this return
        // skips the save.
        if (kindMember == nullptr)
            return false;
        const std::string guid = FormatGuidText(preset.guid);
        SetOrAdd(MakeJsonPointer({kColourRoot, guid, "name"}),
                 rapidjson::Value(rapidjson::StringRef(preset.name.data(), preset.name.size())));
        if (preset.kind == kColourPresetXy) {
            SetOrAdd(MakeJsonPointer({kColourRoot, guid, kindMember, "x"}), rapidjson::Value(preset.value1));
            SetOrAdd(MakeJsonPointer({kColourRoot, guid, kindMember, "y"}), rapidjson::Value(preset.value2));
        } else {
            // These kinds store a single value: kind 32 with value1 6500 becomes
            // "colour_temperature": {"kelvin": 6500.0}, and value2 is not written.
            const char* valueName = preset.kind == kColourPresetTemperature ? "kelvin" : "percentage";
            SetOrAdd(MakeJsonPointer({kColourRoot, guid, kindMember, valueName}), rapidjson::Value(preset.value1));
        }
        SetOrAdd(MakeJsonPointer({kColourRoot, guid, "position"}), rapidjson::Value(preset.position));
        SetOrAdd(MakeJsonPointer({kColourRoot, guid, "predefined"}), rapidjson::Value(preset.predefined != 0));
    }
    return save ? Save() : true;
}

bool CColourProfile::AddEntry(const Guid& guid, const std::string& name, int32_t position, bool predefined,
                              uint32_t kind, double value1, double value2, bool save)
{
    // Goes through AddEntries with a list of one, so the kind check, the write order and the
    // saving are the same for both calls.
    ColourPreset preset;
    preset.guid = guid;
    preset.name = name;
    preset.position = position;
    preset.predefined = predefined ? 1 : 0;
    preset.kind = kind;
    preset.value1 = value1;
    preset.value2 = value2;
    return AddEntries({preset}, save);
}

// Works in two passes, because new positions start behind the highest one, which is known only
// after all presets were seen. Example for one kind: positions 0, 1, 1, 3, 1 in document order
// give highest 3 and two repairs, and end as 0, 1, 4, 3, 5.
bool CColourProfile::RepairPositions()
{
    rapidjson::Document presets;
    if (!m_colourCache.AsyncGet(MakeJsonPointer({kColourRoot}), presets).get() || !presets.IsObject())
        return true;
    // Counts by position (a map: a damaged file may name a huge position), the
    // highest position and the "position" members to move, for each kind.
    std::map<int32_t, unsigned> counts[3];
    int64_t highest[3] = {-1, -1, -1};
    std::vector<std::string> repairs[3];
    for (const auto& preset : presets.GetObject()) {
        int32_t position = 0;
        // Presets with a missing, unreadable or negative position are left alone: they neither
        // count as duplicates nor get a number.
        if (!ReadPosition(preset.value, position) || position < 0)
            continue;
        const std::string name(preset.name.GetString(), preset.name.GetStringLength());
        for (int kind = 0; kind < 3; ++kind) {
            if (!preset.value.HasMember(kRepairKinds[kind]))
                continue;
            // operator[] starts an unseen position at 0, so the count passes 1 from the second
            // preset on and the first keeps its place.
            if (++counts[kind][position] > 1)
                repairs[kind].push_back(MakeJsonPointer({kColourRoot, name, "position"}));
            if (position > highest[kind])
                highest[kind] = position;
        }
    }
    for (int kind = 0; kind < 3; ++kind) {
        // highest is 64-bit, so adding 1 to 2147483647 does not overflow. With no preset counted
        // the start would be 0, but then there is nothing to repair either.
        uint32_t next = static_cast<uint32_t>(highest[kind] + 1);
        for (const std::string& pointer : repairs[kind])
            m_colourCache.AsyncSet(pointer, rapidjson::Value(next++)).get();
    }
    return true;
}

CColourProfile& GetColourProfile() { return g_colourProfile.Get(); }
