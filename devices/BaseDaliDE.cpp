// CBaseDaliDE: the node, its memory image and shadow, the frames seen on the
// line, stand-alone commands and the key children.
#include "devices/BaseDaliDE.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "devices/DaliKeyInterface.h"
#include "devices/DaliSubnetInterface.h"
#include "devices/KeyBase.h"
#include "foundation/Diagnostics.h"
#include "foundation/EAN13Type.h"
#include "foundation/Subject.h"
#include "devices/GroupsField.h"
#include "model/ApplicationState.h"
#include "model/DefaultSceneLevels.h"
#include "model/NodeData.h"
#include "model/NodeLayout.h"
#include "model/NodeLayouts.h"
#include "model/NodeVector.h"
#include "model/VarLenFields.h"
#include "model/records/BrenikNetMsg.h"
#include "model/u32xMemb.h"
#include "products/NodeFactory.h"

namespace {

constexpr const char* kModule = "BaseDaliDE";
constexpr uint32_t kModelPollTimerKind = 129;
// The key-record offset accessor reports against the class header.
constexpr const char* kHeaderModule = "BaseDaliDE.h";

// Offsets of image bytes that follow the device. A 0 ends the list, so offset 0 cannot be listed;
// IsDeviceOwnedByte covers it through its lower range instead.
constexpr uint16_t kBaseDefaults[] = {CBaseDaliDE::kE2ShortAddress, 0};

constexpr uint32_t kStatusBit30 = CDevice::kStatusDeviceMissing;
// Bit 0x100 of the option word: the children are not told of status changes.
constexpr uint32_t kOptionQuietChildren = 0x100;
// Notification codes of an IR key when the receiver is switched on or off.
constexpr uint32_t kNotifyIRKeyOn = 64;
constexpr uint32_t kNotifyIRKeyOff = 128;
constexpr uint32_t kNotifyChildStatus = 1;

// Text-protocol queries the DALI device answers itself.
constexpr uint16_t kQueryDeviceType = 104;
constexpr uint16_t kQueryNumberOfLoads = 162;

// Sub-families with their own behaviour in the base.
constexpr uint32_t kSubCorvantis = 123;
constexpr uint32_t kSubCorvantisDdp = 160;
constexpr uint32_t kSubInputUnit358 = 137;
constexpr uint32_t kSubInputUnit136 = 136;
constexpr uint32_t kSubMiniInput = 138;
constexpr uint32_t kSubMiniInputLed = 139;
constexpr uint32_t kSubEnOceanSwitch = 155;

// Language texts of the key labels.
constexpr uint32_t kTextInput = 1095;
constexpr uint32_t kTextMiniInput = 298;
constexpr uint32_t kTextIRNumber = 1037;
constexpr uint32_t kTextIRUp = 1038;
constexpr uint32_t kTextIRDown = 1039;
constexpr uint32_t kTextIROff = 1036;

// The slider level in system units.
constexpr uint16_t kSliderStep = 200;
constexpr uint8_t kSliderFull = 254;

// The store of a DALI device: its block lives in a base built before the
// store, so the store can point into it.
struct DaliBlockHolder {
    explicit DaliBlockHolder(size_t size) : bytes(size, 0) {}
    std::vector<uint8_t> bytes;
};

class DaliNodeData : private DaliBlockHolder, public NodeData {
public:
    // The last entry of the layout's end table is where the last field stops, which makes it the
    // size of the whole block. The block starts zeroed, and the unique id is then marked as unset,
    // because zeros alone would look like an id of 0.
    DaliNodeData(CXNode* owner, const NodeLayout& layout)
        : DaliBlockHolder(layout.ends[15]), NodeData(owner, &layout, bytes.data(), bytes.size())
    {
        MarkUniqueIDUnset();
    }
};

uint32_t ReadBE32(const uint8_t* bytes)
{
    return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
           (static_cast<uint32_t>(bytes[2]) << 8) | bytes[3];
}

// Walks a zero-terminated table; a null table counts as empty.
bool IsInTable(const uint16_t* table, uint32_t n)
{
    for (; table != nullptr && *table != 0; ++table) {
        if (*table == n)
            return true;
    }
    return false;
}

} // namespace

// ---- Construction ---------------------------------------------------------------------------

CBaseDaliDE::CBaseDaliDE(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CDevice(productId, id, productInfo)
{
}

CBaseDaliDE::~CBaseDaliDE()
{
    // The operation is detached while the device still exists, and only then released.
    if (m_pOperation) {
        m_pOperation->Detach();
        m_pOperation.reset();
    }
    // A model timer that outlived the device would run on a deleted object.
    if (m_ModelTimerId != 0)
        platform::GetTimerService().Cancel(m_ModelTimerId);
}

void CBaseDaliDE::InitDaliNodeData(const NodeLayout& layout)
{
    InitNodeData(std::make_unique<DaliNodeData>(this, layout));
    NodeData* data = GetNodeData();
    // A length of 0 stands for a field this layout does not have, so one routine serves layouts
    // with and without an image.
    if (data->GetFieldLength(kE2Field) != 0)
        data->ClearField(kE2Field);
    // A load's scene table holds "no level stored" in every entry.
    if (data->GetFieldLength(kSceneField) >= sizeof(kInitialSceneLevels)) {
        // Layouts whose scene field is too short for the whole table are left alone, and so is
        // their level pair, which is bound only along with the scenes. The pair is bound in place:
        // it points into the node's own block, so a write through either is seen by both.
        std::memcpy(data->GetFieldData(kSceneField), kInitialSceneLevels.data(), sizeof(kInitialSceneLevels));
        if (data->GetFieldLength(kLevelPairField) >= sizeof(LevelPair))
            BindLevelPair(reinterpret_cast<LevelPair*>(data->GetFieldData(kLevelPairField)));
    }
    GetVarLenFields()->AddField(new CGroupsField(this));
    GetVarLenFields()->SetNode(this);
}

// ---- Helpers ---------------------------------------------------------------------------------

IDaliSubnet* CBaseDaliDE::GetDaliSubnet() const
{
    // Null without a parent or under a parent of another kind, so callers test the result before
    // using it.
    return dynamic_cast<IDaliSubnet*>(GetParent());
}

bool CBaseDaliDE::IsReachable() const
{
    return !HasFlag(Discovered) && IsLive() && !IsDeviceMissing();
}

bool CBaseDaliDE::IsRouterMode()
{
    return GetApplicationState().GetStartUpMode() == 5;
}

CXNode* CBaseDaliDE::ChildAt(uint32_t index) const
{
    // The index is a position in the child list, not a node id; GetKeyNode looks a child up by its
    // id.
    std::vector<CXNode*> children;
    GetChildren(children);
    return index < children.size() ? children[index] : nullptr;
}

uint16_t CBaseDaliDE::GetKeyRecordOffset() const
{
    // Offset 0 means that no key records were set up. It is reported but still returned, so a
    // caller that goes on would address the start of the image.
    if (m_KeyRecordOffset == 0)
        ReportAssert(kHeaderModule, __LINE__);
    return m_KeyRecordOffset;
}

// ---- Identity ---------------------------------------------------------------------------------

bool CBaseDaliDE::SetID(uint32_t id)
{
    // The node id is the short address: 0..63.
    if (id >= 64)
        return false;
    // The image repeats the short address, so both change together. The checks let the id be set
    // before the node has its data, or on a layout with no image.
    if (GetNodeData() != nullptr && GetE2Size() > kE2ShortAddress)
        CDevice::SetFieldByte(kE2Field, kE2ShortAddress, static_cast<uint8_t>(id), false);
    return CDevice::SetID(id);
}

uint32_t CBaseDaliDE::GetRandomAddress() const
{
    // Without a unique id field the answer is the same all-ones value that SetRandomAddress stores
    // for "none".
    if (!HasField(kUniqueIdField))
        return 0xFFFFFFFF;
    return static_cast<uint32_t>(GetUniqueID());
}

bool CBaseDaliDE::IsValidRandomAddress(uint64_t address)
{
    return address <= kRandomAddressMax || address == 0xFFFFFFFF || address == ~0ull;
}

void CBaseDaliDE::SetRandomAddress(uint32_t address, bool send)
{
    // The E2 bytes hold 24 bits: a wider value would leave them and the unique id disagreeing.
    if (!IsValidRandomAddress(address)) {
        DIAG_LOG(DF_DEVICES, DL_ERROR, 0, "CBaseDaliDE::SetRandomAddress - %08X is no random address of %s; refused",
                 address, GetNameAtAddress().c_str());
        return;
    }
    // Zero is stored as all ones, so the three image bytes become FF FF FF and the unique id
    // 0xFFFFFFFF.
    if (address == 0)
        address = 0xFFFFFFFF;
    // High byte first: 0x123456 is stored as 12, 34, 56. SetDataByte skips bytes that already
    // match, so only real changes are written.
    SetDataByte(kE2RandomHigh, static_cast<uint8_t>(address >> 16), send);
    SetDataByte(kE2RandomHigh + 1, static_cast<uint8_t>(address >> 8), send);
    SetDataByte(kE2RandomHigh + 2, static_cast<uint8_t>(address), send);
    if (HasField(kUniqueIdField))
        SetUniqueID(address, 0, send);
}

uint32_t CBaseDaliDE::DeviceTypeFromGtin(uint64_t gtin)
{
    // Counts decimal digits from the right, with k = 0 as the last one. Digit 3 is not used: a
    // number ending in 7654321 gives 7, 6, 5, 3, 2, 1 and so the word 0x76532102.
    auto digit = [gtin](unsigned k) {
        uint64_t v = gtin;
        for (unsigned i = 0; i < k; ++i)
            v /= 10;
        return static_cast<uint32_t>(v % 10);
    };
    // Digits 6, 5, 4, 2, 1, 0 from the highest nibble down, then 0 and the kind 2.
    return digit(6) << 28 | digit(5) << 24 | digit(4) << 20 | digit(2) << 16 | digit(1) << 12 | digit(0) << 8 | 2;
}

uint32_t CBaseDaliDE::GetBrenikNetDeviceType() const
{
    return DeviceTypeFromGtin(HasField(kGtinField) ? GetGTIN() : 0);
}

uint32_t CBaseDaliDE::GetModelNumber() const
{
    return GetModelNumber(GetSubFamily());
}

uint32_t CBaseDaliDE::GetModelNumber(uint32_t subFamily)
{
    // The maker's model numbers are product data; a sub-family without one answers 0.
    struct ModelNumber {
        uint32_t subFamily;
        uint32_t number;
    };
    static constexpr ModelNumber kModelNumbers[] = {
#define MODEL_NUMBER(subFamily, number) {subFamily, number},
#include "devices/sample/DaliModelNumbers.inc"
#undef MODEL_NUMBER
    };
    // A linear search in which the first matching row wins, should a sub-family be listed twice.
    for (const ModelNumber& row : kModelNumbers) {
        if (row.subFamily == subFamily)
            return row.number;
    }
    return 0;
}

// ---- The E2 image and its shadow ------------------------------------------------------------

uint32_t CBaseDaliDE::GetE2Size() const
{
    return GetFieldLength(kE2Field);
}

uint8_t CBaseDaliDE::GetDataByte(uint32_t n) const
{
    // Reading past the image reports an assert and gives 0, which looks like a stored 0; callers
    // that may meet short images check GetE2Size first.
    if (n >= GetE2Size()) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    return GetNodeData()->GetFieldData(kE2Field)[n];
}

bool CBaseDaliDE::SetDataByte(uint32_t n, uint8_t value, bool send)
{
    if (n >= GetE2Size()) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // An equal value is neither written nor sent, and false tells the caller so. False also stands
    // for an offset outside the image.
    if (GetNodeData()->GetFieldData(kE2Field)[n] == value)
        return false;
    SetFieldByte(kE2Field, n, value, send);
    return true;
}

const uint16_t* CBaseDaliDE::GetE2DefaultsTable() const
{
    return kBaseDefaults;
}

void CBaseDaliDE::ResetE2Image(bool /*flag*/)
{
    const uint32_t size = GetE2Size();
    // An empty shadow stays empty: this call refreshes a shadow but does not create one, so
    // SetDefaults gives it its size first.
    if (m_ShadowImage.empty() || size == 0)
        return;
    // Copies from the image to the shadow, the opposite way to CopyShadowByte, and no further than
    // the shorter of the two.
    const uint8_t* image = GetNodeData()->GetFieldData(kE2Field);
    std::copy(image, image + std::min<size_t>(size, m_ShadowImage.size()), m_ShadowImage.begin());
}

bool CBaseDaliDE::IsDeviceOwnedByte(uint32_t n, uint8_t newValue, uint8_t oldValue) const
{
    // Everything up to the option byte belongs to the device; beyond it the defaults table
    // decides.
    if (n <= kE2Options)
        return true;
    if (!IsInTable(GetE2DefaultsTable(), n))
        return false;
    // This byte follows the device only when 0xFF is being replaced or is coming in. A change from
    // 10 to 20 stays a mismatch, while 0xFF to 20 is taken over.
    if (n == kE2Special38)
        return newValue == 0xFF || oldValue == 0xFF;
    return true;
}

// Compares one byte read from the device with the stored image. True reports a mismatch even when
// the device's value has just been taken over, so the result says that the two differed and not
// that they still do.
bool CBaseDaliDE::CheckMapByte(uint32_t n, uint8_t value)
{
    if (n >= GetE2Size() || n >= m_ShadowImage.size()) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const uint8_t stored = GetDataByte(n);
    if (value == stored)
        return false;
    // This firmware lets its configuration bytes drift by small steps.
    if (GetSubFamily() == kBlindsControllerSubFamily && GetSoftwareVersion() < 0x3000000 && n >= 16 && n <= 31 &&
        std::abs(int{value} - int{stored}) < 3)
        return false;
    DIAG_LOG(DF_DEVICES, DL_DETAIL, 0, "CheckMapByte  @ %u mismatch e2[%02X] returned = %u stored = %u",
             static_cast<unsigned>(GetID()) + 1, static_cast<unsigned>(n), static_cast<unsigned>(value),
             static_cast<unsigned>(stored));
    // The value goes through the shadow, because CopyShadowByte reads it from there. For other
    // bytes shadow and image both stay as they were, and just the mismatch is returned.
    if (IsDeviceOwnedByte(n, value, stored)) {
        m_ShadowImage[n] = value;
        CopyShadowByte(n);
    }
    return true;
}

void CBaseDaliDE::CopyShadowByte(uint32_t n)
{
    if (n >= m_ShadowImage.size() || n >= GetE2Size())
        return;
    const uint8_t was = GetDataByte(n);
    const uint8_t now = m_ShadowImage[n];
    // Repeats the 0xFF rule of IsDeviceOwnedByte, because StoreDataByte comes here without asking
    // that method first.
    if (was == now || (n == kE2Special38 && was != 0xFF && now != 0xFF))
        return;
    DIAG_LOG(DF_DEVICES, DL_DETAIL, 0, "Overwriting Address 0x%02X @%u was %02X now %02X", static_cast<unsigned>(n),
             static_cast<unsigned>(GetID()) + 1, static_cast<unsigned>(was), static_cast<unsigned>(now));
    SetFieldByte(kE2Field, n, now, true);
}

void CBaseDaliDE::StoreDataByte()
{
    // Brings the listed device-owned bytes from the shadow into the image; unlisted bytes are not
    // touched.
    for (const uint16_t* table = GetE2DefaultsTable(); table != nullptr && *table != 0; ++table)
        CopyShadowByte(*table);
}

bool CBaseDaliDE::IsImageEqualToShadow() const
{
    const uint32_t size = GetE2Size();
    // A shadow that does not cover the whole image counts as different, since the rest of the
    // image has nothing to be compared with.
    if (size == 0 || m_ShadowImage.size() < size)
        return false;
    return std::memcmp(GetNodeData()->GetFieldData(kE2Field), m_ShadowImage.data(), size) == 0;
}

bool CBaseDaliDE::CompareMaps()
{
    // Device-owned bytes are taken over first, so that they do not count as a difference. The call
    // can therefore change the image and notify, although it reads like a plain comparison. True
    // means that the maps differ.
    StoreDataByte();
    if (GetE2Size() == 0 || m_ShadowImage.size() < GetE2Size()) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    return !IsImageEqualToShadow();
}

bool CBaseDaliDE::SetImageByte(uint32_t n, uint8_t value)
{
    if (n >= m_ShadowImage.size()) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // Writes to the shadow alone; the image follows later through CopyShadowByte, and then only
    // for the bytes that method is asked to copy.
    const bool changed = m_ShadowImage[n] != value;
    m_ShadowImage[n] = value;
    return changed;
}

bool CBaseDaliDE::IsDataByteUnchanged(uint32_t n) const
{
    if (n >= m_ShadowImage.size() || n >= GetE2Size()) {
        ReportAssert(kModule, __LINE__);
        // An offset that one of the maps lacks is reported as unchanged, so no caller acts on a
        // byte that is not there.
        return true;
    }
    return GetDataByte(n) == m_ShadowImage[n];
}

uint16_t CBaseDaliDE::NextPollIndex(uint32_t length)
{
    // Zero asks for the whole image, so the round covers all of its bytes.
    if (length == 0)
        length = GetE2Size();
    if (length == 0) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    // The index is shared by callers with different lengths: one left at 6 by a longer round
    // starts again at 0 when the length is 4. With length 4 the calls then give 0, 1, 2, 3, 0.
    if (m_PollIndex >= length)
        m_PollIndex = 0;
    const uint16_t index = m_PollIndex;
    m_PollIndex = static_cast<uint16_t>((m_PollIndex + 1) % length);
    return index;
}

// ---- Fields and status ------------------------------------------------------------------------

void CBaseDaliDE::SetField(SetFieldResult& result, unsigned n, const void* source, bool notify, uint16_t first,
                           uint16_t last)
{
    CDevice::SetField(result, n, source, notify, first, last);
    // A size of 0 means that nothing was stored, so the copies kept elsewhere must not follow.
    if (result.size == 0)
        return;
    switch (n) {
    case kGtinField: {
        uint8_t pairs[EAN13Type::kBcdBytes];
        // The image repeats the GTIN as pairs of decimal digits, which are brought in line after
        // each write of the field. These writes do not notify, since they only mirror a field that
        // has its own notification.
        EAN13Type(GetGTIN()).GetBcdPairs(pairs);
        for (uint32_t i = 0; i < kE2GtinBytes && i < GetE2Size(); ++i)
            CDevice::SetFieldByte(kE2Field, kE2GtinFirst + i, pairs[i], false);
        break;
    }
    case kUniqueIdField: {
        const uint64_t id = GetUniqueID();
        // The low 24 bits of the unique id are the random address, repeated in the image high byte
        // first. The check covers the last of the three bytes, so a short image gets none of them.
        if (GetE2Size() > kE2RandomHigh + 2) {
            CDevice::SetFieldByte(kE2Field, kE2RandomHigh, static_cast<uint8_t>(id >> 16), false);
            CDevice::SetFieldByte(kE2Field, kE2RandomHigh + 1, static_cast<uint8_t>(id >> 8), false);
            CDevice::SetFieldByte(kE2Field, kE2RandomHigh + 2, static_cast<uint8_t>(id), false);
        }
        // All ones means "no id", which must not enter the subnet's lookup by serial number.
        if (id != ~0ull) {
            if (IDaliSubnet* subnet = GetDaliSubnet())
                subnet->AddSerialNodeId(this, GetID());
        }
        break;
    }
    case kE2Field:
    case 6:
        if (result.changed)
            OnMemoryChanged(notify);
        break;
    case kStatusField:
        // A change of the device's status is passed on to its children, unless the option word
        // asks for quiet.
        if (result.changed && !GetApplicationState().HasOptionBits(kOptionQuietChildren)) {
            for (CXNode* child : ChildNodes())
                child->NotifyObservers(kNotifyChildStatus, 0);
        }
        break;
    default:
        break;
    }
}

void CBaseDaliDE::SetFieldByte(unsigned n, unsigned element, uint8_t value, bool notify)
{
    // The old value has to be read before the base class overwrites it. An element outside the
    // field is still passed on to the base, but nothing below reacts to it.
    const NodeData* data = GetNodeData();
    const bool inField = data != nullptr && element < data->GetFieldLength(n);
    const uint8_t before = inField ? data->GetFieldData(n)[element] : 0;
    CDevice::SetFieldByte(n, element, value, notify);
    if (n != kLiveValueField || !inField)
        return;
    if (IsControlDevice() && element <= 1 && before != value) {
        const uint8_t* live = data->GetFieldData(kLiveValueField);
        // The first two live bytes form one word, low byte first: 0x34, 0x12 gives 0x1234.
        // Recording it here lets GetDeviceTypeText see whether the indicators still need an
        // update.
        m_LastIndicatorSent = live[0] | (uint32_t{live[1]} << 8);
        NotifyLevelChanged();
    }
    const uint32_t sub = GetSubFamily();
    // On the four input unit sub-families 136 to 139, elements 11 to 18 are the levels of keys 0
    // to 7, so element 14 belongs to key 3. The level is sent to the key's group even when it
    // equals the old one, since a repeated event counts as well.
    if (element >= 11 && element <= 18 && sub >= kSubInputUnit136 && sub <= kSubMiniInputLed) {
        CXNode* key = GetKeyNode(element - 11);
        if (key == nullptr)
            ReportAssert(kModule, __LINE__);
        else if (IDaliKey* k = AsDaliKey(key))
            k->SendLevelToGroup(0, value);
    }
}

uint16_t CBaseDaliDE::SetNodeStatus(uint32_t bits, uint32_t context)
{
    // New bits are added to the present ones and written in one go, so that the removal of the
    // "present again" bit below does not show as a separate change.
    uint32_t status = GetNodeStatus() | bits;
    // A device that goes Missing is no longer one that came back.
    if (bits & kStatusMissing)
        status &= ~kStatusPresentAgain;
    return WriteNodeStatus(status, context);
}

uint16_t CBaseDaliDE::ClearNodeStatus(uint32_t bits, uint32_t context)
{
    return CDevice::ClearNodeStatus(bits, context);
}

void CBaseDaliDE::SetMissing(bool missing, bool markChanged)
{
    // The unique id is read after the base class has done its part. A device marked missing loses
    // its id and its kStatusMissing bit; one marked present keeps the id and, when live, gets the
    // bit instead.
    CDevice::SetMissing(missing, markChanged);
    uint64_t id = GetUniqueID();
    if (missing) {
        ClearNodeStatus(kStatusMissing, 0);
        id = 0;
    } else if (IsLive()) {
        // Missing until the device answers again.
        SetNodeStatus(kStatusMissing, 0);
    }
    if (!HasField(kUniqueIdField))
        return;
    // Both a cleared id and one that was 0 already are stored as "no id", all 64 bits set, and
    // handed over as two halves of 32 bits.
    if (id == 0)
        id = ~0ull;
    SetUniqueID(static_cast<uint32_t>(id), static_cast<uint32_t>(id >> 32), markChanged);
}

bool CBaseDaliDE::IsDataEqual(const CXNode* other) const
{
    const NodeData* mine = GetNodeData();
    const NodeData* theirs = other != nullptr ? other->GetNodeData() : nullptr;
    // Blocks can be compared byte by byte only when their fields end at the same places and the
    // same fields are present; otherwise the nodes count as different.
    if (mine == nullptr || theirs == nullptr || mine->GetLayout() == nullptr || theirs->GetLayout() == nullptr ||
        std::memcmp(mine->GetLayout()->ends, theirs->GetLayout()->ends, sizeof(mine->GetLayout()->ends)) != 0 ||
        mine->GetPresentMask() != theirs->GetPresentMask())
        return false;
    // The short address and the unique id (the random address, which the
    // image repeats) say which device it is, not what it holds.
    auto normalised = [](const NodeData& data) {
        // Works on copies, so blanking the identity bytes leaves both nodes as they are.
        std::vector<uint8_t> bytes(data.GetBlock(), data.GetBlock() + data.GetDataSize());
        auto zero = [&](unsigned n, uint16_t offset, uint16_t count) {
            // A field that is absent or too short is skipped; both sides skip the same ones,
            // because their layouts were found equal above.
            if (data.GetFieldLength(n) < offset + count)
                return;
            const uint16_t start = data.GetFieldOffset(n, offset);
            std::fill_n(bytes.begin() + start, count, uint8_t{0});
        };
        zero(kE2Field, kE2ShortAddress, 1);
        zero(kE2Field, kE2RandomHigh, 3);
        zero(kUniqueIdField, 0, 8);
        zero(15, 3, 1);
        return bytes;
    };
    return normalised(*mine) == normalised(*theirs);
}

bool CBaseDaliDE::IsPowerSupply() const
{
    // A node that is not live has no line state to judge by, so it passes without further checks.
    if (!HasFlag(Live))
        return true;
    const uint32_t sub = GetSubFamily();
    return sub != kSubMiniInput && sub != kSubEnOceanSwitch && !IsMissing() &&
           (GetNodeStatus() & kStatusRefreshing) == 0;
}

bool CBaseDaliDE::IsBuddyUnderTest()
{
    // Decides whether the device is to be marked missing. True comes back only when kStatusMissing
    // has just been set with an effect; false covers a buddy in the state the subnet checks for, a
    // device with the device-missing bit, and a write that changed nothing.
    ClearNodeStatus(kStatus32, 2);
    if (IsLive()) {
        // An image too short to name a buddy gives 255, which is above the highest short address,
        // 63.
        const uint8_t buddy = GetE2Size() > kE2Buddy ? GetDataByte(kE2Buddy) : 255;
        IDaliSubnet* subnet = GetDaliSubnet();
        if (subnet != nullptr && subnet->IsDeviceInState(buddy)) {
            DIAG_LOG(DF_DEVICES, DL_INFO, 0, "Ignoring Missing Status @%u due to Buddy under test @%u",
                     static_cast<unsigned>(GetID()) + 1, static_cast<unsigned>(buddy) + 1);
            return false;
        }
    }
    if (GetNodeStatus() & kStatusBit30)
        return false;
    return SetNodeStatus(kStatusMissing, 2) != 0;
}

bool CBaseDaliDE::IsSpecialReadType() const
{
    const uint32_t sub = GetSubFamily();
    return sub == kSubCorvantis || sub == kSubCorvantisDdp;
}

bool CBaseDaliDE::IsVersion4OrLater() const
{
    // The version field is tested before it is read, and load devices and sub-family 94 are ruled
    // out whatever their version says.
    return !IsLoadDevice() && GetSubFamily() != 94 && HasField(kVersionField) && GetSoftwareVersion() >= 0x4000000;
}

bool CBaseDaliDE::IsIdentifyInProgress() const
{
    DIAG_LOG(DF_DEVICES, DL_DETAIL, 0, "@%lu m_IdentifyInProgress = %lu", static_cast<unsigned long>(GetID()) + 1,
             static_cast<unsigned long>(m_IdentifyInProgress));
    return m_IdentifyInProgress != 0;
}

void CBaseDaliDE::SetStatusBit25()
{
    SetNodeStatus(kStatusBit25, 2);
}

void CBaseDaliDE::ReportFrameEvent(uint32_t code, uint8_t command)
{
    IDaliSubnet* subnet = GetDaliSubnet();
    if (subnet == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Rebuilds the 16-bit frame as seen on the line: the address byte is twice the short address
    // plus 1 for a command. Device 5 with command 0x40 gives 0x0B40.
    const uint32_t frame = ((2u * GetShortAddress() + 1) << 8) | command;
    subnet->ReportEvent(code, static_cast<uint16_t>(frame));
}

uint32_t CBaseDaliDE::GetStatusByte() const
{
    if (!HasIRKeyBase())
        return 0xFF00;
    // 0xFF00 means that the question does not apply, as the device has no IR keys. Otherwise the
    // answer is 1 when the event address is in range and events are enabled, else 0.
    return GetDataByte(kE2EventAddress) <= kEventAddressLimit && (GetDataByte(kE2Enable) & kEnableEvents) ? 1 : 0;
}

uint32_t CBaseDaliDE::GetFailureStatus() const
{
    if (!HasIRKeyBase())
        return 0xFF00;
    // The same scheme for the IR receiver, except that an event address other than "none" is
    // enough here, while the answer above needs one within the limit.
    return GetDataByte(kE2EventAddress) != kEventAddressNone && (GetDataByte(kE2Enable) & kEnableIR) ? 1 : 0;
}

void CBaseDaliDE::SetDeviceMode(uint8_t mode, bool send)
{
    // The mode is stored first; switching events on then also needs a usable event address, so one
    // above the limit is replaced by the default. An address already in range is kept.
    SetDataByte(kE2Enable, mode, send);
    if ((mode & (kEnableEvents | kEnableEventsAlt)) != 0 && GetDataByte(kE2EventAddress) > kEventAddressLimit)
        SetDataByte(kE2EventAddress, kEventAddressDefault, send);
    for (CXNode* key : ChildNodes()) {
        // Observers are told of each IR key, whether or not the mode has changed; other kinds of
        // key are passed over.
        if ((GetKeyDataWord(key, kKeyKindWord) & 0xFF) == kKeyKindIR)
            NotifyObservers((mode & kEnableIR) ? kNotifyIRKeyOn : kNotifyIRKeyOff, 0, key);
    }
    if (send && GetSubject() != nullptr) {
        std::vector<CXNode*> nodes{this};
        GetSubject()->NotifyObservers(kNotifyOutput, 0, &nodes);
    }
}

// ---- Defaults and children ------------------------------------------------------------------

void CBaseDaliDE::SetDefaults(uint32_t flags)
{
    const uint32_t size = GetE2Size();
    if (size == 0) {
        ReportAssert(kModule, __LINE__);
        CDevice::SetDefaults(flags);
        return;
    }
    uint8_t pairs[EAN13Type::kBcdBytes];
    EAN13Type(HasField(kGtinField) ? GetGTIN() : 0).GetBcdPairs(pairs);
    for (uint32_t i = 0; i < kE2GtinBytes && i < size; ++i)
        SetFieldByte(kE2Field, kE2GtinFirst + i, pairs[i], false);
    m_PacingByte |= kTimerRunningBit;
    SetFieldByte(kE2Field, kE2Options, 1, false);
    // The defaults go in layers, later ones winning: the image's own, the base class's, then the
    // short address and the router-mode values.
    SetE2Defaults();
    CDevice::SetDefaults(flags);
    // Written after both sets of defaults, so that the node id stands whatever they put at this
    // offset.
    if (size > kE2ShortAddress)
        SetFieldByte(kE2Field, kE2ShortAddress, static_cast<uint8_t>(GetID()), false);
    // Has to follow SetE2Defaults: the firmware defaults keep some bits of the enable byte and
    // therefore need it in place.
    if (IsRouterMode() && IsControlDevice())
        SetFirmwareDefaults();
    if (IsLive()) {
        // Last, so that the shadow starts as a copy of the finished image. It is sized first
        // because ResetE2Image does nothing with an empty shadow.
        m_ShadowImage.assign(size, 0);
        ResetE2Image(false);
    }
    const uint32_t sub = GetSubFamily();
    if (sub == 92 || sub == 95)
        SetNodeStatus(kStatus8, 0);
}

void CBaseDaliDE::SetFirmwareDefaults()
{
    const uint32_t sub = GetSubFamily();
    const uint32_t size = GetE2Size();
    // Offsets outside the image are ignored here, so one table of values serves devices with
    // shorter images too.
    auto put = [&](uint32_t n, uint8_t value) {
        if (n < size)
            SetFieldByte(kE2Field, n, value, false);
    };
    auto inputRecords = [&]() {
        // Sets one byte in each of eight records that lie six bytes apart: offsets 80, 86, 92 and
        // so on up to 122.
        for (uint32_t n = 0; n < 8; ++n)
            put(80 + 6 * n, 16);
    };
    switch (sub) {
    case 98:
    case 99:
        put(24, 2);
        put(48, 163);
        put(54, 163);
        break;
    case 131:
    case 132:
    case 133:
    case 135:
        put(33, 3);
        break;
    case kSubMiniInput:
        for (uint32_t input = 0; input < 4; ++input)
            SetInputType(input, 0, false);
        inputRecords();
        break;
    case kSubInputUnit136:
    case kSubInputUnit358:
        inputRecords();
        break;
    case kSubMiniInputLed:
        for (uint32_t input = 0; input < 4; ++input)
            SetInputType(input, 1, false);
        inputRecords();
        break;
    default:
        break;
    }
    const bool sensor = sub == 131 || sub == 132 || sub == 133 || sub == 135;
    if (sensor || HasIRKeyBase()) {
        // 0xC8 keeps bits 7, 6 and 3 of the enable byte and 0xC9 bit 0 as well. A byte of 0xFF
        // becomes 0xC8 on most of these devices and 0xC9 on sub-families 128, 131 and 133.
        const uint8_t mask = (sub == 128 || sub == 131 || sub == 133) ? 0xC9 : 0xC8;
        SetDeviceMode(static_cast<uint8_t>(GetDataByte(kE2Enable) & mask), false);
        put(kE2EventAddress, kEventAddressDefault);
    }
}

void CBaseDaliDE::CreateChildren()
{
    // Makes repeated calls harmless: a device that has children already, perhaps read from a
    // design, keeps them.
    if (GetChildCount() != 0)
        return;
    SetupKeys();
    if (HasIRKeyBase())
        CreateIRKeys();
}

void CBaseDaliDE::CreateIRKeys()
{
    struct IRKey {
        uint32_t index;
        uint32_t text;
        int32_t number;
    };
    static constexpr IRKey kSevenKeys[] = {{0, kTextIRNumber, 1}, {1, kTextIRNumber, 2}, {2, kTextIRNumber, 3},
                                           {3, kTextIRNumber, 4}, {4, kTextIRUp, -1},    {5, kTextIRDown, -1},
                                           {6, kTextIROff, -1}};
    // The 13-key layout leaves indexes 4..9 out.
    static constexpr IRKey kLargeRemote[] = {{0, kTextIRNumber, 1}, {1, kTextIRNumber, 2}, {2, kTextIRNumber, 3},
                                             {3, kTextIRNumber, 4}, {10, kTextIRUp, -1},   {11, kTextIRDown, -1},
                                             {12, kTextIROff, -1}};
    // Table indexes count from the base, so with a base of 8 the "off" key gets id 14 in the
    // seven-key layout and 20 in the large one. A number of -1 goes with the labels that have
    // none.
    for (const IRKey& key : m_bLargeRemote ? kLargeRemote : kSevenKeys)
        CreateKey(m_IRKeyBase + key.index, kKeyKindIR, key.text, key.number);
}

CXNode* CBaseDaliDE::Clone() const
{
    CXNode* copy = CDevice::Clone();
    if (copy == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    // The copy builds its own keys through its own CreateChildren, which does nothing when the
    // base class has already given it children.
    copy->CreateChildren();
    return copy;
}

bool CBaseDaliDE::ValidateCRCs(uint32_t context)
{
    const bool valid = CDevice::ValidateCRCs(context);
    // Keys made from data that failed its check are removed with it.
    if (!valid)
        DeleteChildren(0);
    return valid;
}

// ---- Keys ------------------------------------------------------------------------------------

uint32_t CBaseDaliDE::GetKeyDataWord(const CXNode* key, unsigned word)
{
    const NodeData* data = key != nullptr ? key->GetNodeData() : nullptr;
    // The whole word has to lie inside the field: word 2 needs at least 12 bytes and is read from
    // bytes 8 to 11, high byte first. A null key, or one without data, takes the same path and
    // reads as 0.
    if (data == nullptr || data->GetFieldLength(kKeyDataField) < (word + 1) * 4) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    return ReadBE32(data->GetFieldData(kKeyDataField) + word * 4);
}

bool CBaseDaliDE::SetKeyDataWord(CXNode* key, unsigned word, uint32_t value, bool send)
{
    NodeData* data = key != nullptr ? key->GetNodeData() : nullptr;
    if (data == nullptr || data->GetFieldLength(kKeyDataField) < (word + 1) * 4) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    return data->SetFieldU32(kKeyDataField, word, value, send) != 0;
}

IDaliKey* CBaseDaliDE::AsDaliKey(CXNode* key)
{
    return dynamic_cast<IDaliKey*>(key);
}

const IDaliKey* CBaseDaliDE::AsDaliKey(const CXNode* key)
{
    return dynamic_cast<const IDaliKey*>(key);
}

CXNode* CBaseDaliDE::GetKeyNode(uint32_t index) const
{
    // The low byte alone selects the key, so 0x102 finds the child with id 2.
    return GetChildNode(index & 0xFF);
}

namespace {
// The key-table reading of CBaseDaliDE::LabelKey under way on this thread.
struct KeyTableReading {
    // Carries the question (which device, which key index) into CreateKey and the answer (label
    // text and number) back out. It lives on LabelKey's stack.
    const CBaseDaliDE* device;
    uint32_t index;
    bool found;
    uint32_t text;
    int32_t number;
};
// One per thread, so that a reading on one thread does not stop another thread from creating keys.
thread_local KeyTableReading* t_pKeyTableReading = nullptr;
} // namespace

bool CBaseDaliDE::IsReadingKeyTable() const
{
    // The device is compared too: while one device's table is being read, other devices on the
    // same thread still create real keys.
    return t_pKeyTableReading != nullptr && t_pKeyTableReading->device == this;
}

// Finds a key's label by running the device's key setup once more in reading mode, where CreateKey
// makes nothing and only notes the label of the wanted index. The labels thus stay in one place,
// the setup code itself. The setup must not rely on the key that CreateKey returns, as it gets
// null here.
void CBaseDaliDE::LabelKey(CXNode* key)
{
    IDaliKey* k = AsDaliKey(key);
    // A key table that makes keys never asks for labels itself.
    if (k == nullptr || t_pKeyTableReading != nullptr)
        return;
    KeyTableReading reading{this, key->GetID(), false, 0, 0};
    // The destructor ends the reading on every way out, also by an exception; a pointer left
    // behind would make later CreateKey calls on this device return null.
    struct Reading {
        explicit Reading(KeyTableReading* r) { t_pKeyTableReading = r; }
        ~Reading() { t_pKeyTableReading = nullptr; }
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;
    } scope(&reading);
    // The same steps as CreateChildren, so every key the device makes is met.
    SetupKeys();
    if (HasIRKeyBase())
        CreateIRKeys();
    // An index that the setup does not produce leaves the key's present label alone.
    if (reading.found)
        k->SetLabel(reading.text, reading.number);
}

CXNode* CBaseDaliDE::CreateKey(uint32_t index, uint32_t kind, uint32_t labelText, int32_t labelNumber)
{
    if (IsReadingKeyTable()) {
        KeyTableReading& reading = *t_pKeyTableReading;
        // The first match wins, as it does when keys are really made and a second key with a used
        // index would come later.
        if (!reading.found && reading.index == index) {
            reading.found = true;
            reading.text = labelText;
            reading.number = labelNumber;
        }
        return nullptr;
    }
    CXNode* key = GetNodeFactory().CreateNodeBySubFamily(kKeySubFamily, index, IsLive());
    if (key == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    // The kind is kept in the low byte of its word; higher bits of the argument are dropped.
    SetKeyDataWord(key, kKeyKindWord, kind & 0xFF, false);
    if (IDaliKey* k = AsDaliKey(key))
        k->SetLabel(labelText, labelNumber);
    // The key takes over the device's construction state before it is attached, so that it does
    // not enter the tree in a state of its own.
    key->SetFlag(Discovered, HasFlag(Discovered));
    key->SetFlag(UnderConstruction, HasFlag(UnderConstruction));
    key->SetCached(true);
    if (GetNodeStatus() & kStatusBit30)
        key->SetMissing(true, false);
    // Until the device has accepted the key it belongs to this method, so a refused key is deleted
    // here.
    if (!AddSubNode(key, 7)) {
        ReportAssert(kModule, __LINE__);
        delete key;
        return nullptr;
    }
    return key;
}

void CBaseDaliDE::SetKeyCount(uint16_t count)
{
    // A device read back from a design has its keys and their bits already;
    // only the count it keeps beside them is missing.
    m_KeyCount = count;
    if (IsReadingKeyTable())
        return;
    std::vector<CXNode*> children;
    GetChildren(children);
    for (size_t i = 0; i < children.size() && i < count; ++i) {
        CXNode* child = children[i];
        if (child->GetSubFamily() != kKeySubFamily) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        // Keys beyond the word's bits get none.
        const uint64_t bit = child->GetID() < 24 ? (uint64_t{256} << child->GetID()) : 0;
        // The bits start at bit 8: key 0 gets 0x100, key 3 gets 0x800 and key 23 the top bit,
        // 0x80000000. From key 24 on the word is 0.
        SetKeyDataWord(child, kKeyBitWord, static_cast<uint32_t>(bit), false);
    }
}

void CBaseDaliDE::CreateInputKeys()
{
    const uint32_t sub = GetSubFamily();
    for (uint32_t input = 0; input < 8; ++input) {
        // Types 0 to 3 get a key, and the node id is the input number. A skipped input leaves a
        // gap in the ids; the later ones do not move up.
        if (GetInputType(input) > 3)
            continue;
        // On sub-family 137 the first four inputs get kind 9 and the other four kind 6; elsewhere
        // kind 6 goes to all.
        const uint32_t kind = (sub == kSubInputUnit358 && input < 4) ? 9 : 6;
        const uint32_t text = sub == kSubMiniInputLed ? kTextMiniInput : kTextInput;
        // Labels count from 1, except that the fourth input of the LED unit is labelled 0: its
        // inputs 0 to 3 read 1, 2, 3, 0.
        const int32_t number = (sub == kSubMiniInputLed && input == 3) ? 0 : static_cast<int32_t>(input) + 1;
        CreateKey(input, kind, text, number);
    }
    if (sub == kSubMiniInputLed)
        SetKeyCount(4);
}

bool CBaseDaliDE::SetKeyRecordByte(uint32_t key, uint8_t value, bool send)
{
    if (key >= m_KeyRecordCount) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // Reaches the same place in each key's record by stepping a whole record per key from the
    // common start. The result is that of SetDataByte, so false can also mean that the value was
    // there already.
    return SetDataByte(GetKeyRecordOffset() + kKeyRecordSize * key, value, send);
}

void CBaseDaliDE::GetGroups(std::vector<uint32_t>& list) const
{
    LogWithNodeText("CBaseDaliDE::GetGroups ", DF_GROUPS);
    // A load is a member of groups itself, while a control device has the groups its keys act on;
    // a device that is neither adds nothing.
    if (IsLoadDevice()) {
        CDevice::GetGroups(list);
        return;
    }
    if (!IsControlDevice())
        return;
    for (CXNode* key : ChildNodes()) {
        if (const IDaliKey* k = AsDaliKey(key))
            k->AddInputGroups(list);
    }
}

bool CBaseDaliDE::CollectKeyGroups(uint32_t& group) const
{
    if (!IsControlDevice()) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    uint32_t first = 0;
    // Takes the first group found, even when the keys name several. The caller's variable changes
    // only on success.
    if (GetDdpWord(first) == 0)
        return false;
    group = first;
    return true;
}

uint32_t CBaseDaliDE::GetDdpWord(uint32_t& group) const
{
    std::vector<uint32_t> groups;
    for (CXNode* key : ChildNodes()) {
        // Keys without data, or with the lowest status bit set, do not count.
        if (key->GetNodeData() == nullptr || (key->GetNodeStatus() & 1) != 0)
            continue;
        if (const IDaliKey* k = AsDaliKey(key))
            k->AddInputGroups(groups);
    }
    // No group at all returns 0 and leaves the argument alone; one entry gives kSameGroups and
    // more than one kMixedGroups, with the first entry handed back in both cases.
    if (groups.empty())
        return 0;
    group = groups.front();
    return groups.size() == 1 ? kSameGroups : kMixedGroups;
}

bool CBaseDaliDE::IsUngrouped() const
{
    if (IsControlDevice()) {
        // Starts from a value that is not 0, so that 0 can only come from the keys. A control
        // device is ungrouped when its keys' list holds the single entry 0; with no keys to ask
        // the answer is false.
        uint32_t group = 0xFFFFFFFF;
        return GetDdpWord(group) == kSameGroups && group == 0;
    }
    if (IsLoadDevice()) {
        // For a load an empty membership list means ungrouped, but a missing list does not.
        const Cu32xMemb* groups = GetGroupMembershipConst();
        return groups != nullptr && groups->GetCount() == 0;
    }
    return true;
}

bool CBaseDaliDE::HasDefaultConfiguration() const
{
    if (!IsControlDevice())
        return false;
    // The node core asks it of a new design node; the answer comes with the bytes brought to their defaults.
    auto* self = const_cast<CBaseDaliDE*>(this);
    // True means that a byte was changed by this very call: asked again at once, the method finds
    // 21 in place and answers false.
    bool changed = false;
    for (CXNode* key : ChildNodes()) {
        // The four modes select the keys whose record gets the value 21. A key without a record of
        // its own is skipped, as SetKeyRecordByte would report it.
        const uint32_t mode = GetKeyDataWord(key, kKeyModeWord);
        if ((mode == 4 || mode == 5 || mode == 6 || mode == 10) && key->GetID() < m_KeyRecordCount)
            changed |= self->SetKeyRecordByte(key->GetID(), 21, true);
    }
    return changed;
}

namespace {
// A key event seen on the line goes to the key engine itself: a keypad key's
// own KeyUp hands releases to this device's model, which would send the
// frames that brought the event here once more.
void KeyEngineUp(CXNode* key, uint32_t event)
{
    // The qualified call names the CKeyBase version outright and so gets past an override in the
    // key's class. Keys that are not built on CKeyBase go through the interface instead.
    if (auto* engine = dynamic_cast<CKeyBase*>(key))
        engine->CKeyBase::KeyUp(event, 0, 0);
    else if (IDaliKey* k = CBaseDaliDE::AsDaliKey(key))
        k->KeyUp(event, 0, 0);
}
} // namespace

void CBaseDaliDE::Simulate(uint32_t /*kind*/, uint32_t /*value*/)
{
    // Handles one key per call and moves on, so repeated calls walk through all key ids. With a
    // limit of 7 the ids run from 0 to 7 and then start again; ids without a key are passed over.
    if (m_SimulationKey > GetChildAddressLimit())
        m_SimulationKey = 0;
    if (CXNode* key = GetChildNode(m_SimulationKey)) {
        if (GetKeyDataWord(key, kKeyModeWord) == 0)
            KeyEngineUp(key, 0);
    }
    ++m_SimulationKey;
}

// ---- Frames seen on the line ------------------------------------------------------------------

void CBaseDaliDE::OnDaliFrame(const uint8_t* frame, uint32_t kind, uint32_t argument)
{
    if (frame == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const uint8_t flags = frame[0];
    const uint8_t address = frame[1];
    const uint8_t data = frame[2];
    // Bit 3 of the flags byte, the one SendModelFrame sets for an extension frame, tells the
    // device's key events from ordinary traffic.
    m_FrameFlag = (flags >> 3) & 1;
    m_LastAddress = address;
    m_LastData = data;
    if (kind == 1) {
        // The line echoed the device's own frame.
        if (m_ResendFlags & 0x2)
            m_ResendFlags = 0;
        // The echo confirms that the last frame got through, so the event waiting for it is
        // dropped. The press bit is masked out because a press and a release of one input share a
        // tag. Without this the event would stay pending.
        m_LastConfirmedTag = m_SendTag;
        if (m_SendTag == (m_PendingInputEvent & ~kPressBit))
            m_PendingInputEvent = kNoInputEvent;
        m_RequestByte &= m_SendTwiceMask;
    } else {
        // Somebody else's frame confirms nothing; the tag is set to a fixed value so that an older
        // confirmation is not taken for a new one.
        m_LastConfirmedTag = 0x80;
    }
    // The upper seven bits are the short address and bit 0 tells a command from a direct level:
    // 0x0B is a command for device 5 and 0x0A a level for it. Group and broadcast addresses match
    // no id below 64.
    if (uint32_t{address} >> 1 == GetID()) {
        if (address & 1) {
            // The frame's effect is worked out before DaliRx runs, and the early return keeps
            // DaliRx from running twice.
            SACommand(data, m_FrameFlag);
            DaliRx(argument);
            return;
        }
        if (m_FrameFlag && flags != kFlagsIndicator)
            SASlider(data);
    }
    DaliRx(argument);
}

void CBaseDaliDE::SACommand(uint8_t command, uint8_t frameFlag)
{
    DIAG_LOG(DF_DEVICES, DL_DETAIL, 0, "CBaseDaliDE::SACommand(Command=%02X)", static_cast<unsigned>(command));
    // Only commands 64 to 127 carrying the frame flag are key events; anything else on the line is
    // left to DaliRx.
    if (command < 64 || command > 127 || frameFlag == 0)
        return;
    // The event keeps six bits and the key the lower five, so 0x43 is event 3 of key 3, and 0x63
    // is event 35 of the same key 3.
    const uint32_t event = command - 64u;
    const uint32_t key = command & 0x1Fu;
    if (m_KeyRecordOffset == 0) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (GetInputType(event) == 3) {
        // A slider sends its number first and its level in a later direct-level frame. The number
        // is kept here, and SASlider applies the level to it.
        m_LastSASlider = static_cast<uint8_t>(event);
        return;
    }
    if (IsRouterMode()) {
        CXNode* keyNode = GetKeyNode(key);
        if (keyNode == nullptr)
            ReportAssert(kModule, __LINE__);
        else
            KeyEngineUp(keyNode, event);
        // Makes the next GetDeviceTypeText call queue an indicator update even when the combined
        // word stays the same.
        if (event < m_KeyCount)
            m_KeyChanged = 1;
    }
    // Bit 0x20 separates the two events of a key: 0x43 writes 255 and 0x63 writes 0 to the key's
    // live byte. On the input units SetFieldByte then passes this level on to the key's group.
    if (!IsDisabledNode() && GetInputType(event) == 0)
        SetFieldByte(kLiveValueField, 11 + key, (command & 0x20) ? 0 : 255, false);
}

void CBaseDaliDE::SASlider(uint8_t level)
{
    DIAG_LOG(DF_DEVICES, DL_DETAIL, 0, "CBaseDaliDE::SASlider(Level=%02X) - m_LastSASlider=%d",
             static_cast<unsigned>(level), static_cast<int>(m_LastSASlider));
    // Until a slider has announced itself there is no key that the level could belong to.
    if (m_LastSASlider == kNoSlider)
        return;
    CXNode* key = GetKeyNode(m_LastSASlider);
    if (key == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Levels below 254 are scaled by 200, so 100 becomes 20000 and 253 becomes 50600; 254 and 255
    // both mean full.
    const auto value = static_cast<uint16_t>(level < kSliderFull ? level * kSliderStep : kLevelFull);
    IDaliKey* k = AsDaliKey(key);
    const uint32_t sub = GetSubFamily();
    if (sub == kSubCorvantis || sub == kSubCorvantisDdp) {
        // The low byte of the key's first word is its action. 117 and 118 are carried out as 37
        // and the upper 24 bits are kept, so 0x275 is sent as 0x225.
        uint32_t action = GetKeyDataWord(key, 0) & 0xFF;
        if (action == 117 || action == 118)
            action = 37;
        DIAG_LOG(DF_DEVICES, DL_DETAIL, 0, "CBaseDaliDE::SASlider() Action=%d", static_cast<int>(action));
        if (k != nullptr)
            k->SendKeyHelper((GetKeyDataWord(key, 0) & ~0xFFu) | action, 0, value);
        return;
    }
    // The key is told which mode the level is meant for, and this depends on the unit: 13 on
    // sub-family 137, 8 on the others.
    const uint32_t expected = sub == kSubInputUnit358 ? 13 : 8;
    DIAG_LOG(DF_DEVICES, DL_DETAIL, 0, "CBaseDaliDE::SASlider() ExpectedMode=%d SysXLevel=%d",
             static_cast<int>(expected), static_cast<int>(value));
    if (k != nullptr)
        k->SendSpecialValue(expected, value);
}

// ---- Key events and the indicator -------------------------------------------------------------

void CBaseDaliDE::StorePollReply(uint32_t /*query*/, uint32_t /*answer*/)
{
    DIAG_LOG(DF_DEVICES, DL_ERROR, 0, "CBaseDaliDE::StorePollReply is a NULL virtual, and stores nothing");
    ReportAssert(kModule, __LINE__);
}

bool CBaseDaliDE::ExecuteKeyAction(uint32_t /*input*/)
{
    // The base has no actions of its own; false keeps StopKeyTimer and ExecuteKeyActionEx from
    // queuing a poll for an event that nobody prepared.
    ReportAssert(kModule, __LINE__);
    return false;
}

void CBaseDaliDE::SetInputState(uint32_t /*input*/, uint32_t /*inactive*/)
{
    ReportAssert(kModule, __LINE__);
}

void CBaseDaliDE::StopKeyTimer(uint32_t input, bool stop)
{
    if (stop) {
        // A one-shot timer that has already run cannot be killed, and that is no fault.
        if (m_ModelTimerId != 0)
            platform::GetTimerService().Cancel(m_ModelTimerId);
        // The id is forgotten along with the timer, so that neither a second stop nor the
        // destructor cancels it again.
        m_ModelTimerId = 0;
        m_TimerContext = 0;
        m_RepeatMode = 0;
        // The model paces with the device's poll timer: a release after a hold
        // kills it too and lets the held key go, or the paced frames would run on.
        CDevice::StopKeyTimer(kModelPollTimerKind);
        return;
    }
    // Despite the method's name, stop = false runs the input's action. The event is then kept as
    // pending until OnDaliFrame sees the echo of its frame.
    if (ExecuteKeyAction(input)) {
        m_PendingInputEvent = static_cast<uint8_t>(input);
        QueuePoll(false);
    }
}

void CBaseDaliDE::ExecuteKeyActionEx(uint32_t input)
{
    // The same path for a press: the press bit marks the event both for the action and in the
    // pending byte, and OnDaliFrame masks it out when it compares tags.
    if (ExecuteKeyAction(input | kPressBit)) {
        m_PendingInputEvent = static_cast<uint8_t>(input | kPressBit);
        QueuePoll(false);
    }
}

void CBaseDaliDE::RequestStatusPoll()
{
    m_PacingByte &= static_cast<uint8_t>(~kTimerRunningBit);
    // The request is queued once; while it is waiting, further calls only clear the timer bit.
    if ((m_PendingWork & kWorkPollMe) == 0)
        AddPendingWork(kWorkPollMe);
}

void CBaseDaliDE::SendModelFrame(uint8_t address, uint8_t data, bool twice, bool extension)
{
    IDaliSubnet* subnet = GetDaliSubnet();
    if (subnet == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Builds the flags byte bit by bit: 0x08 marks an extension frame and 0x80 one to be sent
    // twice. Both can be set together.
    uint8_t kind = kFlagsPlain;
    if (extension)
        kind |= 0x08;
    if (twice)
        kind |= 0x80;
    subnet->SendDaliFrame(kind, address, data);
}

void CBaseDaliDE::ProgramShortAddress(uint8_t value)
{
    // The value arrives in the form used on the line, with the address shifted up by one: 0x0B
    // stores 5. With the top bit set it is no address, so 0xFF is stored unchanged.
    const uint8_t stored = (value & 0x80) ? value : static_cast<uint8_t>(value >> 1);
    // The image alone changes here; the node id stays until SetID is called.
    if (GetE2Size() > kE2ShortAddress)
        SetFieldByte(kE2Field, kE2ShortAddress, stored, false);
}

void CBaseDaliDE::InitModelNodeData(uint32_t imageLength)
{
    // A length of 128 selects its own layout, and any other length gets the common one.
    InitDaliNodeData(imageLength == 128 ? kControlDevice128Layout : kControlDeviceLayout);
}

uint32_t CBaseDaliDE::GetDeviceTypeText()
{
    if (!IsControlDevice())
        return 0;
    // Outside router mode the indicator state is read back from the live field: bytes 0x34, 0x12
    // give 0x1234, shifted up by eight bits to 0x123400. Nothing is queued on this path.
    if (!IsRouterMode()) {
        const NodeData* data = GetNodeData();
        if (data == nullptr || data->GetFieldLength(kLiveValueField) < 2)
            return 0;
        const uint8_t* live = data->GetFieldData(kLiveValueField);
        m_IndicatorWord = (live[0] | (uint32_t{live[1]} << 8)) << 8;
        return m_IndicatorWord;
    }
    // In router mode the word is made afresh from the keys, whose bits are combined, so a single
    // lit key is enough to set its bit.
    uint32_t word = 0;
    for (CXNode* key : ChildNodes()) {
        bool changed = false;
        if (IDaliKey* k = AsDaliKey(key))
            word |= k->UpdateIndicator(changed);
    }
    m_IndicatorWord = word;
    // Work is queued when the word differs from the last one sent or a key event asked for it. The
    // flag is cleared even if the work is waiting already, since that one update covers both.
    if (word != m_LastIndicatorSent || m_KeyChanged != 0) {
        m_KeyChanged = 0;
        if ((m_PendingWork & kWorkIndicator) == 0)
            AddPendingWork(kWorkIndicator);
    }
    return word;
}

void CBaseDaliDE::IdentifyLEDs(bool on)
{
    // On and off are separate work bits; the call just queues the request and does not send a
    // frame itself.
    if (IsControlDevice())
        AddPendingWork(on ? kWorkIdentifyOn : kWorkIdentifyOff);
}

// ---- Text-protocol queries --------------------------------------------------------------------

bool CBaseDaliDE::ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength)
{
    if (reply == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    switch (query.GetCommand()) {
    case kQueryDeviceType: {
        // An address that goes on below this device's level is meant for one of its keys, so the
        // query is passed down the tree instead of being answered here.
        if (query.GetAddressPart(static_cast<uint32_t>(GetLevel()) + 1) >= 0)
            return CXParent::ServiceBrenikNetQuery(query, reply, replyLength);
        const uint32_t size = BrenikNetMsg::GetReplySize(query);
        const uint32_t word = GetBrenikNetDeviceType();
        // On entry replyLength is the room in the buffer and on success the reply's size. A buffer
        // under four bytes is refused before anything is written.
        if (replyLength < sizeof(word)) {
            ReportAssert(kModule, __LINE__);
            return false;
        }
        // Copied byte by byte, since the reply buffer need not be aligned for a 32-bit word.
        std::memcpy(reply, &word, sizeof(word));
        replyLength = size;
        return true;
    }
    case kQueryNumberOfLoads:
        // Answered with false here, so the query does not reach the base class and the reply stays
        // untouched.
        return false;
    default:
        return CDevice::ServiceBrenikNetQuery(query, reply, replyLength);
    }
}
