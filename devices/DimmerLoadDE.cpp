#include "devices/DimmerLoadDE.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "model/NodeData.h"
#include "model/NodeLayouts.h"
#include "model/PropertyDescriptor.h"
#include "model/PropertyList.h"
#include "model/PropertyResultCodes.h"
#include "model/records/DaliDeviceProductInfo.h"
#include "model/records/ProductId.h"
#include "model/VarLenFields.h"

namespace {

constexpr const char* kModule = "DimmerLoadDE";
constexpr uint32_t kFeatureLoad = 0x10013;
constexpr unsigned kStatusField = 10;
constexpr size_t kTextSize = 64;

constexpr uint32_t kPropListedFlags = 512;
constexpr uint32_t kPropDimmerHeading = 143;
constexpr uint32_t kPropFirstValue = 144;
constexpr uint32_t kPropLastValue = 151;

constexpr uint32_t kTextNotKnown = 1267;

constexpr uint16_t kGearOwnedBytes[] = {7, 8, 9, 15, 34, 35, 36, 38, 40, 53, 84, 85, 86, 81, 82, 83, 48, 49, 0};

std::string Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Formatted(const char* format, ...)
{
    char text[kTextSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

// Whether a language text may stand as the format of one number of the
// conversion letter: exactly one conversion, of that letter, and no other.
bool IsFormatOf(const std::string& text, char letter)
{
    int conversions = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        if (i + 1 < text.size() && text[i + 1] == '%') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < text.size() && std::strchr("0123456789.-+ #", text[j]) != nullptr)
            ++j;
        if (j >= text.size() || text[j] != letter)
            return false;
        ++conversions;
        i = j;
    }
    return conversions == 1;
}

// The dimmer's value texts are formats of the language table; beyond the
// table, or when the text is no format of the value, the built-in one is used.
std::string FormatText(uint32_t id, const char* builtIn, char letter, double value)
{
    std::string format = builtIn;
    if (id < CLang::kTextCount) {
        const std::string& text = GetLang().GetText(id);
        if (IsFormatOf(text, letter))
            format = text;
    }
    char buffer[kTextSize];
    // The format was checked above to hold exactly one conversion of the value's kind.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    if (letter == 'd')
        std::snprintf(buffer, sizeof(buffer), format.c_str(), static_cast<int>(value));
    else if (letter == 'u')
        std::snprintf(buffer, sizeof(buffer), format.c_str(), static_cast<unsigned>(value));
    else
        std::snprintf(buffer, sizeof(buffer), format.c_str(), value);
#pragma GCC diagnostic pop
    return buffer;
}

} // namespace

CDimmerLoadDE::CDimmerLoadDE(uint32_t subFamily, uint32_t id, const CEntity* info)
    : CLoadIntDE(CProductId(subFamily, 0), id, info)
{
    BuildLoadNodeData(kLoadIntDELayout);
    // The measured values are unknown until the first read; written without change reports.
    NodeData* data = GetNodeData();
    if (data->GetFieldLength(kStatusField) > kRealLoadPower + 1) {
        uint8_t* values = data->GetFieldData(kStatusField);
        values[kDimmingCurve] = 0;
        values[kDimmerStatus] = 0;
        values[8] = 0;
        for (const unsigned byte : {kTemperature, kSupplyVoltage, kSupplyFrequency, kLoadVoltage, kLoadCurrent,
                                    kLoadRatingByte})
            values[byte] = 255;
        std::memset(values + kFailureStatus, 0xFF, 4);
        std::memset(values + kRealLoadPower, 0xFF, 2);
    }
    if (data->GetFieldLength(kImageField) > kE2DimmerFeatures + 2)
        std::memset(data->GetFieldData(kImageField) + kE2DimmerFeatures, 0, 3);
}

size_t CDimmerLoadDE::GetMemorySize() const
{
    return sizeof(*this) + (GetVarLenFields() != nullptr ? GetVarLenFields()->GetMemorySize() : 0);
}

void CDimmerLoadDE::SetDimmerBytes(unsigned byte, uint32_t value, unsigned size)
{
    uint8_t bytes[4];
    for (unsigned i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * (size - 1 - i)));
    NodeData* data = GetNodeData();
    if (data == nullptr || data->GetFieldLength(kStatusField) < byte + size) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    data->SetFieldBytes(kStatusField, byte / size, bytes, false, static_cast<uint16_t>(size));
}

uint32_t CDimmerLoadDE::QueryReplyResult(uint32_t query, uint32_t reply)
{
    switch (query) {
    case kQueryDimmingCurve: SetDimmerBytes(kDimmingCurve, reply & 0xFF, 1); return 0;
    case kQueryDimmerStatus: SetDimmerBytes(kDimmerStatus, reply & 0xFF, 1); return 0;
    case kQueryTemperature: SetDimmerBytes(kTemperature, reply & 0xFF, 1); return 0;
    case kQuerySupplyVoltage: SetDimmerBytes(kSupplyVoltage, reply & 0xFF, 1); return 0;
    case kQuerySupplyFrequency: SetDimmerBytes(kSupplyFrequency, reply & 0xFF, 1); return 0;
    case kQueryLoadVoltage: SetDimmerBytes(kLoadVoltage, reply & 0xFF, 1); return 0;
    case kQueryLoadCurrent: SetDimmerBytes(kLoadCurrent, reply & 0xFF, 1); return 0;
    case kQueryLoadRating: SetDimmerBytes(kLoadRatingByte, reply & 0xFF, 1); return 0;
    case kQueryFailureStatus: SetDimmerBytes(kFailureStatus, reply, 4); return 0;
    case kQueryRealLoadPower: SetDimmerBytes(kRealLoadPower, reply & 0xFFFF, 2); return 0;
    case 1273:
    case 1274:
        DIAG_LOG(kFeatureLoad, DL_DETAIL, 0, "CDimmerLoadDE::QueryReplyResult(%04X, %u)\n", static_cast<unsigned>(query),
                 static_cast<unsigned>(reply));
        return 0;
    default:
        return CLoadIntDE::QueryReplyResult(query, reply);
    }
}

const uint16_t* CDimmerLoadDE::GetE2DefaultsTable() const
{
    return kGearOwnedBytes;
}

bool CDimmerLoadDE::CanQueryDimmerValue(uint32_t query) const
{
    if (!IsNotDT6Device() || GetImageByte(kE2DaliVersion) == 0)
        return false;
    if (query == kQueryDimmingCurve)
        return (GetImageByte(kE2DimmerFeatures + 2) & 0x8) != 0;
    if (query == kQueryDimmerStatus || query == kQueryFailureStatus)
        return true;
    if (query >= kQueryTemperature && query <= kQueryLoadRating)
        return (GetImageByte(kE2DimmerFeatures + 1) & (1u << (query - kQueryTemperature))) != 0;
    return false;
}

// ---- Value texts -----------------------------------------------------------------------------

std::string CDimmerLoadDE::GetStatusText() const
{
    switch (StatusByte(kDimmerStatus) & 3) {
    case 1: return GetLang().GetTextOr(549, "Leading edge");
    case 2: return GetLang().GetTextOr(551, "Trailing edge");
    case 3: return GetLang().GetTextOr(550, "No operation");
    default: return GetLang().GetTextOr(kTextNotKnown, "Not known");
    }
}

std::string CDimmerLoadDE::GetTemperatureText() const
{
    const uint8_t t = StatusByte(kTemperature);
    if (t == 0)
        return GetLang().GetTextOr(2579, "Below -40 \xC2\xB0" "C");
    if (t == 254)
        return GetLang().GetTextOr(2581, "Above 213 \xC2\xB0" "C");
    if (t == 255)
        return GetLang().GetTextOr(kTextNotKnown, "Not known");
    return FormatText(2580, "%d \xC2\xB0" "C", 'd', static_cast<int>(t) - 40);
}

std::string CDimmerLoadDE::GetFrequencyText() const
{
    const uint8_t f = StatusByte(kSupplyFrequency);
    if (f == 254)
        return GetLang().GetTextOr(2583, "Above range");
    if (f == 255)
        return GetLang().GetTextOr(kTextNotKnown, "Not known");
    return FormatText(2582, "%.1f Hz", 'f', f * 0.5);
}

std::string CDimmerLoadDE::GetSupplyVoltageText() const
{
    const uint8_t v = StatusByte(kSupplyVoltage);
    if (v == 254)
        return GetLang().GetTextOr(2585, "Above range");
    if (v == 255)
        return GetLang().GetTextOr(kTextNotKnown, "Not known");
    return FormatText(2584, "%u V", 'u', v * 2.0);
}

std::string CDimmerLoadDE::GetLoadVoltageText() const
{
    const uint8_t v = StatusByte(kLoadVoltage);
    if (v == 254)
        return GetLang().GetTextOr(555, "Above range");
    if (v == 255)
        return GetLang().GetTextOr(kTextNotKnown, "Not known");
    return FormatText(2584, "%u V", 'u', v * 2.0);
}

std::string CDimmerLoadDE::GetLoadCurrentText() const
{
    const uint8_t c = StatusByte(kLoadCurrent);
    if (c == 255)
        return GetLang().GetTextOr(kTextNotKnown, "Not known");
    const uint8_t rating = StatusByte(kLoadRatingByte);
    if (rating == 255)
        return Formatted("%.1f%%", c * 0.5);
    return Formatted("%.1f%% = %.2f A", c * 0.5, c * rating / 1333.3333333333335);
}

std::string CDimmerLoadDE::GetLoadRatingText() const
{
    const uint8_t r = StatusByte(kLoadRatingByte);
    if (r == 254)
        return GetLang().GetTextOr(554, "Above range");
    double amperes = r * 0.15;
    if (r == 255) {
        const auto* info = dynamic_cast<const CDaliDeviceProductInfo*>(GetProductInfo());
        amperes = info != nullptr ? info->GetLoadRating() : 0.0;
        if (!(amperes > 0.0))
            return GetLang().GetTextOr(kTextNotKnown, "Not known");
    }
    return FormatText(2586, "%.2f A", 'f', amperes);
}

std::string CDimmerLoadDE::GetRealPowerText() const
{
    const uint16_t p = static_cast<uint16_t>((StatusByte(kRealLoadPower) << 8) | StatusByte(kRealLoadPower + 1));
    if (p == 0xFFFF)
        return GetLang().GetTextOr(kTextNotKnown, "Not known");
    return FormatText(2587, "%.2f W", 'f', p * 0.25);
}

// ---- Properties ------------------------------------------------------------------------------

void CDimmerLoadDE::BuildProperties(CPropertyList& list)
{
    CLoadIntDE::BuildProperties(list);
    CPropertyItem* heading = AddPropertyByKey(list, kPropDimmerHeading, 0);
    if (heading == nullptr)
        return;
    list.BeginGroup(heading);
    for (uint32_t id = kPropFirstValue; id <= kPropLastValue; ++id)
        AddPropertyByKey(list, id, kPropListedFlags);
    list.EndGroup();
}

uint32_t CDimmerLoadDE::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    if (id < kPropDimmerHeading || id > kPropLastValue)
        return CLoadIntDE::GetProperty(id, value, descriptor, first);
    if (value == nullptr)
        return kPropSupported;
    const uint32_t size = id == kPropDimmerHeading ? 4 : kTextSize;
    if (descriptor != nullptr && descriptor->GetSize() != size) {
        ReportAssert(kModule, __LINE__);
        return kPropSizeMismatch;
    }
    uint32_t result = 0;
    if (id == kPropDimmerHeading) {
        result = AccumulateWord(value, 1, first);
    } else {
        std::string text;
        switch (id) {
        case 144: text = GetStatusText(); break;
        case 145: text = GetTemperatureText(); break;
        case 146: text = GetFrequencyText(); break;
        case 147: text = GetSupplyVoltageText(); break;
        case 148: text = GetLoadVoltageText(); break;
        case 149: text = GetLoadCurrentText(); break;
        case 150: text = GetLoadRatingText(); break;
        default: text = GetRealPowerText(); break;
        }
        char buffer[kTextSize] = {};
        std::memcpy(buffer, text.data(), std::min(text.size(), sizeof(buffer) - 1));
        result = CompareAndCopy(value, buffer, sizeof(buffer), first) | kPropReadOnly;
    }
    AddRouterMissingBit(result);
    return result | GetStatusBits();
}
