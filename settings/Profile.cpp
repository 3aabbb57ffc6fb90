#include "settings/Profile.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <future>
#include <sstream>

#include "foundation/Diagnostics.h"
#include "foundation/EngineDebugLog.h"
#include "foundation/FolderHelpers.h"
#include "foundation/StringUtils.h"
#include "settings/JsonFiles.h"
#include "settings/JsonPointer.h"
#include "settings/LegacyProfile.h"
#include "settings/ProfileFolders.h"

namespace {

constexpr const char* kModule = "Profile";
constexpr const char* kRoot = "BrenikProfile";
constexpr const char* kMembers[3] = {"value", "default", "documentation"};

// The base stub: one entry in the legacy form, converted in place. Its entry ends up
// under "entry" (a single element forms no array), so "Language" reads its default.
constexpr const char* kStubDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
    "<BrenikProfile xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:noNamespaceSchemaLocation=\"./schema/BrenikProfile.xsd\">\n"
    "\t<entry>\n"
    "\t\t<name>Language</name>\n"
    "\t\t<value>EN</value>\n"
    "\t\t<default>EN</default>\n"
    "\t\t<documentation>Tessary UI language</documentation>\n"
    "\t</entry>\n"
    "</BrenikProfile>\n";

std::string MemberPointer(const std::string& name, const char* member)
{
    return MakeJsonPointer({kRoot, name, member});
}

bool PathExists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// The cache copies the value when the task is queued, so a reference to the text will do.
rapidjson::Value TextValue(const std::string& text)
{
    return rapidjson::Value(rapidjson::StringRef(text.data(), text.size()));
}

std::string FormatNumber(uint32_t value, bool hexadecimal)
{
    char buffer[100];
    std::snprintf(buffer, sizeof buffer, hexadecimal ? "%#lx" : "%lu", static_cast<unsigned long>(value));
    return buffer;
}

// A number stored as text, read into 32 bits the way the settings have always been
// read: after an "x" as hexadecimal, otherwise as strtoul reads with base 0 (decimal,
// "0x" hexadecimal, octal after a leading 0). A value beyond 32 bits gives 0xFFFFFFFF.
uint32_t ReadNumberText(const std::string& text)
{
    const size_t x = text.find('x');
    if (x != std::string::npos) {
        uint64_t value = 0;
        for (size_t i = x + 1; i < text.size(); ++i) {
            const uint16_t digit = HexDigitValue(text[i]);
            if (digit == kNoHexDigit)
                break;
            value = value * 16 + digit;
            if (value > 0xFFFFFFFF)
                return 0xFFFFFFFF;
        }
        return static_cast<uint32_t>(value);
    }
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
        return 0;
    errno = 0;
    const unsigned long long magnitude = std::strtoull(text.c_str() + i, nullptr, 0);
    if (errno == ERANGE || magnitude > 0xFFFFFFFF)
        return 0xFFFFFFFF;
    const uint32_t value = static_cast<uint32_t>(magnitude);
    return negative ? 0u - value : value;
}

// GetString's reading of a value: a text, or an integer that fits 32 bits.
bool ValueText(const rapidjson::Value& value, std::string& text)
{
    char buffer[16];
    if (value.IsString()) {
        text.assign(value.GetString(), value.GetStringLength());
    } else if (value.IsInt()) {
        std::snprintf(buffer, sizeof buffer, "%d", value.GetInt());
        text = buffer;
    } else if (value.IsUint()) {
        std::snprintf(buffer, sizeof buffer, "%u", value.GetUint());
        text = buffer;
    } else {
        return false;
    }
    return true;
}

std::vector<uint32_t> ReadNumberList(const std::string& text)
{
    std::vector<std::string> pieces;
    SplitAtChar(text, ',', pieces);
    std::vector<uint32_t> numbers;
    numbers.reserve(pieces.size());
    for (const std::string& piece : pieces) {
        std::istringstream stream(piece);
        uint32_t number = 0; // stays 0 where the piece holds no number
        stream >> number;
        numbers.push_back(number);
    }
    return numbers;
}

} // namespace

CProfile::CProfile() : m_legacyDocument(kLegacyXmlProcessEntities, kLegacyXmlWhitespace) {}

CProfile::~CProfile() = default;

void CProfile::SetOwnerOnly()
{
    m_bOwnerOnly = true;
    m_cache.SetOwnerOnly(true);
}

void CProfile::TraceFileLocation()
{
    DIAG_LOG(DF_INFO, DL_WARNING, 0, "Profile file name/location %s", m_strFilePath.c_str());
}

bool CProfile::CreateStubFile(const std::string& path) { return WriteStub(path, kStubDocument); }

bool CProfile::WriteStub(const std::string& path, const std::string& document)
{
    if (!JSONObject::WriteFileReplacing(path, document, m_bOwnerOnly)) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "Stub file creation failed...");
        return false;
    }
    // The path already ends in ".json": the conversion replaces the XML just written.
    ConvertLegacyXmlFile(path);
    return true;
}

int CProfile::Open(const std::string& fileName, bool machine)
{
    const int code = SetFileLocation(fileName, machine);
    if (code != 0)
        return code;
    if (m_bOwnerOnly) {
        // Files written before their secrets were kept private are closed now.
        for (const char* suffix : {"", ".bak", ".corrupted"})
            JSONObject::RestrictToOwner(m_strFilePath + suffix);
        JSONObject::RestrictToOwner(WithExtension(m_strFilePath, ".xml"));
    }
    m_bLoaded = false;
    m_cache.StartWorker();
    m_cache.EnableBackup();
    // The defaults of a fresh file go to disk in one write.
    const WritesHeld held(*this);
    if (!Load())
        return 3;
    ApplyDefaults();
    return 0;
}

int CProfile::SetFileLocation(const std::string& fileName, bool machine)
{
    m_strFilePath.clear();
    const std::string base = GetProfileBaseFolder();
    if (base.empty()) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "Failed to get User AppData folder");
        return 2;
    }
    m_strFilePath = machine ? GetMachineProfileFolder(base) : GetUserProfileFolder(base);
    if (!CreateDirectoryPath(m_strFilePath)) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "Failed when creating the product dir %s", m_strFilePath.c_str());
        return 1;
    }
    m_strFilePath += "/" + fileName;
    if (!PathExists(m_strFilePath) && !PathExists(WithExtension(m_strFilePath, ".xml")))
        return CreateStubFile(m_strFilePath) ? 0 : 4;
    return 0;
}

bool CProfile::ConvertLegacyFile(tinyxml2::XMLDocument& xml, const std::string& xmlPath, const std::string& jsonPath)
{
    if (xml.LoadFile(xmlPath.c_str()) != tinyxml2::XML_SUCCESS)
        return false;
    std::printf("parsing %s\n", xmlPath.c_str());
    rapidjson::Document json;
    ConvertLegacyDocument(xml, json);
    JSONObject::SaveFile(jsonPath, json, m_bOwnerOnly);
    return true;
}

bool CProfile::ConvertLegacyXmlFile(const std::string& path)
{
    tinyxml2::XMLDocument xml(kLegacyXmlProcessEntities, kLegacyXmlWhitespace);
    return ConvertLegacyFile(xml, path, WithExtension(path, ".json"));
}

bool CProfile::Load()
{
    try {
        const std::string jsonPath = WithExtension(m_strFilePath, ".json");
        rapidjson::Document scratch;
        // A file that opens counts, whether or not it parses: one that does not is
        // served as an empty profile and replaced by the next write.
        if (!JSONObject::LoadFile(jsonPath, scratch)) {
            if (ConvertLegacyFile(m_legacyDocument, WithExtension(m_strFilePath, ".xml"), jsonPath))
                m_strFilePath = jsonPath;
        }
        m_cache.SetFilePath(jsonPath);
        m_bLoaded = true;
        return true;
    } catch (const std::exception&) {
    } catch (...) {
    }
    EngineDebugOutput("Exception handled in file %s. These configurations won't be availabe and default values will "
                      "be used instead",
                      m_strFilePath.c_str());
    return false;
}

bool CProfile::Save()
{
    try {
        m_cache.SetDirty(true);
        m_cache.SetPath(m_strFilePath);
        // False also when the write is left to a task still queued: that task writes.
        m_cache.Save();
        return true;
    } catch (const std::exception& error) {
        DIAG_LOG(DF_FILES, DL_WARNING, 0, "%s", error.what());
    } catch (...) {
    }
    ExceptionHandler(m_strFilePath + ".bak");
    return false;
}

void CProfile::ExceptionHandler(const std::string& backupPath)
{
    // A save replaces the file only once the new text is complete, so after a failed
    // one the file is normally whole and newer than the backup: it is kept then.
    rapidjson::Document current;
    if (JSONObject::LoadFile(m_strFilePath, current) && !current.HasParseError())
        return;
    std::string text;
    if (!JSONObject::ReadWholeFile(backupPath, text) ||
        !JSONObject::WriteFileReplacing(m_strFilePath, text, m_bOwnerOnly)) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0,
                 "CProfile:ExceptionHandler():An error as occured while saving user data to file. A backup restore "
                 "was attempted but failed. When Tessary restarts default data will be used.");
    }
}

bool CProfile::BackupFile(const std::string& backupPath)
{
    // A copy, as the cache makes its own: the file stays in place meanwhile.
    std::string text;
    if (!JSONObject::ReadWholeFile(m_strFilePath, text) ||
        !JSONObject::WriteFileReplacing(backupPath, text, m_bOwnerOnly)) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0,
                 "CProfile:BackupFile(): Can't rename current file to temporary backup file. Reason: %u",
                 static_cast<unsigned>(errno));
        return false;
    }
    return true;
}

void CProfile::RecoverCorruptFile()
{
    if (m_strFilePath.empty())
        return;
    const std::string corrupted = m_strFilePath + ".corrupted";
    std::rename(m_strFilePath.c_str(), corrupted.c_str());
    if (m_bOwnerOnly)
        JSONObject::RestrictToOwner(corrupted);
    CreateStubFile(m_strFilePath);
    // The cache read the damaged file long ago: it must serve the new one.
    m_cache.Reload();
    ApplyDefaults();
}

bool CProfile::ReadMember(const std::string& name, const char* member, rapidjson::Document& out)
{
    std::future<bool> answer = m_cache.AsyncGet(MemberPointer(name, member), out);
    return answer.get();
}

bool CProfile::HasEntry(const std::string& name)
{
    std::future<bool> answer = m_cache.AsyncGet(MakeJsonPointer({kRoot, name}), nullptr);
    return answer.get();
}

uint32_t CProfile::GetUInt(const std::string& name, uint32_t defaultValue)
{
    rapidjson::Document value;
    if (!ReadMember(name, "value", value))
        return defaultValue == 0xFFFFFFFF ? 0 : defaultValue;
    if (value.IsUint64())
        return static_cast<uint32_t>(value.GetUint64());
    if (value.IsInt64())
        return static_cast<uint32_t>(value.GetInt64());
    if (value.IsString())
        return ReadNumberText(std::string(value.GetString(), value.GetStringLength()));
    ReportAssert(kModule, __LINE__);
    return defaultValue;
}

std::string CProfile::GetString(const std::string& name, const char* defaultText)
{
    rapidjson::Document value;
    std::string text;
    if (ReadMember(name, "value", value) && ValueText(value, text))
        return text;
    return defaultText != nullptr ? defaultText : "";
}

bool CProfile::GetBool(const std::string& name, bool defaultValue)
{
    rapidjson::Document value;
    if (!ReadMember(name, "value", value))
        return defaultValue;
    if (value.IsBool())
        return value.GetBool();
    if (!value.IsString()) {
        ReportAssert(kModule, __LINE__);
        return defaultValue;
    }
    std::string text(value.GetString(), value.GetStringLength());
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (text == "true" || text == "1")
        return true;
    if (text == "false" || text == "0")
        return false;
    return defaultValue;
}

std::vector<uint32_t> CProfile::GetNumberList(const std::string& name, const std::string& defaultText, bool fallBack)
{
    std::string text = defaultText;
    rapidjson::Document value;
    std::string stored;
    if (ReadMember(name, "value", value) && ValueText(value, stored))
        text = stored;
    std::vector<uint32_t> numbers = ReadNumberList(text);
    if (fallBack) {
        bool allZero = true;
        for (uint32_t number : numbers)
            allZero = allZero && number == 0;
        if (allZero)
            numbers = ReadNumberList(defaultText);
    }
    return numbers;
}

std::string CProfile::GetDefault(const std::string& name)
{
    rapidjson::Document value;
    std::string text;
    return ReadMember(name, "default", value) && ValueText(value, text) ? text : std::string();
}

std::string CProfile::GetDocumentation(const std::string& name)
{
    rapidjson::Document value;
    std::string text;
    return ReadMember(name, "documentation", value) && ValueText(value, text) ? text : std::string();
}

bool CProfile::WriteMember(const std::string& name, int member, const std::string& text)
{
    const std::string pointer = MemberPointer(name, kMembers[member]);
    const rapidjson::Value value = TextValue(text);
    if (m_cache.AsyncSet(pointer, value).get())
        return true;
    if (!m_bAllowAdd)
        return false;
    const std::string empty;
    if (AddEntry(name, member == 0 ? text : empty, member == 1 ? text : empty, member == 2 ? text : empty))
        return true;
    // Another thread may have added the entry between the two steps; it holds the
    // member now, so the change can still be made rather than be lost.
    return m_cache.AsyncSet(pointer, value).get();
}

bool CProfile::SetString(const std::string& name, const std::string& text) { return WriteMember(name, 0, text); }

bool CProfile::SetUInt(const std::string& name, uint32_t value, bool hexadecimal)
{
    return SetString(name, FormatNumber(value, hexadecimal));
}

bool CProfile::SetDefault(const std::string& name, const std::string& text) { return WriteMember(name, 1, text); }

bool CProfile::SetDefaultUInt(const std::string& name, uint32_t value, bool hexadecimal)
{
    return SetDefault(name, FormatNumber(value, hexadecimal));
}

bool CProfile::SetDocumentation(const std::string& name, const std::string& text)
{
    return WriteMember(name, 2, text);
}

bool CProfile::SetEntry(const std::string& name, const std::string& value, const std::string& defaultText,
                        const std::string& documentation)
{
    std::future<bool> setValue = m_cache.AsyncSet(MemberPointer(name, kMembers[0]), TextValue(value));
    std::future<bool> setDefault = m_cache.AsyncSet(MemberPointer(name, kMembers[1]), TextValue(defaultText));
    std::future<bool> setDocumentation = m_cache.AsyncSet(MemberPointer(name, kMembers[2]), TextValue(documentation));
    return setValue.get() && setDefault.get() && setDocumentation.get();
}

bool CProfile::AddEntry(const std::string& name, const std::string& value, const std::string& defaultText,
                        const std::string& documentation)
{
    // All three queued before the first answer, so they follow each other on the worker.
    std::future<bool> addValue = m_cache.AsyncAdd(MemberPointer(name, kMembers[0]), TextValue(value));
    std::future<bool> addDefault = m_cache.AsyncAdd(MemberPointer(name, kMembers[1]), TextValue(defaultText));
    std::future<bool> addDocumentation = m_cache.AsyncAdd(MemberPointer(name, kMembers[2]), TextValue(documentation));
    if (!addValue.get() || !addDefault.get() || !addDocumentation.get())
        return false;
    return m_bSaveAfterAdd ? Save() : true;
}
