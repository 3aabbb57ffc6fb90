#include "system/42xSysXRoot.h"

#include <cstdio>

#include "foundation/Diagnostics.h"
#include "foundation/StringUtils.h"
#include "system/42xSysXDomain.h"
#include "system/42xSysXMessageWrapper.h"
#include "system/Legacy42xFactory.h"

namespace {

constexpr uint16_t kRootType = 233;
constexpr uint32_t kLocalRouterBit = 0x400000;
constexpr const char* kModule = "42xSysXRoot";
constexpr unsigned kLastShiftedPosition = 6;
constexpr unsigned kGtinBytes = 7;
constexpr unsigned kHostsPerSubnet = 254;
constexpr uint16_t kIndexOfNoAddress = 0xFD03;

} // namespace

C42xSysXRoot::C42xSysXRoot() : C42xSysXParent(GetLegacyClassInfo(kRootType))
{
    SetProductType(kRootType);
    SetLegacyRoot(this);
    SetId(0);
    bool changed = false;
    const LegacyProductIdBytes id = GetLegacyProductIdBytes(kRootType);
    WriteField(changed, 0, id.data(), 0, 7);
}

C42xSysXRoot::~C42xSysXRoot()
{
    DeleteAllChildren();
    m_pLocalDomain.reset();
}

void C42xSysXRoot::CreateLocalDomain(uint32_t id, uint16_t productType)
{
    m_pLocalDomain.reset();
    std::unique_ptr<C42xSysXNode> node = CreateLegacyNode(id, productType);
    auto* domain = dynamic_cast<C42xSysXDomain*>(node.get());
    if (domain == nullptr)
        return;
    node.release();
    m_pLocalDomain.reset(domain);
    domain->SetParent(this);
    domain->SetLegacyRoot(this);
    domain->SetId(id);
    domain->MarkLocal();
}

C42xSysXNode* C42xSysXRoot::FindChild(uint32_t id) const
{
    if (id == k42xLocalDomainId)
        return m_pLocalDomain.get();
    if (id >= 0xFFF3)
        return nullptr;
    return C42xSysXParent::FindChild(id);
}

void C42xSysXRoot::FeedRecord(const C42xSysXMessageWrapper& record)
{
    if (record.IsEmpty() || !record.HasOperation() || record.GetLength() > k42xRecordMax)
        return;
    uint32_t lo = 0;
    uint32_t hi = 0;
    if (!record.GetAddress(1, lo, hi)) {
        ApplyRecord(record, 0);
        return;
    }
    if (record.GetContainerFlags() != 0) {
        // Every router's logic ends up in the local router's containers.
        if (m_pLocalDomain != nullptr)
            m_pLocalDomain->ApplyRecord(record, 0);
        return;
    }
    if (lo & kLocalRouterBit)
        return;
    ApplyRecord(record, 0);
}

bool LookUpLegacyGroupId(const C42xNode* device, uint32_t index, uint16_t& groupId)
{
    const auto* node = dynamic_cast<const C42xSysXNode*>(device);
    const C42xSysXNode* router = node != nullptr ? node->GetParentOfType(2) : nullptr;
    const C42xSysXNode* table = router != nullptr ? router->FindChild(k42xLocalGroupsId) : nullptr;
    const C42xSysXNode* group = table != nullptr ? table->FindChild(index) : nullptr;
    uint8_t bytes[2] = {};
    if (group == nullptr || !group->GetFieldData(2, 2, 3, bytes))
        return false;
    groupId = static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
    return true;
}

// ---- Legacy product id codecs ----------------------------------------------------------------

uint8_t GetShiftedBcdByte(const uint8_t* bytes, unsigned position)
{
    if (bytes == nullptr || position > kLastShiftedPosition) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    return static_cast<uint8_t>(((bytes[position] & 0x0F) << 4) | (bytes[position + 1] >> 4));
}

bool SetShiftedBcdByte(uint8_t* bytes, unsigned position, uint8_t value)
{
    if (bytes == nullptr || position > kLastShiftedPosition) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    bytes[position] = static_cast<uint8_t>((bytes[position] & 0xF0) | (value >> 4));
    bytes[position + 1] = static_cast<uint8_t>((bytes[position + 1] & 0x0F) | ((value & 0x0F) << 4));
    return true;
}

LegacyProductIdBytes LegacyIdFromGtinBytes(const uint8_t* gtinBytes)
{
    LegacyProductIdBytes id{};
    if (gtinBytes == nullptr) {
        ReportAssert(kModule, __LINE__);
        return id;
    }
    for (unsigned i = 0; i < kGtinBytes; ++i)
        SetShiftedBcdByte(id.data(), i, gtinBytes[i]);
    return id;
}

std::string BytesToHexText(const uint8_t* bytes)
{
    std::string text;
    if (bytes == nullptr)
        return text;
    char pair[3] = {};
    for (unsigned i = 0; i < kGtinBytes; ++i) {
        std::snprintf(pair, sizeof(pair), "%02X", static_cast<unsigned>(bytes[i]));
        text += pair;
    }
    return text;
}

size_t HexTextToBytes(std::string_view text, uint8_t* out, size_t capacity)
{
    if (out == nullptr)
        return 0;
    size_t written = 0;
    for (size_t i = 0; i + 1 < text.size() && written < capacity; i += 2) {
        const uint16_t high = HexDigitValue(text[i]);
        const uint16_t low = HexDigitValue(text[i + 1]);
        if (high == kNoHexDigit || low == kNoHexDigit)
            break;
        out[written++] = static_cast<uint8_t>((high << 4) | low);
    }
    return written;
}

// ---- Legacy router indexes -------------------------------------------------------------------

uint16_t RouterIndexFromOctets(uint8_t third, uint8_t fourth)
{
    return static_cast<uint16_t>(third * kHostsPerSubnet + fourth - 255u);
}

uint16_t RouterIndexFromAddress(IPv4 address)
{
    if (address.Get() == 0)
        return kIndexOfNoAddress;
    return RouterIndexFromOctets(static_cast<uint8_t>(address.Get() >> 8), static_cast<uint8_t>(address.Get()));
}

uint16_t FirstIndexOfSubnet(uint8_t third)
{
    return static_cast<uint16_t>((third - 1) * static_cast<int>(kHostsPerSubnet));
}

uint8_t ThirdOctetOfIndex(uint16_t index)
{
    return static_cast<uint8_t>(index / kHostsPerSubnet + 1);
}

uint8_t FourthOctetOfIndex(uint16_t index)
{
    return static_cast<uint8_t>(index % kHostsPerSubnet + 1);
}

IPv4 AddressFromRouterIndex(uint16_t index)
{
    return IPv4(NetU32::FromOctets(0, 0, ThirdOctetOfIndex(index), FourthOctetOfIndex(index)));
}
