// CDiagnostics, core half: the node, the filter tests, the log calls, the
// assertion report, the filter texts and the console command records. The node
// properties are the tool half, in Diagnostics_w.cpp.
#include "foundation/Diagnostics.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "foundation/ExLock.h"
#include "foundation/Subject.h"
#include "model/ContainerNodeData.h"
#include "model/NodeFamilies.h"
#include "model/SubFamilyNames.h"
#include "model/SysXMsgTrace.h"
#include "products/Entity.h"
#include "products/ProductId.h"
#include <cctype>
#include <cstdlib>
#include <arpa/inet.h>
#include "diagnostics/DiagnosticReader.h"
#include "foundation/StringUtils.h"
#include "settings/UserProfile.h"

namespace diagnostics_detail {
// Defined with the writer: holds a line back while the writer at target is
// still being built; false when target is not such a writer.
bool HoldIfIncompleteWriter(const CDiagnostics* target, DiagnosticsFeatureWord featureWord, uint16_t level,
                            const char* text);
// Holds an assertion report back while the writer is being built; false once it is complete or gone.
bool HoldEarlyLine(DiagnosticsFeatureWord featureWord, uint16_t level, const char* text);
} // namespace diagnostics_detail

namespace {
constexpr const char* kModule = "Diagnostics.cpp";
constexpr unsigned kFieldName = 8;
static_assert(CDiagnostics::kSubFamily == SF_Diagnostics);

// Feature colours by feature number (0x00BBGGRR); features not listed are black.
constexpr DiagnosticsColour kFeatureColours[] = {
    0,        0xE10000, 0x00AF00, 0,        0x00A5FF, 0,        0,        0xCD4BE1, 0,        0x00AF00,
    0x282828, 0x999999, 0x009C6A, 0x005A96, 0xA8A83D, 0x0000AF, 0x00AF00, 0x780000, 0x0090CC, 0,
    0,        0,        0,        0,        0,        0,        0,        0,        0,
};
static_assert(std::size(kFeatureColours) == CDiagnostics::kFeatureColourCount);

// Colours of the escape codes 30 to 38; 37 is black, not white.
constexpr DiagnosticsColour kEscapeColours[] = {
    0x000000, 0x0000FF, 0x00E100, 0x00E1E1, 0xE10000, 0xFF00FF, 0xFFFF00, 0x000000, 0x00A5FF,
};
static_assert(std::size(kEscapeColours) == CDiagnostics::kEscapeColourCount);

// The diagnostics node's own product record. Asking the node factory instead
// would report an assertion while the catalogue is empty, and that report
// needs the writer that is being built.
const CEntity& DiagnosticsProductRecord()
{
    static const CEntity record(CProductId(CDiagnostics::kSubFamily), NF_History, 546, 170);
    return record;
}

// A log call holds a filter only for the few instructions of its test; the last
// few replaced filters stay alive so that no such call reads a freed one, and
// the list stays bounded however often the filters change.
constexpr size_t kKeptFilters = 32;

template <typename T>
void Retire(std::vector<std::unique_ptr<const T>>& kept, std::unique_ptr<T> current)
{
    kept.push_back(std::move(current));
    if (kept.size() > kKeptFilters)
        kept.erase(kept.begin());
}
} // namespace

CDiagnostics::CDiagnostics()
    : CXNode(CProductId(kSubFamily), 0, &DiagnosticsProductRecord()),
      m_pcsDiag(std::make_unique<CExLock>("m_pcsDiag"))
{
    if (CSubject* subject = GetSubject())
        subject->CreateLock("CDiagnostics::m_pcs");
    InitNodeData(std::make_unique<ContainerNodeData>(this));
    if (m_pNodeData && GetFieldLength(kFieldName) > 0) {
        // Written in place: a node under construction has nothing to send or save.
        char* name = reinterpret_cast<char*>(m_pNodeData->GetFieldData(kFieldName));
        std::snprintf(name, GetFieldLength(kFieldName), "%s", "Diagnostics");
    }
    std::copy(std::begin(kFeatureColours), std::end(kFeatureColours), m_FeatureColours);
    std::copy(std::begin(kEscapeColours), std::end(kEscapeColours), m_EscapeColours);

    auto features = std::make_unique<DiagnosticsFeatureTable>();
    auto addresses = std::make_unique<DiagnosticsAddressFilter>();
    m_pFeatures.store(features.get(), std::memory_order_release);
    m_pAddressFilter.store(addresses.get(), std::memory_order_release);
    m_featureTables.push_back(std::move(features));
    m_addressFilters.push_back(std::move(addresses));
}

CDiagnostics::~CDiagnostics() = default;

// ---- Operations of CXNode ----------------------------------------------------------

size_t CDiagnostics::GetMemorySize() const
{
    return sizeof(CDiagnostics);
}

bool CDiagnostics::SaveToFlash()
{
    return true;
}

void CDiagnostics::UpdateHardware(bool /*updateTimeStamp*/, bool /*updateVersions*/)
{
    ClearModified();
}

void CDiagnostics::SetMode(DiagnosticsMode mode)
{
    s_mode.store(mode, std::memory_order_relaxed);
}

// ---- Filter tests ------------------------------------------------------------------

bool CDiagnostics::IsFeatureOn(DiagnosticsFeatureWord featureWord, bool detailed) const
{
    if (IsSuppressed())
        return false;
    if (GetErrorPassThrough() && !detailed)
        return true;
    const uint32_t feature = featureWord & kDiagFeatureMask;
    return GetMode() != DM_OFF && feature < kDiagnosticsFeatureCount &&
           (*m_pFeatures.load(std::memory_order_acquire))[feature].enabled != 0;
}

bool CDiagnostics::IsEnabled(DiagnosticsFeatureWord featureWord, uint16_t level) const
{
    const uint32_t feature = featureWord & kDiagFeatureMask;
    if (feature >= kDiagnosticsFeatureCount)
        return false;
    const DiagnosticsFeatureEntry& entry = (*m_pFeatures.load(std::memory_order_acquire))[feature];
    if (entry.maxLevel < level)
        return false;
    if (featureWord != feature) {
        if (featureWord & kDiagIdFlag) {
            if (!IsIdEnabled(feature, (featureWord >> 13) & 0x3FFFF))
                return false;
        } else if ((entry.subFeatureMask & kDiagAllSubFeatures) == 0 &&
                   (entry.subFeatureMask & (featureWord & kDiagSubFeatureBits)) == 0) {
            return false;
        }
    }
    // Local messages come from the zero address.
    const DiagnosticsAddressFilter& filter = *m_pAddressFilter.load(std::memory_order_acquire);
    if (filter.empty())
        return true;
    for (const DiagnosticsAddressFilterEntry& e : filter) {
        if (e.start == 0)
            return e.include != 0;
    }
    return false;
}

bool CDiagnostics::IsIdEnabled(uint32_t feature, uint32_t id) const
{
    if (feature >= kDiagnosticsFeatureCount)
        return false;
    const DiagnosticsFeatureEntry& entry = (*m_pFeatures.load(std::memory_order_acquire))[feature];
    for (const DiagnosticsIdPair& pair : entry.ids) {
        if (pair.id == 0)
            return true;
        if (pair.id == id || pair.id == 1)
            return pair.include != 0;
    }
    return false;
}

bool CDiagnostics::IsSubFeatureEnabled(uint32_t feature, uint32_t bits) const
{
    if (feature >= kDiagnosticsFeatureCount)
        return false;
    const uint32_t mask = (*m_pFeatures.load(std::memory_order_acquire))[feature].subFeatureMask;
    return (mask & kDiagAllSubFeatures) != 0 || (mask & bits) != 0;
}

// ---- Log calls ---------------------------------------------------------------------

int CDiagnostics::Log(DiagnosticsFeatureWord featureWord, uint16_t level, uint32_t notificationType,
                      const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = LogV(featureWord, level, notificationType, format, args);
    va_end(args);
    return result;
}

int CDiagnostics::LogIf(bool condition, DiagnosticsFeatureWord featureWord, uint16_t level,
                        uint32_t notificationType, const char* format, ...)
{
    if (!condition)
        return 0;
    va_list args;
    va_start(args, format);
    const int result = LogV(featureWord, level, notificationType, format, args);
    va_end(args);
    return result;
}

int CDiagnostics::LogV(DiagnosticsFeatureWord featureWord, uint16_t level, uint32_t notificationType,
                       const char* format, va_list args)
{
    char text[kLogBufferSize];
    if (format == nullptr)
        text[0] = '\0';
    else
        std::vsnprintf(text, sizeof text, format, args);
    // Only the thread that builds the writer can reach it before it is complete.
    if (diagnostics_detail::HoldIfIncompleteWriter(this, featureWord, level, text))
        return 1;
    return AddMessage(featureWord, level, notificationType, kDiagOriginLocal, text);
}

int CDiagnostics::LogMsg(DiagnosticsFeatureWord featureWord, uint16_t level, uint32_t notificationType,
                         const CXMsg& msg, const char* format, ...)
{
    char line[kLogMsgBufferSize];
    size_t used = 0;
    if (format != nullptr) {
        char text[kLogMsgBufferSize];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        used = std::min(std::strlen(text), kLogMsgTextLimit);
        std::memcpy(line, text, used);
        line[used++] = ' ';
    }
    std::string trace;
    TraceSysXMsg(msg, trace, nullptr);
    const size_t room = sizeof line - 1 - used;
    const size_t traced = std::min(trace.size(), room);
    std::memcpy(line + used, trace.data(), traced);
    line[used + traced] = '\0';
    if (diagnostics_detail::HoldIfIncompleteWriter(this, featureWord, level, line))
        return 1;
    return AddMessage(featureWord, level, notificationType, kDiagOriginLocal, line);
}

int CDiagnostics::AddMessage(DiagnosticsFeatureWord, uint16_t, uint32_t, uint16_t, char*)
{
    return 2;
}

// ---- Colours -----------------------------------------------------------------------

DiagnosticsColour CDiagnostics::GetFeatureColour(uint32_t feature) const
{
    return feature < kFeatureColourCount ? m_FeatureColours[feature] : 0;
}

DiagnosticsColour CDiagnostics::GetEscapeColour(uint32_t code) const
{
    const uint32_t index = code > 29 ? code - 30 : code;
    return index < kEscapeColourCount ? m_EscapeColours[index] : 0;
}

// ---- Filters kept whole --------------------------------------------------------------

void CDiagnostics::ReplaceFeatureTable(std::unique_ptr<DiagnosticsFeatureTable> table)
{
    std::lock_guard<std::mutex> guard(m_filterChange);
    m_pFeatures.store(table.get(), std::memory_order_release);
    Retire(m_featureTables, std::move(table));
}

void CDiagnostics::ResetFeatureTable()
{
    auto table = std::make_unique<DiagnosticsFeatureTable>();
    for (uint32_t i = 0; i < kDiagnosticsFeatureCount; ++i) {
        (*table)[i].number = i;
        (*table)[i].enabled = 1;
        (*table)[i].maxLevel = DL_INFO;
    }
    ReplaceFeatureTable(std::move(table));
}

DiagnosticsFeatureEntry CDiagnostics::GetFeatureEntry(uint32_t feature) const
{
    if (feature >= kDiagnosticsFeatureCount)
        return {};
    return (*m_pFeatures.load(std::memory_order_acquire))[feature];
}

void CDiagnostics::SetFeatureEntry(uint32_t feature, const DiagnosticsFeatureEntry& entry)
{
    if (feature >= kDiagnosticsFeatureCount) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    std::lock_guard<std::mutex> guard(m_filterChange);
    auto table = std::make_unique<DiagnosticsFeatureTable>(*m_pFeatures.load(std::memory_order_acquire));
    (*table)[feature] = entry;
    m_pFeatures.store(table.get(), std::memory_order_release);
    Retire(m_featureTables, std::move(table));
}

void CDiagnostics::SetAddressFilter(DiagnosticsAddressFilter filter)
{
    auto copy = std::make_unique<DiagnosticsAddressFilter>(std::move(filter));
    std::lock_guard<std::mutex> guard(m_filterChange);
    m_pAddressFilter.store(copy.get(), std::memory_order_release);
    Retire(m_addressFilters, std::move(copy));
}

std::string CDiagnostics::GetAppliedCaptureFilter() const
{
    std::lock_guard<std::mutex> guard(m_filterChange);
    return m_strCaptureFilter;
}

// ---- The assertion report -----------------------------------------------------------

void ReportAssert(const char* sourceModule, int line)
{
    if (IsDiagnosticsSuppressed())
        return;
    const char* module = sourceModule != nullptr ? sourceModule : "";
    CDiagnostics* diagnostics = diagnostics_detail::TryBuildWriter();
    if (diagnostics == nullptr) {
        // The writer is being built (perhaps by this very report's caller):
        // hold the report back until it is complete.
        char text[CDiagnostics::kLogBufferSize];
        std::snprintf(text, sizeof text, "Assert in file %s line %d", module, line);
        if (diagnostics_detail::HoldEarlyLine(DF_SYSTEM, DL_ERROR, text))
            return;
        diagnostics = diagnostics_detail::g_pWriter.load(std::memory_order_acquire);
        if (diagnostics == nullptr)
            return; // gone at exit
    }
    if (!diagnostics->GetErrorPassThrough() && !diagnostics->IsFeatureOn(DF_SYSTEM, true))
        return;
    diagnostics->Log(DF_SYSTEM, DL_ERROR, 0, "Assert in file %s line %d", module, line);
}

// ---- Filters, filter texts and console command records

namespace {

// An id list text is read up to this many characters, an id up to this many digits.
constexpr size_t kIdTextReadLimit = 101;
constexpr size_t kIdDigitLimit = 15;
// The most ids the printed form writes per entry.
constexpr size_t kPrintedIdLimit = 16;
// Room for the id list of a braced piece: 500 characters read, 254 kept.
constexpr size_t kBracedIdTextSize = 500;

constexpr uint32_t kWholeRangeEnd = 0xFFFFFFFF; // 255.255.255.255 in either byte order

void PrintParseFailure(unsigned index)
{
    std::printf("parsing failed! requested index is %d\n", static_cast<int>(index));
}

// "%d.%d.%d.%d" in the usual dotted-quad rules; an unreadable text gives 255.255.255.255.
uint32_t ReadAddress(const std::string& text)
{
    return inet_addr(text.c_str());
}

// An entry that covers every address: what every non-empty list ends with.
bool IsWholeRange(const DiagnosticsAddressFilterEntry& entry)
{
    return entry.start == 0 && entry.end == kWholeRangeEnd;
}

DiagnosticsAddressFilterEntry ParseAddressToken(std::string token)
{
    DiagnosticsAddressFilterEntry entry;
    entry.include = 1;
    if (!token.empty() && token[0] == '!') {
        entry.include = 0;
        token.erase(0, 1);
    }
    if (token.find('*') != std::string::npos) {
        // A wildcard: the numbers before it give the fixed octets. A token
        // with more than three dots is read as one with three.
        const size_t dots = std::min<size_t>(std::count(token.begin(), token.end(), '.'), 3);
        int octets[3] = {};
        const int read = dots == 0 ? 0 : std::sscanf(token.c_str(), "%d.%d.%d", &octets[0], &octets[1], &octets[2]);
        if (read < static_cast<int>(dots)) {
            entry.start = entry.end = kWholeRangeEnd;
            return entry;
        }
        std::string start;
        std::string end;
        for (size_t i = 0; i < 4; ++i) {
            const std::string part = i < dots ? std::to_string(octets[i]) : std::string();
            start += (i > 0 ? "." : "") + (i < dots ? part : std::string("0"));
            end += (i > 0 ? "." : "") + (i < dots ? part : std::string("255"));
        }
        entry.start = ReadAddress(start);
        entry.end = ReadAddress(end);
        return entry;
    }
    const size_t colon = token.find(':');
    if (colon != std::string::npos) {
        entry.start = ReadAddress(token.substr(0, colon));
        entry.end = ReadAddress(token.substr(colon + 1));
        return entry;
    }
    entry.start = !token.empty() && token[0] == '0' ? 0 : ReadAddress(token);
    entry.end = 0;
    return entry;
}
} // namespace

bool IsFeatureNumberUnused(uint32_t number)
{
    return number > CDiagnostics::kLastNamedFeature;
}

bool AddressFilterRangeContains(uint32_t address, const DiagnosticsAddressFilterEntry& entry)
{
    if (entry.end == 0)
        return address == entry.start;
    const uint32_t host = ntohl(address);
    return ntohl(entry.start) <= host && host <= ntohl(entry.end);
}

// ---- The feature table ----------------------------------------------------------------

void CDiagnostics::ParseFeatureIdList(DiagnosticsFeatureEntry& entry)
{
    entry.ids = {};
    size_t count = 0;
    bool excluded = false;
    char digits[kIdDigitLimit + 1] = {};
    size_t digitCount = 0;
    auto endId = [&] {
        if (digitCount > 0 && count < kDiagnosticsIdPairs) {
            digits[digitCount] = '\0';
            const unsigned long long value = std::strtoull(digits, nullptr, 10);
            entry.ids[count].include = excluded ? 0 : 1;
            entry.ids[count].id = value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
            ++count;
        }
        digitCount = 0;
        excluded = false;
    };
    const size_t length = strnlen(entry.idText, std::min(kIdTextReadLimit, sizeof entry.idText));
    for (size_t i = 0; i < length; ++i) {
        const char c = entry.idText[i];
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '*') {
            // "*" is the digit 1: alone it is id 1, any id. Digits beyond the
            // fifteenth are not kept.
            if (digitCount < kIdDigitLimit)
                digits[digitCount++] = c == '*' ? '1' : c;
        } else if (c == '!') {
            excluded = true;
            digitCount = 0;
        } else {
            endId();
        }
    }
    if (digitCount > 0)
        endId();
}

void CDiagnostics::ParseCaptureFilter(const std::string& text)
{
    auto table = std::make_unique<DiagnosticsFeatureTable>(GetFeatureTable());
    // Numbers a piece cannot read keep the values of the piece read before it.
    unsigned number = 0;
    unsigned enabled = 1;
    unsigned level = DL_INFO;
    unsigned mask = 0;
    uint32_t position = 0;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find(';', at), text.size());
        if (end == at)
            break; // an empty piece: nothing further can be read
        const std::string piece = text.substr(at, end - at);
        at = end + 1;
        const size_t commas = static_cast<size_t>(std::count(piece.begin(), piece.end(), ','));
        if (commas == 1) {
            std::sscanf(piece.c_str(), "%u,%u", &enabled, &level);
            DiagnosticsFeatureEntry& entry = (*table)[position];
            entry.number = position;
            entry.enabled = static_cast<uint16_t>(enabled);
            entry.maxLevel = static_cast<uint16_t>(level);
            entry.subFeatureMask = kDiagAllSubFeatures;
            entry.idText[0] = '\0';
            entry.ids = {};
            if (IsFeatureNumberUnused(position))
                entry.unnamed = 1;
            ++position;
        } else if (commas >= 3) {
            char ids[kBracedIdTextSize + 1] = {};
            if (commas == 3)
                std::sscanf(piece.c_str(), "{%u,%u,%u,%u}", &number, &enabled, &level, &mask);
            else
                std::sscanf(piece.c_str(), "{%u,%u,%u,%u,%500[^}]", &number, &enabled, &level, &mask, ids);
            number = static_cast<uint16_t>(number);
            if (number >= kDiagnosticsFeatureCount) {
                PrintParseFailure(number);
                break;
            }
            position = number;
            DiagnosticsFeatureEntry& entry = (*table)[number];
            entry.number = number;
            entry.enabled = static_cast<uint16_t>(enabled);
            entry.maxLevel = static_cast<uint16_t>(level);
            entry.subFeatureMask = mask;
            // Kept up to 254 characters.
            const size_t kept = std::min(std::strlen(ids), sizeof entry.idText - 1);
            std::memcpy(entry.idText, ids, kept);
            entry.idText[kept] = '\0';
            if (IsFeatureNumberUnused(number))
                entry.unnamed = 1;
            ParseFeatureIdList(entry);
        }
        // Other pieces (no comma, two commas) are ignored.
        if (position >= kDiagnosticsFeatureCount) {
            PrintParseFailure(position);
            break;
        }
    }
    ReplaceFeatureTable(std::move(table));
}

std::string CDiagnostics::FormatFeatureTable(const DiagnosticsFeatureTable& table)
{
    std::string text;
    for (const DiagnosticsFeatureEntry& entry : table) {
        AppendFormat(text, "{%u,%u,%u,%u", entry.number, static_cast<unsigned>(entry.enabled),
                     static_cast<unsigned>(entry.maxLevel), entry.subFeatureMask);
        for (size_t i = 0; i < kPrintedIdLimit && entry.ids[i].id != 0; ++i) {
            text += entry.ids[i].include != 0 ? "," : ",!";
            if (entry.ids[i].id == 1)
                text += '*';
            else
                text += std::to_string(entry.ids[i].id);
        }
        text += "};";
    }
    return text;
}

std::string CDiagnostics::FormatCaptureFilter() const
{
    return FormatFeatureTable(GetFeatureTable());
}

int CDiagnostics::SetFeatureEntry(const DiagnosticsFeatureEntry& entry)
{
    auto table = std::make_unique<DiagnosticsFeatureTable>(GetFeatureTable());
    if (entry.number == kAllFeatureEntries) {
        for (DiagnosticsFeatureEntry& e : *table) {
            if (entry.enabled != kLeaveUnchanged)
                e.enabled = entry.enabled;
            if (entry.maxLevel != kLeaveUnchanged)
                e.maxLevel = entry.maxLevel;
        }
    } else if (entry.number >= kDiagnosticsFeatureCount) {
        return 1;
    } else {
        DiagnosticsFeatureEntry& e = (*table)[entry.number];
        e = entry;
        e.idText[sizeof e.idText - 1] = '\0';
        ParseFeatureIdList(e);
    }
    ReplaceFeatureTable(std::move(table));
    if (!CopyFiltersToReader(false))
        ReportAssert(kModule, __LINE__);
    SetCaptureSettingsChanged(true);
    return 0;
}

int64_t CDiagnostics::GetFeatureNumber(uint32_t n) const
{
    if (n >= kDiagnosticsFeatureCount) {
        ReportAssert(kModule, __LINE__);
        return -1;
    }
    return GetFeatureEntry(n).number;
}

void CDiagnostics::SetFeatureNumber(uint32_t n, uint32_t value)
{
    if (n >= kDiagnosticsFeatureCount) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    auto table = std::make_unique<DiagnosticsFeatureTable>(GetFeatureTable());
    (*table)[n].number = value;
    ReplaceFeatureTable(std::move(table));
}

int32_t CDiagnostics::GetFeatureLevel(uint32_t n) const
{
    if (n >= kDiagnosticsFeatureCount) {
        ReportAssert(kModule, __LINE__);
        return -1;
    }
    return GetFeatureEntry(n).maxLevel;
}

void CDiagnostics::PrintFeatureStates(const char* title) const
{
    if (title != nullptr)
        std::printf("%s\n", title);
    const DiagnosticsFeatureTable table = GetFeatureTable();
    for (uint32_t i = 0; i < kDiagnosticsFeatureCount; ++i)
        std::printf("feature %u\t-> state: %d\t\t verbosity: %d\n", i, static_cast<int>(table[i].enabled),
                    static_cast<int>(table[i].maxLevel));
}

// ---- The address filter ------------------------------------------------------------------

void CDiagnostics::ParseAddressFilter(std::string& text)
{
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; }), text.end());
    if (!text.empty() && text.find("!*") == std::string::npos)
        text += ",!*";
    DiagnosticsAddressFilter list;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find(',', at), text.size());
        if (end > at)
            list.push_back(ParseAddressToken(text.substr(at, end - at)));
        at = end + 1;
    }
    if (!list.empty())
        list.push_back({0, kWholeRangeEnd, 1});
    SetAddressFilter(std::move(list));
}

int CDiagnostics::BuildAddressExclusion(uint32_t address, std::string& text)
{
    const DiagnosticsAddressFilter filter = GetAddressFilter();
    // Every non-empty list ends with entries that cover every address; only
    // the entries written for routers tell whether this one is covered already.
    for (const DiagnosticsAddressFilterEntry& entry : filter) {
        if (!IsWholeRange(entry) && AddressFilterRangeContains(address, entry))
            return 1;
    }
    std::string dotted;
    IPv4ToString(address, dotted);
    const std::string display = filter.empty() ? std::string()
                                               : GetUserProfile().GetString("Diagnostics Address Display Filter", "");
    // An empty profile text would leave "!a.b.c.d," and with it the exclusion
    // of every other router: exclude this one from all instead.
    text = "!" + dotted + "," + (display.empty() ? std::string("*") : display);
    return 0;
}

void CDiagnostics::RestrictToAddress(uint32_t /*address*/) {}

int CDiagnostics::ExcludeAddress(uint32_t address)
{
    std::string text;
    if (BuildAddressExclusion(address, text) == 1)
        return 1;
    StoreAndApplyAddressFilter("Diagnostics Address Capture Filter", text);
    return 0;
}

// ---- Applying and storing -------------------------------------------------------------------

int CDiagnostics::ApplyFilters(const std::string& featureText, const std::string& combinedText)
{
    if (!featureText.empty())
        ParseCaptureFilter(featureText);
    const size_t bar = combinedText.find('|');
    {
        std::lock_guard<std::mutex> guard(m_filterChange);
        m_strCaptureFilter = bar != std::string::npos ? combinedText.substr(0, bar) : featureText;
    }
    // The new list is built aside and swapped in whole.
    if (bar != std::string::npos) {
        std::string addresses = combinedText.substr(bar + 1);
        ParseAddressFilter(addresses);
    } else {
        SetAddressFilter({});
    }
    CopyFiltersToReader(true);
    return 0;
}

int CDiagnostics::ApplyFilterTexts(const char* featureText, const char* combinedText)
{
    return ApplyFilters(featureText != nullptr ? featureText : "", combinedText != nullptr ? combinedText : "");
}

bool CDiagnostics::CopyFiltersToReader(bool sendWhenOn)
{
    CDiagnosticReader* reader = GetAttachedReader();
    if (reader == nullptr)
        return false;
    reader->SetCaptureCopies(GetFeatureTable(), GetAddressFilter());
    if (sendWhenOn && IsDiagnosticsOn())
        reader->SendCaptureFilter(true, CDiagnosticReader::kAllRouters);
    return true;
}

void CDiagnostics::StoreAndApplyAddressFilter(const char* entry, const std::string& text)
{
    GetUserProfile().SetString(entry, text);
    // The feature table stays; the writer's address filter is replaced.
    GetDiagnostics().ApplyFilters("", "|" + text);
}
