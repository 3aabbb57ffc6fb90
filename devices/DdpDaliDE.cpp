/*
 * Turns a product's device-description record into keys, input record counts, an image checksum
 * and a device type. The constructor checks the record once and keeps the pointer only when it
 * fits; later methods read a null pointer as the generic form and then fall back to the base
 * class, to zero counts or to doing nothing. CreateChildren makes the keys from the instances,
 * using the instance number as the key's id, and LabelKey relies on that id to find the definition
 * again.
 */
#include "devices/DdpDaliDE.h"

#include <algorithm>

#include "devices/LumivexKey.h"
#include "foundation/Diagnostics.h"
#include "foundation/StringUtils.h"
#include "model/records/DaliDDpControlInfo.h"
#include "model/records/DdpProduct.h"
#include "model/records/Gtin.h"
#include "products/NodeFactory.h"

namespace {

constexpr const char* kModule = "DdpDaliDE";
constexpr DiagnosticsFeatureWord kLog = DdpProduct::kLogFeature;
constexpr uint8_t kHiddenBit = 0x80;
constexpr uint8_t kKeyTypeMask = 0x3F;
constexpr uint8_t kKeyTypeLevel = 5;
constexpr uint8_t kKeyTypeMemory = 6;
constexpr uint8_t kMemoryMark = 0xA3;
constexpr uint32_t kRecordSize = 6;
constexpr uint32_t kKeyAddReason = 7;

bool IsHidden(const DdpProduct::KeyDefinition& key)
{
    return (key.behaviour & kHiddenBit) != 0;
}

uint8_t KeyType(const DdpProduct::KeyDefinition& key)
{
    // The low six bits hold the type and bit 7 the hidden mark, so a behaviour of 0x8E is a hidden
    // instance of type 14.
    return key.behaviour & kKeyTypeMask;
}

std::string ProductText(const DdpProduct& ddp)
{
    std::string text;
    FormatString(text, "\"%s\" (GTIN %s)", ddp.GetName(false).c_str(), CGtin(ddp.GetGtin()).ToString().c_str());
    return text;
}

// The label and DDP values of the instance's key, as the device gives them.
void LabelDdpKey(const DdpProduct& ddp, uint32_t instance, CLumivexKey& key)
{
    key.SetLabel(CLumivexKey::kDdpFunctionCode, 0);
    key.SetDdpKey(KeyType(ddp.GetInstances()[instance].definition), ddp.GetLightingDefault(instance),
                  CGtin(ddp.GetGtin()).GetItemReference());
}

} // namespace

CDdpDaliDE::CDdpDaliDE(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CBaseDaliDE(productId, id, productInfo)
{
    // Only a DDP product information carries a record; the scene panels are
    // built for any product information of their sub-families.
    const auto* info = dynamic_cast<const CDaliDDpControlInfo*>(productInfo);
    const DdpProduct* ddp = info != nullptr ? info->GetDdpRecord() : nullptr;
    if (ddp == nullptr)
        return;
    std::string why;
    // The counts and lengths are proved here once, before the pointer is stored, so that the other
    // methods can index the record without repeating the checks.
    if (!CheckDdpRecord(*ddp, why)) {
        DIAG_LOG(kLog, DL_ERROR, 0, "CDdpDaliDE::CDdpDaliDE() the DDP record of %s is refused: %s",
                 ProductText(*ddp).c_str(), why.c_str());
        return;
    }
    m_pDdp = ddp;
}

void CDdpDaliDE::CountKeys(const DdpProduct& ddp, uint32_t& visible, uint32_t& special)
{
    visible = 0;
    special = 0;
    // A hidden instance counts in neither figure, so visible plus special can be smaller than the
    // instance count.
    for (const DdpProduct::Instance& instance : ddp.GetInstances()) {
        if (IsHidden(instance.definition))
            continue;
        if (KeyType(instance.definition) == kSpecialKeyType)
            ++special;
        else
            ++visible;
    }
}

bool CDdpDaliDE::CheckDdpRecord(const DdpProduct& ddp, std::string& why)
{
    const uint32_t count = ddp.GetInstanceCount();
    if (count > DdpProduct::kMaxInstances) {
        FormatString(why, "%u instances, more than %u", count, static_cast<uint32_t>(DdpProduct::kMaxInstances));
        return false;
    }
    // Code further down uses the instance number as an index into the definitions, so the stated
    // count and the real number of definitions must agree.
    if (ddp.GetInstances().size() != count) {
        FormatString(why, "an instance count of %u with %u instance definitions", count,
                     static_cast<uint32_t>(ddp.GetInstances().size()));
        return false;
    }
    const uint32_t length = ddp.GetE2Size();
    if (length > kImageFieldSize) {
        FormatString(why, "an image length of %u, more than the %u-byte image", length, kImageFieldSize);
        return false;
    }
    uint32_t visible = 0;
    uint32_t special = 0;
    CountKeys(ddp, visible, special);
    const uint32_t records = visible + special;
    // Four visible keys and one special key give 5 records that end at byte 32 + 6 × 5 = 62, so an
    // image length of 62 is just enough.
    const uint32_t recordsEnd = kRecordBase + kRecordSize * records;
    if (recordsEnd > length) {
        FormatString(why, "%u input records ending at byte %u, past the image length of %u", records, recordsEnd,
                     length);
        return false;
    }
    // The highest state bit: region 3 of the last record.
    const uint32_t stateBits = special + 3 * visible + records;
    // With 4 visible keys and 1 special key, region 3 starts at bit 1 + 3 × 4 = 13 and its 5
    // records end at bit 17, which makes 18 bits to hold.
    if (stateBits > CDaliControlModel::kStateAreaSize * 8) {
        FormatString(why, "input state bits up to bit %u, past the %u-byte state area", stateBits,
                     CDaliControlModel::kStateAreaSize);
        return false;
    }
    return true;
}

uint32_t CDdpDaliDE::GetVisibleKeyCount() const
{
    uint32_t visible = 0;
    uint32_t special = 0;
    if (m_pDdp != nullptr)
        CountKeys(*m_pDdp, visible, special);
    return visible;
}

uint32_t CDdpDaliDE::GetSpecialKeyCount() const
{
    uint32_t visible = 0;
    uint32_t special = 0;
    if (m_pDdp != nullptr)
        CountKeys(*m_pDdp, visible, special);
    return special;
}

DaliControlModelTraits CDdpDaliDE::MakePanelTraits(const DaliControlModelTraits& row) const
{
    DaliControlModelTraits traits = row;
    traits.recordBase = kRecordBase;
    // The cast loses nothing: an accepted image has at most 256 bytes, and (256 - 32) / 6 leaves
    // room for 37 records at most.
    traits.recordCount = static_cast<uint8_t>(GetRecordCount());
    traits.stateOffset = static_cast<uint8_t>(GetSpecialKeyCount());
    // A stride of 0 (only special keys) is read as the record count, which
    // keeps the four regions apart.
    traits.stateStride = static_cast<uint8_t>(GetVisibleKeyCount());
    return traits;
}

uint32_t CDdpDaliDE::GetItemReference() const
{
    // The record's GTIN comes first, then the one stored in the node if its layout has that field,
    // and 0 when there is neither.
    return CGtin(m_pDdp != nullptr ? m_pDdp->GetGtin() : (HasField(kGtinField) ? GetGTIN() : 0)).GetItemReference();
}

void CDdpDaliDE::CreateChildren()
{
    DIAG_LOG(kLog, DL_DETAIL, 0, "\x1b" "35mCDdpDaliDE::CreateChildren() variant is a %u", GetItemReference());
    // A device loaded from a design keeps the keys it was stored with.
    if (GetChildCount() != 0 || m_pDdp == nullptr)
        return;
    const std::vector<DdpProduct::Instance>& instances = m_pDdp->GetInstances();
    for (uint32_t i = 0; i < instances.size(); ++i) {
        const DdpProduct::KeyDefinition& key = instances[i].definition;
        DIAG_LOG(kLog, DL_DETAIL, 0, "\x1b" "35mCDdpDaliDE::CreateChildren() Instance %d", static_cast<int>(i));
        // A hidden instance gets no key, but its type is still looked at below, so it can set the
        // special input or the memory mark.
        if (!IsHidden(key))
            addLumivexKey(*m_pDdp, i);
        const uint16_t lighting = key.GetDefaultValue();
        // The index is overwritten on each match, so with several matching instances the last one
        // in record order remains.
        if (KeyType(key) == kKeyTypeLevel) {
            if (lighting == DdpProduct::kLevelDefault1010 || lighting == DdpProduct::kLevelControl)
                m_SpecialInputIndex = static_cast<uint8_t>(i);
        } else if (KeyType(key) == kKeyTypeMemory) {
            // For a memory instance e2Base is the byte's offset in the image. The mark is ORed in,
            // so bits already set survive: a stored 0x10 becomes 0xB3.
            const uint32_t m = key.e2Base;
            // The memory index comes from the file: a smaller image field has no such byte.
            if (m < GetFieldLength(kE2Field))
                SetFieldByte(kE2Field, m, static_cast<uint8_t>(GetFieldPointer(kE2Field)[m] | kMemoryMark),
                             false);
            else
                DIAG_LOG(kLog, DL_ERROR, 0, "CDdpDaliDE::CreateChildren() instance %u of %s names memory byte %u, "
                         "past the %u-byte image",
                         i, ProductText(*m_pDdp).c_str(), m, static_cast<uint32_t>(GetFieldLength(kE2Field)));
            if (lighting == DdpProduct::kLevelControl)
                m_SpecialInputIndex = static_cast<uint8_t>(i);
        }
    }
    // Instances of type 14 have key children too but are left out of this count, so it can be
    // lower than the number of children.
    SetKeyCount(static_cast<uint16_t>(GetVisibleKeyCount()));
}

void CDdpDaliDE::addLumivexKey(const DdpProduct& ddp, uint32_t instance)
{
    DIAG_LOG(kLog, DL_WARNING, 0, "\x1b" "35mCDdpDaliDE::addLumivexKey(instanceIdx=%u)", instance);
    if (instance >= ddp.GetInstances().size()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // The instance number is passed as the node id, which LabelKey later reads back as an index
    // into the definitions. Another numbering here would give keys the labels of their neighbours.
    CXNode* node = GetNodeFactory().CreateNodeBySubFamily(kKeySubFamily, instance, IsLive());
    auto* key = dynamic_cast<CLumivexKey*>(node);
    // The cast gives null for a missing node as well as for one of another class; deleting a null
    // node does nothing, so both cases share this exit.
    if (key == nullptr) {
        ReportAssert(kModule, __LINE__);
        delete node;
        return;
    }
    LabelDdpKey(ddp, instance, *key);
    // The key takes over the device's discovery, construction and missing state before it is
    // added, so it enters the tree already in step with its parent.
    key->SetFlag(Discovered, HasFlag(Discovered));
    key->SetFlag(UnderConstruction, HasFlag(UnderConstruction));
    key->SetCached(true);
    if (IsMissingInTree())
        key->SetMissing(true, false);
    // A key that the tree refuses still belongs to this method and is deleted here; an accepted
    // one must not be touched that way.
    if (!AddSubNode(key, kKeyAddReason)) {
        ReportAssert(kModule, __LINE__);
        delete key;
    }
}

void CDdpDaliDE::LabelKey(CXNode* node)
{
    auto* key = dynamic_cast<CLumivexKey*>(node);
    // The generic form makes no keys.
    if (key == nullptr || m_pDdp == nullptr)
        return;
    const uint32_t instance = node->GetID();
    const std::vector<DdpProduct::Instance>& instances = m_pDdp->GetInstances();
    if (instance >= instances.size() || IsHidden(instances[instance].definition))
        return;
    LabelDdpKey(*m_pDdp, instance, *key);
}

uint8_t CDdpDaliDE::GetFieldChecksum(unsigned n) const
{
    if (n != kE2Field || m_pDdp == nullptr)
        return CBaseDaliDE::GetFieldChecksum(n);
    const uint32_t length = m_pDdp->GetE2Size();
    const uint8_t* data = GetFieldPointer(n);
    // The loop below reads as many bytes as the record states, so a shorter field must stop here;
    // the checksum is then 0.
    if (data == nullptr || GetFieldLength(n) == 0 || GetFieldLength(n) < length) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    // Image bytes, 0xFF padding and checksum together add up to 0 modulo 256. With a checksum
    // length of 256, an image length of 4 and bytes that sum to 10, the result is 256 - 4 - 10 =
    // 242.
    uint32_t sum = 0;
    for (uint32_t i = 0; i < length; ++i)
        sum += data[i];
    // The bytes from the image length up to the checksum length count as 0xFF each.
    return static_cast<uint8_t>(uint32_t{m_pDdp->GetE2ChecksumBase()} - length - sum);
}

uint32_t CDdpDaliDE::GetBrenikNetDeviceType() const
{
    if (m_pDdp == nullptr)
        return CBaseDaliDE::GetBrenikNetDeviceType();
    // Digits 8 to 13 of the GTIN-13 (the last the check digit) as nibbles from bit 31 down, then kind 2.
    uint64_t gtin = m_pDdp->GetGtin();
    // The last digit lands in bits 8 to 11 and each earlier digit four bits higher: a GTIN ending
    // in 678901 gives 0x67890102.
    uint32_t code = 0;
    for (unsigned k = 0; k < 6; ++k) {
        code |= static_cast<uint32_t>(gtin % 10) << (8 + 4 * k);
        gtin /= 10;
    }
    return code | 0x02;
}

uint32_t CDdpDaliDE::GetE2Size() const
{
    if (m_pDdp == nullptr)
        return CBaseDaliDE::GetE2Size();
    // Never more than the image field holds: the base reads the field up to this length.
    return std::min<uint32_t>(m_pDdp->GetE2Size(), CBaseDaliDE::GetE2Size());
}

CDaliControlModel::InputRecord CDdpDaliDE::MakeRecordDefaults(uint32_t input, uint8_t target) const
{
    uint16_t lightingDefault = 0;
    // An input without a definition is reported but still yields a record, with kind and data
    // bytes of 0.
    if (m_pDdp == nullptr || input >= m_pDdp->GetInstanceCount() || input >= m_pDdp->GetInstances().size())
        ReportAssert(kModule, __LINE__);
    else
        lightingDefault = m_pDdp->GetInstances()[input].definition.GetDefaultValue();
    // The high byte of the lighting default is the kind and the low byte the data, so 0x0A14 gives
    // 0x0A and 0x14.
    return CDaliControlModel::MakeDefaultRecord(static_cast<uint8_t>(lightingDefault >> 8),
                                                static_cast<uint8_t>(lightingDefault), target);
}
