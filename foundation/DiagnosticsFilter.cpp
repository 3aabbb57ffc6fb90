// The filters of the logging facility: the tests a log call makes, the log
// calls, the feature table and the address filter with their texts.
#include "foundation/DiagnosticsFilter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <arpa/inet.h>

#include "foundation/Diagnostics.h"
#include "foundation/StringUtils.h"

namespace {
constexpr const char* kModule = "Diagnostics.cpp";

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

CDiagnosticsFilter::CDiagnosticsFilter()
{
    auto features = std::make_unique<DiagnosticsFeatureTable>();
    auto addresses = std::make_unique<DiagnosticsAddressFilter>();
    m_pFeatures.store(features.get(), std::memory_order_release);
    m_pAddressFilter.store(addresses.get(), std::memory_order_release);
    m_featureTables.push_back(std::move(features));
    m_addressFilters.push_back(std::move(addresses));
}

CDiagnosticsFilter::~CDiagnosticsFilter() = default;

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

bool CDiagnosticsFilter::IsFeatureOn(DiagnosticsFeatureWord featureWord, bool detailed) const
{
    if (IsSuppressed())
        return false;
    if (GetErrorPassThrough() && !detailed)
        return true;
    const uint32_t feature = featureWord & kDiagFeatureMask;
    return GetMode() != DM_OFF && feature < kDiagnosticsFeatureCount &&
           (*m_pFeatures.load(std::memory_order_acquire))[feature].enabled != 0;
}

bool CDiagnosticsFilter::IsEnabled(DiagnosticsFeatureWord featureWord, uint16_t level) const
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

bool CDiagnosticsFilter::IsIdEnabled(uint32_t feature, uint32_t id) const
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

bool CDiagnosticsFilter::IsSubFeatureEnabled(uint32_t feature, uint32_t bits) const
{
    if (feature >= kDiagnosticsFeatureCount)
        return false;
    const uint32_t mask = (*m_pFeatures.load(std::memory_order_acquire))[feature].subFeatureMask;
    return (mask & kDiagAllSubFeatures) != 0 || (mask & bits) != 0;
}

// ---- Log calls ---------------------------------------------------------------------

int CDiagnosticsFilter::Log(DiagnosticsFeatureWord featureWord, uint16_t level, uint32_t notificationType,
                      const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = LogV(featureWord, level, notificationType, format, args);
    va_end(args);
    return result;
}

int CDiagnosticsFilter::LogIf(bool condition, DiagnosticsFeatureWord featureWord, uint16_t level,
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

int CDiagnosticsFilter::LogV(DiagnosticsFeatureWord featureWord, uint16_t level, uint32_t notificationType,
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

int CDiagnosticsFilter::AddMessage(DiagnosticsFeatureWord, uint16_t, uint32_t, uint16_t, char*)
{
    return 2;
}

void CDiagnosticsFilter::ReplaceFeatureTable(std::unique_ptr<DiagnosticsFeatureTable> table)
{
    std::lock_guard<std::mutex> guard(m_filterChange);
    m_pFeatures.store(table.get(), std::memory_order_release);
    Retire(m_featureTables, std::move(table));
}

void CDiagnosticsFilter::ResetFeatureTable()
{
    auto table = std::make_unique<DiagnosticsFeatureTable>();
    for (uint32_t i = 0; i < kDiagnosticsFeatureCount; ++i) {
        (*table)[i].number = i;
        (*table)[i].enabled = 1;
        (*table)[i].maxLevel = DL_INFO;
    }
    ReplaceFeatureTable(std::move(table));
}

DiagnosticsFeatureEntry CDiagnosticsFilter::GetFeatureEntry(uint32_t feature) const
{
    if (feature >= kDiagnosticsFeatureCount)
        return {};
    return (*m_pFeatures.load(std::memory_order_acquire))[feature];
}

void CDiagnosticsFilter::SetFeatureEntry(uint32_t feature, const DiagnosticsFeatureEntry& entry)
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

void CDiagnosticsFilter::SetAppliedCaptureFilter(std::string text)
{
    std::lock_guard<std::mutex> guard(m_filterChange);
    m_strCaptureFilter = std::move(text);
}

void CDiagnosticsFilter::SetAddressFilter(DiagnosticsAddressFilter filter)
{
    auto copy = std::make_unique<DiagnosticsAddressFilter>(std::move(filter));
    std::lock_guard<std::mutex> guard(m_filterChange);
    m_pAddressFilter.store(copy.get(), std::memory_order_release);
    Retire(m_addressFilters, std::move(copy));
}

std::string CDiagnosticsFilter::GetAppliedCaptureFilter() const
{
    std::lock_guard<std::mutex> guard(m_filterChange);
    return m_strCaptureFilter;
}

bool IsWholeAddressRange(const DiagnosticsAddressFilterEntry& entry)
{
    return entry.start == 0 && entry.end == kWholeRangeEnd;
}

bool IsFeatureNumberUnused(uint32_t number)
{
    return number > CDiagnosticsFilter::kLastNamedFeature;
}

bool AddressFilterRangeContains(uint32_t address, const DiagnosticsAddressFilterEntry& entry)
{
    if (entry.end == 0)
        return address == entry.start;
    const uint32_t host = ntohl(address);
    return ntohl(entry.start) <= host && host <= ntohl(entry.end);
}

void CDiagnosticsFilter::ParseFeatureIdList(DiagnosticsFeatureEntry& entry)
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

void CDiagnosticsFilter::ParseCaptureFilter(const std::string& text)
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

std::string CDiagnosticsFilter::FormatFeatureTable(const DiagnosticsFeatureTable& table)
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

std::string CDiagnosticsFilter::FormatCaptureFilter() const
{
    return FormatFeatureTable(GetFeatureTable());
}

int64_t CDiagnosticsFilter::GetFeatureNumber(uint32_t n) const
{
    if (n >= kDiagnosticsFeatureCount) {
        ReportAssert(kModule, __LINE__);
        return -1;
    }
    return GetFeatureEntry(n).number;
}

void CDiagnosticsFilter::SetFeatureNumber(uint32_t n, uint32_t value)
{
    if (n >= kDiagnosticsFeatureCount) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    auto table = std::make_unique<DiagnosticsFeatureTable>(GetFeatureTable());
    (*table)[n].number = value;
    ReplaceFeatureTable(std::move(table));
}

int32_t CDiagnosticsFilter::GetFeatureLevel(uint32_t n) const
{
    if (n >= kDiagnosticsFeatureCount) {
        ReportAssert(kModule, __LINE__);
        return -1;
    }
    return GetFeatureEntry(n).maxLevel;
}

void CDiagnosticsFilter::PrintFeatureStates(const char* title) const
{
    if (title != nullptr)
        std::printf("%s\n", title);
    const DiagnosticsFeatureTable table = GetFeatureTable();
    for (uint32_t i = 0; i < kDiagnosticsFeatureCount; ++i)
        std::printf("feature %u\t-> state: %d\t\t verbosity: %d\n", i, static_cast<int>(table[i].enabled),
                    static_cast<int>(table[i].maxLevel));
}

// ---- The address filter ------------------------------------------------------------------

void CDiagnosticsFilter::ParseAddressFilter(std::string& text)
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
