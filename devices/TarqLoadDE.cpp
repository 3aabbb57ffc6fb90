#include "devices/TarqLoadDE.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "devices/DaliSubnetInterface.h"
#include "foundation/Diagnostics.h"
#include "foundation/Lang.h"
#include "model/NodeData.h"
#include "model/NodeLayouts.h"
#include "model/PropertyDescriptor.h"
#include "model/PropertyList.h"
#include "model/PropertyResultCodes.h"
#include "model/PropsItemState.h"
#include "model/VarLenFields.h"
#include "model/records/BrenikNetMsg.h"
#include "model/records/DaliDeviceProductInfo.h"
#include "model/records/ProductId.h"

namespace {

constexpr const char* kModule = "TarqLoadDE";
constexpr uint32_t kFeatureLoad = 0x10013;
constexpr unsigned kStatusField = 10;
constexpr size_t kTextSize = 64;

constexpr uint32_t kPropBallastHeading = 141;
constexpr uint32_t kPropLampHours = 142;

// Byte offsets in field 10 of the extremes the protocol reports.
constexpr unsigned kVoltageMin = 18;
constexpr unsigned kVoltageMax = 19;
constexpr unsigned kTemperatureMin = 22;
constexpr unsigned kTemperatureMax = 23;

// The extended data of memory bank 2, in the order the read operation cycles through it.
struct ExtendedEntry {
    uint16_t key; // memory bank x 256 + offset
    uint8_t kind; // the value's size in bytes
};
constexpr ExtendedEntry kExtendedData[CTarqLoadDE::kExtendedValues] = {
    {515, 2}, {517, 2}, {519, 2}, {521, 2}, {523, 2}, {525, 2}, {527, 1},
    {528, 1}, {529, 1}, {530, 1}, {531, 1}, {532, 1}, {533, 1},
};

// The rated power of one lamp by the ballast's lamp selector, in 0.25 W units.
constexpr uint32_t kLampPower[] = {56, 84, 112, 140};

} // namespace

CTarqLoadDE::CTarqLoadDE(uint32_t subFamily, uint32_t id, const CEntity* info)
    : CLoadIntDE(CProductId(subFamily, 0), id, info)
{
    BuildLoadNodeData(kLoadIntDELayout);
}

size_t CTarqLoadDE::GetMemorySize() const
{
    return sizeof(*this) + (GetVarLenFields() != nullptr ? GetVarLenFields()->GetMemorySize() : 0);
}

// ---- Extended data ---------------------------------------------------------------------------

uint32_t CTarqLoadDE::GetExtendedValue(uint32_t index) const
{
    if (index < 6)
        return (uint32_t{StatusByte(6 + 2 * index)} << 8) | StatusByte(7 + 2 * index);
    if (index < kExtendedValues)
        return StatusByte(index + 12);
    ReportAssert(kModule, __LINE__);
    return 0xFFFF;
}

void CTarqLoadDE::SetExtendedValue(uint32_t index, uint32_t value)
{
    if (index < 6) {
        SetStatusByte(6 + 2 * index, static_cast<uint8_t>(value >> 8));
        SetStatusByte(7 + 2 * index, static_cast<uint8_t>(value));
    } else if (index < kExtendedValues) {
        SetStatusByte(index + 12, static_cast<uint8_t>(value));
    } else {
        ReportAssert(kModule, __LINE__);
    }
}

bool CTarqLoadDE::NextExtendedDataKey(uint32_t& key, uint32_t& kind)
{
    if (m_ExtendedIndex >= kExtendedValues)
        m_ExtendedIndex = 0;
    key = kExtendedData[m_ExtendedIndex].key;
    kind = kExtendedData[m_ExtendedIndex].kind;
    m_ExtendedIndex = (m_ExtendedIndex + 1) % kExtendedValues;
    return true;
}

bool CTarqLoadDE::StoreExtendedData(uint32_t key, uint32_t kind, const uint8_t* bytes)
{
    uint32_t index = 0;
    while (index < kExtendedValues && kExtendedData[index].key != key)
        ++index;
    if (index == kExtendedValues)
        return false;
    if (kind != kExtendedData[index].kind || bytes == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const uint32_t value = kind == 1 ? bytes[0] : uint32_t{bytes[1]} * 256 + bytes[0];
    SetExtendedValue(index, value);
    const CXNode* subnet = GetParent();
    DIAG_LOG(kFeatureLoad, DL_DETAIL, 0, "Extended Data @%u.%u, {%u] = %u\n",
             static_cast<unsigned>(subnet != nullptr ? subnet->GetID() + 1 : 0), static_cast<unsigned>(GetID() + 1),
             static_cast<unsigned>(index), static_cast<unsigned>(value));
    return true;
}

// ---- Replies, line work and simulation -------------------------------------------------------

uint32_t CTarqLoadDE::QueryReplyResult(uint32_t query, uint32_t reply)
{
    if (query != kQueryLampSelector)
        return CLoadIntDE::QueryReplyResult(query, reply);
    if (reply >= std::size(kLampPower))
        return 0;
    const auto* info = dynamic_cast<const CDaliDeviceProductInfo*>(GetProductInfo());
    if (info == nullptr) {
        ReportAssert("LoadIntDE.h", __LINE__);
        return 0;
    }
    if (info->GetLampCount() < 0) {
        DIAG_LOG(kFeatureLoad, DL_ERROR, 0, "CTarqLoadDE::QueryReplyResult - the catalogue's lamp count %d of %s is no count",
                 static_cast<int>(info->GetLampCount()), GetNameAtAddress().c_str());
        return 0;
    }
    const uint32_t rating = kLampPower[reply] * static_cast<uint32_t>(info->GetLampCount());
    return SetLoadRating(rating, true) ? kRatingChanged : 0;
}

bool CTarqLoadDE::BuildDaliMessage(uint32_t bit)
{
    if (bit != kWorkDeleteAction)
        return CLoadIntDE::BuildDaliMessage(bit);
    // The ballast's configuration leaves the line by a write of its memory map.
    IDaliSubnet* subnet = GetDaliSubnet();
    COperation* operation = subnet != nullptr ? subnet->CreateOperation({OperationKind::WriteMap}, *this) : nullptr;
    if (operation == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    SetOperation(operation);
    return true;
}

void CTarqLoadDE::Simulate(uint32_t /*kind*/, uint32_t /*value*/)
{
    for (uint32_t index = 0; index < 3; ++index)
        SetExtendedValue(index, (GetExtendedValue(index) + 1) & 0xFFFF);
    if (m_SimulationTicks == 0) {
        SetStatusByte(kVoltageMax, 240);
        SetStatusByte(kVoltageMin, 240);
    }
    if (m_SimulationTicks % 16 == 0) {
        SetStatusByte(kVoltageMax, static_cast<uint8_t>(StatusByte(kVoltageMax) + 1));
        SetStatusByte(kVoltageMin, static_cast<uint8_t>(StatusByte(kVoltageMin) - 1));
    }
    if (m_SimulationTicks % 32 == 0) {
        SetStatusByte(kTemperatureMax, 40);
        SetStatusByte(kTemperatureMin, 40);
    }
    SetStatusByte(kTemperatureMax, static_cast<uint8_t>(StatusByte(kTemperatureMax) + 1));
    SetStatusByte(kTemperatureMin, static_cast<uint8_t>(StatusByte(kTemperatureMin) - 1));
    ++m_SimulationTicks;
}

// ---- Text protocol ---------------------------------------------------------------------------

bool CTarqLoadDE::ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength)
{
    uint32_t word = 0;
    switch (query.GetCommand()) {
    case 70: word = GetExtendedValue(0); break;
    case 71: word = GetExtendedValue(1); break;
    case 72: word = StatusByte(kVoltageMax); break;
    case 73: word = StatusByte(kVoltageMin); break;
    case 74: word = StatusByte(kTemperatureMax); break;
    case 75: word = StatusByte(kTemperatureMin); break;
    default: return CLoadIntDE::ServiceBrenikNetQuery(query, reply, replyLength);
    }
    if (reply == nullptr || replyLength < sizeof(word)) {
        ReportAssert(kModule, __LINE__);
        return CLoadIntDE::ServiceBrenikNetQuery(query, reply, replyLength);
    }
    std::memcpy(reply, &word, sizeof(word));
    replyLength = BrenikNetMsg::GetReplySize(query);
    return true;
}

// ---- Properties ------------------------------------------------------------------------------

std::string CTarqLoadDE::GetLampHoursText() const
{
    const uint32_t hours = GetExtendedValue(0);
    char text[kTextSize];
    if (hours == 1)
        std::snprintf(text, sizeof(text), "1 %s", GetLang().GetTextOr(1808, "hour").c_str());
    else
        std::snprintf(text, sizeof(text), "%u %s", static_cast<unsigned>(hours), GetLang().GetTextOr(1809, "hours").c_str());
    return text;
}

void CTarqLoadDE::BuildProperties(CPropertyList& list)
{
    CLoadIntDE::BuildProperties(list);
    CPropertyItem* heading = AddPropertyByKey(list, kPropBallastHeading, 0);
    if (heading == nullptr)
        return;
    list.BeginGroup(heading);
    AddPropertyByKey(list, kPropLampHours, 0);
    list.EndGroup();
}

void CTarqLoadDE::NotifyProperty(uint32_t id, uint32_t value, bool apply, ShowHideVector& states)
{
    CLoadIntDE::NotifyProperty(id, value, apply, states);
    states.push_back({kPropLampHours, true, !IsLive(), false, 0});
}

uint32_t CTarqLoadDE::GetProperty(uint32_t id, void* value, const PropertyDescriptor* descriptor, bool first)
{
    if (id != kPropBallastHeading && id != kPropLampHours)
        return CLoadIntDE::GetProperty(id, value, descriptor, first);
    if (value == nullptr)
        return kPropSupported;
    const uint32_t size = id == kPropBallastHeading ? 4 : kTextSize;
    if (descriptor != nullptr && descriptor->GetSize() != size) {
        ReportAssert(kModule, __LINE__);
        return kPropSizeMismatch;
    }
    uint32_t result = 0;
    if (id == kPropBallastHeading) {
        result = AccumulateWord(value, 1, first);
    } else {
        char buffer[kTextSize] = {};
        const std::string text = GetLampHoursText();
        std::memcpy(buffer, text.data(), std::min(text.size(), sizeof(buffer) - 1));
        result = CompareAndCopy(value, buffer, sizeof(buffer), first);
    }
    AddRouterMissingBit(result);
    return result | GetStatusBits();
}

uint32_t CTarqLoadDE::SetProperty(uint32_t id, const void* value, const PropertyDescriptor* descriptor)
{
    if (id != kPropLampHours)
        return CLoadIntDE::SetProperty(id, value, descriptor);
    if (value == nullptr || (descriptor != nullptr && descriptor->GetSize() != kTextSize)) {
        ReportAssert(kModule, __LINE__);
        return kPropSizeMismatch;
    }
    // Only a reset of the lamp hours is taken: the text must read as the number 0.
    const char* text = static_cast<const char*>(value);
    const std::string shown(text, strnlen(text, kTextSize));
    const size_t first = shown.find_first_not_of(' ');
    if (first == std::string::npos || shown[first] < '0' || shown[first] > '9')
        return kPropRefused;
    const size_t end = shown.find_first_not_of("0123456789", first);
    if (shown.substr(first, end - first).find_first_not_of('0') != std::string::npos)
        return kPropRefused;
    SetExtendedValue(0, 0);
    return kPropSupported;
}
