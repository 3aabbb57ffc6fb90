// COperationRead: the memory reads of control devices and the query list of
// loads, with where each answer is kept.
#include "subnets/OperationRead.h"

#include <algorithm>
#include <cstring>

#include "devices/BaseDaliDE.h"
#include "devices/CorvantisDE.h"
#include "devices/DaliColourDE.h"
#include "devices/DaliEmergencyDE.h"
#include "devices/DaliSubnetInterface.h"
#include "devices/DimmerLoadDE.h"
#include "devices/LoadIntDE.h"
#include "devices/TarqLoadDE.h"
#include "foundation/ColourMaths.h"
#include "foundation/ColourValue.h"
#include "foundation/Diagnostics.h"
#include "model/ApplicationState.h"
#include "model/NodeData.h"

namespace {

constexpr const char* kModule = "OperationReadDaliDeviceData";

// An item word: command in bits 0-7, device type in bits 8-15, a DTR value in bits 16-23.
constexpr uint32_t Ext(uint32_t type, uint32_t command, uint32_t dtr = 0)
{
    // Ext(1, 242, 4) becomes 0x0401F2. A plain command has type 0 and stays below 256, which is
    // how StoreItem tells standard commands from extended ones.
    return (dtr << 16) | (type << 8) | command;
}
constexpr uint32_t TypeOf(uint32_t item) { return (item >> 8) & 0xFF; }
constexpr uint32_t CommandOf(uint32_t item) { return item & 0xFF; }
constexpr uint32_t DtrOf(uint32_t item) { return (item >> 16) & 0xFF; }

// The item table; ranges are taken by position.
constexpr uint32_t kReadItem[] = {
    194, 195, 196,                                                  // 0-2 random address H, M, L
    192, 193,                                                       // 3-4 groups
    165, 154, 162, 161,                                             // 5-8
    51, 229, 40, 32, 33, 37, 38, 41,                                // 9-16 the maker's load items
    Ext(1, 251),                                                    // 17 features
    Ext(1, 242, 4), Ext(1, 242, 5), Ext(1, 242, 7),                 // 18-20 test timing
    Ext(1, 244), Ext(1, 245),                                       // 21-22
    Ext(1, 249),                                                    // 23 rated duration
    Ext(1, 246), Ext(1, 247), Ext(1, 248),                          // 24-26 emergency levels
    Ext(1, 253), Ext(1, 243), Ext(1, 252), Ext(1, 250), Ext(1, 241), // 27-31 status
    Ext(1, 225), Ext(1, 226),                                       // 32-33 no reply
    Ext(8, 249), Ext(8, 247),                                       // 34-35
    Ext(8, 250, 82),                                                // 36
    Ext(8, 250, 64), Ext(8, 250, 65), Ext(8, 250, 67), Ext(8, 250, 68), // 37-44 primaries
    Ext(8, 250, 70), Ext(8, 250, 71), Ext(8, 250, 73), Ext(8, 250, 74),
    Ext(8, 250, 128), Ext(8, 250, 129), Ext(8, 250, 130), Ext(8, 250, 131), // 45-48 colour temperatures
};
constexpr uint32_t kReadItemCount = sizeof(kReadItem) / sizeof(kReadItem[0]);
// AddItems takes every entry between two positions, so an entry inserted inside a range joins each
// list that uses that range. The fixed size makes a change to the table stop the build until the
// ranges have been looked at.
static_assert(kReadItemCount == 49, "the item table");

// The position is the scene index used by HandleScene and SetSceneColourType: 0-15 are the scenes,
// 16 is the system failure level (164) and 17 the power-on level (163). The last two must not
// change places.
constexpr uint32_t kReadScenes[] = {176, 177, 178, 179, 180, 181, 182, 183, 184,
                                    185, 186, 187, 188, 189, 190, 191, 164, 163};
constexpr uint32_t kSceneCount = 18;
constexpr uint32_t kDimmerList[] = {Ext(4, 239), Ext(4, 241), Ext(4, 242), Ext(4, 243), Ext(4, 244),
                                    Ext(4, 245), Ext(4, 246), Ext(4, 247), Ext(4, 248)};

// Standard commands.
constexpr uint32_t kQueryStatus = 144;
constexpr uint32_t kQueryControlGear = 145;
constexpr uint32_t kQueryActualLevel = 160;
constexpr uint32_t kQueryMaxLevel = 161;
constexpr uint32_t kQueryPhysicalMinimum = 154;
constexpr uint32_t kQueryPowerOnLevel = 163;
constexpr uint32_t kQuerySystemFailureLevel = 164;
constexpr uint32_t kQueryFadeTimeRate = 165;
constexpr uint32_t kQueryScene0 = 176;
constexpr uint32_t kQueryScene15 = 191;
constexpr uint32_t kQueryGroupsLow = 192;
constexpr uint32_t kQueryGroupsHigh = 193;
constexpr uint32_t kQueryRandomH = 194;
constexpr uint32_t kQueryRandomL = 196;
constexpr uint32_t kMakerLoadQuery = 229;
constexpr uint32_t kColourValue = Ext(8, 250);
constexpr uint32_t kColourTypeOfScene = Ext(8, 250, 240);
constexpr uint32_t kEmergencyAdjust225 = Ext(1, 225);
constexpr uint32_t kEmergencyAdjust226 = Ext(1, 226);

// The maker's commands to its control devices.
constexpr uint8_t kQueryChecksum = 156;
constexpr uint8_t kCommandReadE2 = 154;
constexpr uint8_t kCommandReadRam = 155;

// Memory banks: bank (high byte) and offset.
constexpr uint32_t kBank0Serial = 0x000B;
constexpr uint32_t kBank0SerialLsb = 0x000F;
constexpr uint32_t kBank1Gtin = 0x0103;
constexpr uint32_t kBank1Serial = 0x0109;
constexpr uint32_t kBank1SerialLsb = 0x010D;

// E2 image offsets of a load.
constexpr uint32_t kE2Scenes = 16;
constexpr uint32_t kE2MaxLevel = 42;
constexpr uint32_t kE2MinLevel = 43;
constexpr uint32_t kE2SystemFail = 44;
constexpr uint32_t kE2PowerOn = 45;
constexpr uint32_t kE2DaliVersion = 12;
constexpr uint32_t kE2FittingGtin = 96;
constexpr uint32_t kE2FittingSerial = 102;
constexpr uint32_t kE2FittingSerialLsb = 106;

// The scene panel's colour temperature in its panel data.
constexpr uint32_t kPanelMirekAddress = 936;

constexpr uint32_t kStatusPollMismatch = 0x0C;
constexpr uint32_t kStatusMissingOrRefreshing = 0x14;
constexpr uint32_t kRefreshChildrenFlag = 0x800;
constexpr unsigned kStatusField = 10;
constexpr unsigned kEmergencyFeaturesByte = 13;
constexpr uint8_t kFeatureAdjustableLevel = 0x10;
constexpr uint32_t kBrowseToTransport = 4;

// The state's number is the index here, so the names have to stay in the order of the state
// values.
constexpr const char* kStateNames[] = {"None",
                                       "OPReadCSUM",
                                       "OPReadOneByte",
                                       "OPReadE2",
                                       "OPRead_Ram",
                                       "OPReadLoad",
                                       "OPReadScenes",
                                       "OPReadXY",
                                       "OPReadCT",
                                       "OPReadRGBWAF",
                                       "OPReadControlSerialNum",
                                       "OPReadEmergency",
                                       "OPReadNewSerial",
                                       "OPReadED2Serial_MSB",
                                       "OPReadED2Serial_LSB",
                                       "OPReadFittingGTIN",
                                       "OPReadFittingSerial",
                                       "OPReadED2FittingSerialMSB",
                                       "OPReadED2FittingSerialLSB",
                                       "OPReadLumivex",
                                       "OPRead_Tarq",
                                       "OPReadCheckForMissing",
                                       "OPReadPanelData"};

const char* StateName(uint32_t state)
{
    return state < sizeof(kStateNames) / sizeof(kStateNames[0]) ? kStateNames[state] : "?";
}

} // namespace

// The read kind picks the first state, and each handler then picks the next one. Devices of
// version 4 or later are asked for their checksum first in the discovery and E2 kinds, because a
// match lets most of the read be left out. The full and requested kinds skip that question and
// read everything.
COperationRead::COperationRead(CBaseDaliDE* device, IDaliSubnet* subnet, uint32_t address, uint32_t count,
                               uint32_t readKind)
    : COperation(device, subnet),
      m_Address(static_cast<uint16_t>(address)),
      m_Remaining(static_cast<uint16_t>(count)),
      m_ReadKind(readKind)
{
    // This is the result of a read that meets no trouble; FinishRead raises it to kResultDone for
    // some kinds, and a mismatch replaces it.
    m_Result = CBaseDaliDE::kResultDoneCopy;
    if (device == nullptr) {
        ReportAssert(kModule, __LINE__);
        m_State = OPReadNone;
        return;
    }
    m_E2Size = static_cast<uint16_t>(device->GetE2Size());
    m_bIsLoad = device->IsLoadDevice() ? 1 : 0;
    // Load() depends on m_bIsLoad, so the flag has to be set before the list is built.
    if (m_bIsLoad)
        BuildItemList();
    if (IsFinished())
        return;

    const uint32_t fullStart = m_bIsLoad ? OPReadLoad : OPReadE2;
    // No checksum is asked of an unreachable device: the read goes straight to the items or the
    // memory, and the refreshing status is not set on this path.
    if ((readKind == kReadAfterDiscovery || readKind == kReadE2 || readKind == kReadE2Byte) && !device->IsReachable()) {
        ReportAssert(kModule, __LINE__);
        SetState(fullStart);
        return;
    }
    switch (readKind) {
    case kReadAfterDiscovery:
        device->SetNodeStatus(CBaseDaliDE::kStatusRefreshing, 2);
        SetState(device->IsVersion4OrLater() ? OPReadCSUM : fullStart);
        break;
    case kReadFull:
    case kReadRequested:
        device->SetNodeStatus(CBaseDaliDE::kStatusRefreshing, 2);
        SetState(fullStart);
        break;
    case kReadE2:
        SetState(device->IsVersion4OrLater() ? OPReadCSUM : fullStart);
        break;
    case kReadE2Byte:
        SetState(device->IsVersion4OrLater() ? OPReadCSUM : OPReadOneByte);
        break;
    case kReadRam:
        // The top bit is not part of the RAM address: 0x8005 reads address 5.
        m_Address &= 0x7FFF;
        SetState(OPRead_Ram);
        break;
    case kReadPoll:
        if (!m_bIsLoad) {
            // Only loads are polled with the query list.
            ReportAssert(kModule, __LINE__);
            m_State = OPReadNone;
            break;
        }
        // BuildPollList shortens the list BuildItemList has already made and sets the state
        // itself.
        BuildPollList();
        break;
    default:
        ReportAssert(kModule, __LINE__);
        m_State = OPReadNone;
        break;
    }
}

COperationRead::~COperationRead()
{
    // An owner that lets go first (Detach) has had the end of the read already.
    if (m_pDevice != nullptr)
        FinishRead();
}

// Gives null for a control device and also for a load of another class, so callers test the result
// before use.
CLoadIntDE* COperationRead::Load() const
{
    return m_bIsLoad ? dynamic_cast<CLoadIntDE*>(m_pDevice) : nullptr;
}

// ---- The item list ------------------------------------------------------------------------------

uint32_t COperationRead::FindCommand(uint32_t value)
{
    for (uint32_t n = 0; n < kReadItemCount; ++n) {
        // The whole word is compared, DTR value included: the colour items Ext(8, 250, 64) and
        // Ext(8, 250, 65) differ in nothing else.
        if (kReadItem[n] == value)
            return n;
    }
    DIAG_LOG(DF_SUBNETS, DL_ERROR, 0, "COperationRead::FindCommand(%u) : Command Not Found\n",
             static_cast<unsigned>(value));
    return kNotFound;
}

bool COperationRead::AddItem(uint32_t value)
{
    if (m_ItemCount >= kMaxItems) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // An item word uses 24 bits at most, so the signed storage never changes its value.
    m_Items[m_ItemCount++] = static_cast<int32_t>(value);
    return true;
}

// Queues the table entries from first to last by position, not by number. AddItems(194, 161) takes
// positions 0 to 8, which are 194, 195, 196, 192, 193, 165, 154, 162 and 161, although 161 is the
// smaller number. Both ends must be in the table and in table order.
bool COperationRead::AddItems(uint32_t first, uint32_t last)
{
    const uint32_t from = FindCommand(first);
    const uint32_t to = FindCommand(last);
    if (from == kNotFound || to == kNotFound || from > to) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    for (uint32_t n = from; n <= to; ++n) {
        // When the list is full, the items queued so far stay in it.
        if (!AddItem(kReadItem[n]))
            return false;
    }
    return true;
}

void COperationRead::AddSceneList()
{
    for (const uint32_t scene : kReadScenes)
        AddItem(scene);
}

void COperationRead::AddColourItems()
{
    if (m_pDevice == nullptr)
        return;
    // Positions 36 to 44: the item with DTR 82 and the eight primary items behind it.
    if (m_pDevice->SupportsColourXY() || m_pDevice->GetColourType() != 0 || m_pDevice->GetColourPrimaryBits() != 0)
        AddItems(Ext(8, 250, 82), Ext(8, 250, 74));
    if (m_pDevice->SupportsColourTemperature())
        AddItems(Ext(8, 250, 128), Ext(8, 250, 131));
}

void COperationRead::AddDimmerItems()
{
    const auto* dimmer = dynamic_cast<const CDimmerLoadDE*>(m_pDevice);
    if (dimmer == nullptr)
        return;
    for (const uint32_t item : kDimmerList) {
        // Dimmer types differ in the values they can report, so each query is put to the device
        // object first and left out when it cannot be answered.
        if (dimmer->CanQueryDimmerValue(item))
            AddItem(item);
    }
}

void COperationRead::AddEmergencyItems()
{
    if (m_pDevice == nullptr)
        return;
    const uint32_t state = m_pDevice->GetEmergencyState();
    // Outside states 1 to 4 nothing is added, neither the levels nor the scenes.
    if (state < 1 || state > 4)
        return;
    // These are items that BuildItemList leaves out for a load without level parameters, and a
    // colour load keeps its scenes for later, so the test asks the device itself.
    if (m_pDevice->HasLevelParameters()) {
        AddItems(kQueryPhysicalMinimum, kQueryMaxLevel);
        AddSceneList();
    }
    // The length is tested first because the features byte is the fourteenth of its field; a
    // shorter field counts as having no adjustable level. The range queued is 246, 247 and 248.
    if (m_pDevice->GetFieldLength(kStatusField) > kEmergencyFeaturesByte &&
        (m_pDevice->GetNodeData()->GetFieldData(kStatusField)[kEmergencyFeaturesByte] & kFeatureAdjustableLevel) != 0)
        AddItems(Ext(1, 246), Ext(1, 248));
}

void COperationRead::BuildItemList()
{
    CLoadIntDE* load = Load();
    if (load == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const bool levels = load->HasLevelParameters();
    if (levels) {
        // For a load with levels these two must come first: BuildPollList keeps the first two
        // items in each poll, and AfterRam cuts the list down to its first two.
        AddItem(kQueryStatus);
        AddItem(kQueryActualLevel);
    }
    switch (load->GetSubFamily()) {
    case 80:
        // Numbers below kFirstQueryItem are E2 addresses, not DALI commands. SendItem reads them
        // as memory and StoreItem files them under the same number.
        for (const uint32_t address : {88u, 89u, 90u, 92u, 93u, 94u})
            AddItem(address);
        break;
    case 82:
        AddItem(kMakerLoadQuery);
        AddItem(40);
        break;
    case 86:
        // This asks for the features of the dimmer. When its reply arrives, StoreItem adds the
        // further dimmer queries, so the list grows while it is being worked through.
        if (load->GetDataByte(kE2DaliVersion) != 0 && load->IsNotDT6Device())
            AddItem(Ext(4, 240));
        break;
    case 88:
        AddItem(51);
        break;
    case 91:
        // The flag changes how scene items are counted and sent: each brings a second query for
        // its colour type. It therefore has to be set before any ReplyCount or SendItem call.
        m_bColour = 1;
        AddItem(Ext(8, 249));
        AddItem(Ext(8, 247));
        break;
    case 148:
    case 149:
    case 150:
        AddItem(38);
        break;
    case 151:
        AddItem(32);
        AddItem(33);
        AddItem(37);
        break;
    case 153:
        AddItem(41);
        break;
    default:
        break;
    }
    if (levels) {
        AddItems(kQueryRandomH, kQueryMaxLevel);
        // A full read of a colour load leaves the scenes out here, because a scene's colour may
        // need a transaction of its own. HandleFittingSerial starts them later through
        // OPReadScenes. A poll takes them into the list, where only level and colour type are
        // looked at.
        if (!m_bColour || m_ReadKind == kReadPoll)
            AddSceneList();
    } else {
        AddItem(kQueryStatus);
        // The features reply makes StoreItem add the emergency level items that the unit supports.
        AddItem(Ext(1, 251));
        // Positions 18 to 23: three test timings, then 244, 245 and the rated duration.
        if (load->GetEmergencyState() < 5)
            AddItems(Ext(1, 242, 4), Ext(1, 249));
        // Positions 0 to 4 only, the random address and the groups; the level items behind them
        // are left out.
        AddItems(kQueryRandomH, kQueryGroupsHigh);
    }
}

void COperationRead::BuildPollList()
{
    // In a poll the follow-up items are added up front, since StoreItem does not add any while
    // polling. This gives the rotation below the whole set to choose from.
    AddEmergencyItems();
    if (m_pDevice->GetSubFamily() == 86)
        AddDimmerItems();
    if (m_bColour)
        AddColourItems();

    // The level items lead; one rotating item of the rest follows them.
    const uint32_t levelCount = m_pDevice->HasLevelParameters() ? 2 : 1;
    const uint32_t behind = m_ItemCount > levelCount ? m_ItemCount - levelCount : 0;
    // One more than the number of items is asked for, so each round has one turn without an extra
    // item. With 30 items and 2 leading ones, behind is 28: index 5 picks m_Items[7], and index 28
    // picks none.
    const uint32_t index = m_pDevice->NextPollIndex(behind + 1);
    uint32_t chosen = 0;
    if (index < behind) {
        chosen = static_cast<uint32_t>(m_Items[levelCount + index]);
        // The chosen item moves up behind the leading ones and the count cuts off the rest, so a
        // poll stays short and the whole list is covered over many polls.
        m_Items[levelCount] = static_cast<int32_t>(chosen);
        m_ItemCount = static_cast<uint16_t>(levelCount + 1);
    } else {
        // On this turn EndOfItems goes on to look for a control device at the load's address.
        m_bSingleItem = 1;
        m_ItemCount = static_cast<uint16_t>(levelCount);
    }
    const uint32_t state = m_pDevice->GetEmergencyState();
    // The five status items at positions 27 to 31 are asked in every poll of such a unit, not in
    // rotation, so they are added after the list has been cut.
    if (state >= 1 && state <= 4)
        AddItems(Ext(1, 253), Ext(1, 241));
    // A chosen E2 address makes sense only for the maker's own load, so OPReadLumivex asks first
    // whether it is one. The flag is tested as well because chosen stays 0 when no item was
    // picked, and 0 would pass for an E2 address.
    SetState(!m_bSingleItem && chosen < kFirstQueryItem ? OPReadLumivex : OPReadLoad);
}

bool COperationRead::IsSceneItem(uint32_t item) const
{
    // The power-on and system failure levels count as scenes because a colour load keeps a colour
    // with them too.
    return (item >= kQueryScene0 && item <= kQueryScene15) || item == kQueryPowerOnLevel ||
           item == kQuerySystemFailureLevel;
}

// The reply slots an item takes, as the line engine expands it.
uint32_t COperationRead::ReplyCount(uint32_t item) const
{
    // These two are commands without an answer. Counting a slot for them would shift the replies
    // of the items behind them in the same transaction.
    if (item == kEmergencyAdjust225 || item == kEmergencyAdjust226)
        return 0;
    uint32_t count = 1;
    // The DTR value is masked off, so that each colour item matches kColourValue whatever value it
    // asks for.
    switch (item & 0xFFFF) {
    case Ext(4, 240):
    case Ext(4, 241):
        count = 3;
        break;
    case Ext(4, 247):
        count = 2;
        break;
    case kColourValue: {
        const uint32_t dtr = DtrOf(item);
        // Most colour values are 16 bits wide: the answer is the high byte, and the read-back of
        // the DTR gives the low byte. The three listed here are single bytes.
        count = dtr == 82 || dtr == 208 || dtr == 240 ? 1 : 2;
        break;
    }
    default:
        break;
    }
    // This is the reply to the colour type query that SendItem sends behind the scene query. The
    // two functions must change together, or HandleLoadItems reads the wrong slots.
    if (m_bColour && IsSceneItem(item))
        ++count;
    return count;
}

uint32_t COperationRead::SendItem(uint32_t item)
{
    if (item < kFirstQueryItem) {
        // The DTR frame and the one read.
        ReadDeviceMemory(m_Destination, item, 1, kCommandReadE2, false);
        // The count is given by hand because a one-byte memory read is one frame to set the DTR
        // and one to read.
        return 2;
    }
    if (item == kMakerLoadQuery)
        return SendFrame(kFlagsOwnQuery, m_Destination, item);
    // Both are sent twice, as DALI demands of commands that change something in the gear.
    if (item == kEmergencyAdjust225 || item == kEmergencyAdjust226)
        return SendFrame(kFlagsTwice, m_Destination, item);
    uint32_t frames = SendFrame(kFlagsQuery, m_Destination, item);
    if (m_bColour && IsSceneItem(item))
        frames += SendFrame(kFlagsQuery, m_Destination, kColourTypeOfScene);
    return frames;
}

bool COperationRead::AddItemFrames()
{
    if (m_ItemIndex >= m_ItemCount) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // The engine's frame counts include the frames an extended command brings.
    uint32_t frames = 0;
    uint32_t used = 0;
    // Items are added until at least four frames are queued or the list ends. An item is never
    // split, so the total can pass four: three frames so far still let a two-frame item in, which
    // makes five.
    while (frames < 4 && m_ItemIndex + used < m_ItemCount) {
        frames += SendItem(static_cast<uint32_t>(m_Items[m_ItemIndex + used]));
        ++used;
    }
    // Here the count is of items, while for memory reads it is of bytes. HandleLoadItems uses it
    // both to walk the items and to move the index on.
    m_TransactionCount = static_cast<uint8_t>(used);
    return true;
}

// ---- Transactions ------------------------------------------------------------------------------

uint32_t COperationRead::CreateTransaction()
{
    // A final result is returned only after FinishRead has run; kResultRunning is returned only
    // when frames have been queued, since the engine would otherwise wait for nothing or ask
    // again.
    if (IsFinished()) {
        FinishRead();
        return m_Result;
    }
    if (!ValidateDevice()) {
        FinishRead();
        return m_Result;
    }
    // A few states move on without a transaction of their own.
    for (int pass = 0; pass < 4; ++pass) {
        if (m_State != m_LastState) {
            // Progress is shown once for each state entered, not for each transaction, and only
            // for the full kinds of read.
            m_LastState = m_State;
            if (IsFullReadKind())
                SetSubnetProgress(3, m_ShortAddress);
        }
        DIAG_LOG(DF_SUBNETS, DL_DETAIL, 0, "@COperationRead State: %s m_Destination: %u, address %u, remaining %u",
                 StateName(m_State), static_cast<unsigned>(m_Destination), static_cast<unsigned>(m_Address),
                 static_cast<unsigned>(m_Remaining));
        switch (m_State) {
        case OPReadNone:
            FinishRead();
            return m_Result;
        case OPReadCSUM:
            SendFrame(kFlagsOwnQuery, m_Destination, kQueryChecksum);
            return kResultRunning;
        case OPReadOneByte:
            m_Remaining = 1;
            // The address given to the constructor is replaced: the device's rotating index
            // decides which byte is read this time, so repeated reads cover the whole image.
            m_Address = m_pDevice->NextPollIndex(m_E2Size);
            SetState(OPReadE2);
            continue;
        case OPReadE2:
        case OPRead_Ram: {
            // A count of zero sends no frame, so HandleTransaction would never be called to move
            // on. The step that follows the memory is taken here instead.
            if (m_Remaining == 0) {
                if (m_State == OPReadE2)
                    AfterE2();
                else
                    AfterRam();
                continue;
            }
            // At most four bytes, and never across a 256-byte page.
            uint32_t n = std::min<uint32_t>(m_Remaining, 4);
            // With address 0x01FE and ten bytes left, the first limit gives 4 and this one 256 -
            // 254 = 2. The next transaction then starts at 0x0200 with eight left.
            n = std::min<uint32_t>(n, 256 - (m_Address & 0xFF));
            m_TransactionCount = static_cast<uint8_t>(n);
            ReadDeviceMemory(m_Destination, m_Address, n, m_State == OPReadE2 ? kCommandReadE2 : kCommandReadRam, false);
            return kResultRunning;
        }
        case OPReadLoad:
            if (!AddItemFrames()) {
                m_Result = kResultNone;
                m_State = OPReadNone;
                FinishRead();
                return m_Result;
            }
            return kResultRunning;
        case OPReadScenes:
            // In this state m_ItemIndex counts entries of kReadScenes, not items of the list; the
            // limit keeps it inside the table.
            SendFrame(kFlagsQuery, m_Destination, kReadScenes[std::min<uint32_t>(m_ItemIndex, kSceneCount - 1)]);
            if (m_bColour)
                SendFrame(kFlagsQuery, m_Destination, kColourTypeOfScene);
            return kResultRunning;
        case OPReadXY:
            // DALI's colour values 224 and 225 report x and y. Each is 16 bits and fills two reply
            // slots, which makes the four that HandleSceneColour checks.
            SendFrame(kFlagsQuery, m_Destination, Ext(8, 250, 224));
            SendFrame(kFlagsQuery, m_Destination, Ext(8, 250, 225));
            return kResultRunning;
        case OPReadCT:
            SendFrame(kFlagsQuery, m_Destination, Ext(8, 250, 226));
            return kResultRunning;
        case OPReadRGBWAF:
            // Six channel levels with two slots each give the twelve replies HandleSceneColour
            // waits for.
            for (uint32_t i = 0; i < 6; ++i)
                SendFrame(kFlagsQuery, m_Destination, Ext(8, 250, 233 + i));
            return kResultRunning;
        case OPReadControlSerialNum:
            ReadDeviceMemory(m_Destination, CBaseDaliDE::kE2RandomHigh, 3, kCommandReadE2, false);
            return kResultRunning;
        case OPReadNewSerial:
        case OPReadED2Serial_MSB:
            ReadMemoryBank(m_Destination, kBank0Serial, 4);
            return kResultRunning;
        case OPReadED2Serial_LSB:
            ReadMemoryBank(m_Destination, kBank0SerialLsb, 4);
            return kResultRunning;
        case OPReadFittingGTIN:
            ReadMemoryBank(m_Destination, kBank1Gtin, 6);
            return kResultRunning;
        case OPReadFittingSerial:
        case OPReadED2FittingSerialMSB:
            ReadMemoryBank(m_Destination, kBank1Serial, 4);
            return kResultRunning;
        case OPReadED2FittingSerialLSB:
            ReadMemoryBank(m_Destination, kBank1SerialLsb, 4);
            return kResultRunning;
        case OPReadLumivex:
            SendFrame(kFlagsOwnQuery, m_Destination, kMakerLoadQuery);
            return kResultRunning;
        case OPRead_Tarq: {
            auto* tarq = dynamic_cast<CTarqLoadDE*>(m_pDevice);
            uint32_t key = 0;
            uint32_t kind = 0;
            // The device object names the next key to fetch. When it has none, the read ends
            // through the next pass without sending a frame.
            if (tarq == nullptr || !tarq->NextExtendedDataKey(key, kind)) {
                m_State = OPReadNone;
                continue;
            }
            if (kind == 0 || kind > 2) {
                ReportAssert(kModule, __LINE__);
                m_State = OPReadNone;
                continue;
            }
            // HandleTarq needs both values to file the reply, because the frames themselves carry
            // no key back. The kind is also the number of bytes, 1 or 2.
            m_SpecialCommand = static_cast<uint16_t>(key);
            m_SpecialCount = static_cast<uint16_t>(kind);
            ReadMemoryBank(m_Destination, key, kind);
            return kResultRunning;
        }
        case OPReadCheckForMissing:
            SendFrame(kFlagsQuery, m_Destination, kQueryControlGear);
            return kResultRunning;
        case OPReadPanelData:
            ReadMemoryBank(m_Destination, PanelDataLocation(kPanelMirekAddress), 4);
            return kResultRunning;
        default:
            DIAG_LOG(DF_SUBNETS, DL_ERROR, 0, "COperationRead::CreateTransaction - no handler for OperationState: %u",
                     static_cast<unsigned>(m_State));
            m_State = OPReadNone;
            FinishRead();
            return m_Result;
        }
    }
    // Every pass above moves forward; running out of them is a fault of the table.
    ReportAssert(kModule, __LINE__);
    m_State = OPReadNone;
    FinishRead();
    return m_Result;
}

void COperationRead::HandleTransaction(uint32_t /*reply*/)
{
    // Replies are taken by slot with GetReply, since one transaction can bring several, so the
    // single reply passed in is not used.
    if (!ValidateDevice())
        return;
    switch (m_State) {
    case OPReadCSUM:
        HandleChecksum();
        return;
    case OPReadE2:
        HandleMemory(false);
        return;
    case OPRead_Ram:
        HandleMemory(true);
        return;
    case OPReadLoad:
        HandleLoadItems();
        return;
    case OPReadScenes:
        HandleScene();
        return;
    case OPReadXY:
    case OPReadCT:
    case OPReadRGBWAF:
        HandleSceneColour();
        return;
    case OPReadControlSerialNum:
        HandleControlSerial();
        return;
    case OPReadNewSerial:
        HandleSerial(kBank0Serial, false);
        return;
    case OPReadED2Serial_MSB:
        HandleSerial(kBank0Serial, true);
        return;
    case OPReadED2Serial_LSB:
        HandleSerial(kBank0SerialLsb, false);
        return;
    case OPReadFittingGTIN:
        HandleFittingGtin();
        return;
    case OPReadFittingSerial:
    case OPReadED2FittingSerialMSB:
        // The long serial is read in two halves: the first hands on to the state for the second,
        // while the short form passes 0 and ends there.
        HandleFittingSerial(kE2FittingSerial, m_State == OPReadED2FittingSerialMSB ? uint32_t{OPReadED2FittingSerialLSB} : 0u);
        return;
    case OPReadED2FittingSerialLSB:
        HandleFittingSerial(kE2FittingSerialLsb, 0);
        return;
    case OPReadLumivex:
        // Only the maker's load answers its own query; others have no such E2 data.
        if (GetReply(0) <= 0xFF)
            SetState(OPReadLoad);
        else
            m_State = OPReadNone;
        return;
    case OPRead_Tarq:
        HandleTarq();
        return;
    case OPReadCheckForMissing:
        // The device answers: the read ends; no answer is retried, then reported.
        if (CheckReply(false, 0))
            m_State = OPReadNone;
        return;
    case OPReadPanelData:
        HandlePanelData();
        return;
    default:
        m_State = OPReadNone;
        return;
    }
}

// Replaces the repeat of a failed step by a question to the device. If it answers, the read ends
// without going back to the failed step, and what was stored up to then stays.
void COperationRead::CheckForMissing()
{
    // CheckReply gave up (state 0) or the transaction is to be sent again: the
    // device is asked whether it is still there instead.
    if (!IsFinished())
        SetState(OPReadCheckForMissing);
}

void COperationRead::HandleChecksum()
{
    if (!CheckReply(true, 0)) {
        CheckForMissing();
        return;
    }
    const uint32_t reply = GetReply(0);
    m_ChecksumReply = static_cast<uint16_t>(reply);
    const uint8_t checksum = m_pDevice->GetFieldChecksum(CBaseDaliDE::kE2Field);
    if (reply != checksum) {
        DIAG_LOG(DF_SUBNETS, DL_ERROR, 0,
                 "COperationRead::HandleTransaction() Checksum mismatch @ %u returned = %u calculated = %u",
                 static_cast<unsigned>(m_ShortAddress) + 1, static_cast<unsigned>(reply),
                 static_cast<unsigned>(checksum));
        // The read becomes a full one from here, so the end of the read also treats it as full:
        // FinishRead turns the result into kResultDone.
        m_ReadKind = kReadFull;
        m_Address = CBaseDaliDE::kE2RandomHigh;
        // The read begins at kE2RandomHigh and leaves seven bytes out of the count: an image of
        // 128 bytes gives 121. An image of seven bytes or fewer gives 0 instead of wrapping round.
        m_Remaining = static_cast<uint16_t>(m_E2Size > 7 ? m_E2Size - 7 : 0);
        SetState(m_bIsLoad ? OPReadLoad : OPReadE2);
        return;
    }
    if (m_bIsLoad) {
        // With equal checksums a load's list starts at its fourth item. A list of three items or
        // fewer is already done, and since OPReadLoad would assert on an empty remainder,
        // EndOfItems is called directly.
        m_ItemIndex = static_cast<uint16_t>(std::min<uint32_t>(3, m_ItemCount));
        if (m_ItemIndex >= m_ItemCount)
            EndOfItems();
        else
            SetState(OPReadLoad);
    } else if (m_ReadKind == kReadE2Byte) {
        SetState(OPReadOneByte);
    } else {
        // The image needs no reading when the checksum matches, but the live values are not part
        // of it and are still fetched.
        StartRam();
    }
}

void COperationRead::StartRam()
{
    const uint32_t ramLength = m_pDevice->GetFieldLength(CBaseDaliDE::kLiveValueField);
    m_Address = 0;
    // No live field gives 0 bytes, a field of 1 to 8 bytes gives 1, and a longer one gives 2. With
    // 0, CreateTransaction passes straight on to AfterRam.
    m_Remaining = static_cast<uint16_t>(ramLength == 0 ? 0 : ramLength > 8 ? 2 : 1);
    SetState(OPRead_Ram);
}

void COperationRead::HandleMemory(bool ram)
{
    const uint32_t n = m_TransactionCount;
    // All replies are checked before the first byte is stored, so a transaction with one bad reply
    // leaves the image and the live values as they were.
    for (uint32_t i = 0; i < n; ++i) {
        if (!CheckReply(true, i)) {
            CheckForMissing();
            return;
        }
    }
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t offset = m_Address + i;
        const auto value = static_cast<uint8_t>(GetReply(i));
        if (!ram) {
            StoreByte(offset, value);
            // In a poll a differing byte ends the read inside StoreByte; going on would change the
            // state again and lose that end.
            if (IsFinished())
                return;
        } else if (offset < m_pDevice->GetFieldLength(CBaseDaliDE::kLiveValueField)) {
            // RAM holds the device's present values, so they go to the live field and never into
            // the E2 image.
            m_pDevice->SetFieldByte(CBaseDaliDE::kLiveValueField, offset, value, false);
        } else {
            ReportAssert(kModule, __LINE__);
        }
    }
    m_Address = static_cast<uint16_t>(m_Address + n);
    m_Remaining = static_cast<uint16_t>(m_Remaining > n ? m_Remaining - n : 0);
    // The retry count belongs to one step; without this, failures spread over a long read would
    // add up to the limit.
    ClearRetries();
    // The state stays as it is, and the next CreateTransaction goes on from the new address.
    if (m_Remaining != 0)
        return;
    if (ram)
        AfterRam();
    else
        AfterE2();
}

// Control devices with a live field have it read next; a load, whose present state comes from
// queries, skips that step.
void COperationRead::AfterE2()
{
    if (!m_bIsLoad && m_pDevice->GetFieldLength(CBaseDaliDE::kLiveValueField) != 0) {
        StartRam();
        return;
    }
    AfterRam();
}

void COperationRead::AfterRam()
{
    if (m_pDevice->IsSpecialReadType()) {
        SetState(OPReadPanelData);
        return;
    }
    // The mismatch marks left by earlier polls no longer hold once the memory has been read again
    // in full.
    if (IsFullReadKind())
        m_pDevice->ClearNodeStatus(kStatusPollMismatch, 2);
    if (m_bIsLoad && m_ItemCount != 0) {
        // After a memory read a load is asked only the first two items of its list again, to bring
        // its present state up to date.
        m_ItemCount = static_cast<uint16_t>(std::min<uint32_t>(m_ItemCount, 2));
        m_ItemIndex = 0;
        SetState(OPReadLoad);
        return;
    }
    m_State = OPReadNone;
}

// ---- Load items ---------------------------------------------------------------------------------

void COperationRead::HandleLoadItems()
{
    // The slot runs over the replies of the whole transaction, while i runs over its items. The
    // two differ as soon as one item takes no slot or more than one.
    uint32_t slot = 0;
    for (uint32_t i = 0; i < m_TransactionCount; ++i) {
        const auto item = static_cast<uint32_t>(m_Items[m_ItemIndex + i]);
        const uint32_t count = ReplyCount(item);
        // In DALI silence is the answer "no" to a yes/no query, as with the emergency queries of
        // type 1. For these items and the actual level a missing reply is passed on as a value and
        // does not count as a failure.
        const bool acceptNoReply = TypeOf(item) == 1 || item == kQueryActualLevel;
        // Presetting the slots lets an item without any reply still go through StoreItem, which
        // reads replies[0] in every case.
        uint32_t replies[4] = {kReplyNone, kReplyNone, kReplyNone, kReplyNone};
        for (uint32_t k = 0; k < count && k < 4; ++k) {
            replies[k] = GetReply(slot + k);
            if (replies[k] <= 0xFF || (replies[k] == kReplyNone && acceptNoReply))
                continue;
            // Items earlier in the transaction have been stored by now and stay stored; only this
            // item and those behind it are given up.
            if (!CheckReply(true, slot + k)) {
                CheckForMissing();
                return;
            }
        }
        slot += count;
        if (!StoreItem(item, replies, count))
            return;
    }
    ClearRetries();
    m_ItemIndex = static_cast<uint16_t>(m_ItemIndex + m_TransactionCount);
    // StoreItem may have lengthened the list in the loop above, so the count is compared only now:
    // new items at the end keep the read going.
    if (m_ItemIndex < m_ItemCount)
        return;
    EndOfItems();
}

uint32_t COperationRead::Report(uint32_t query, uint32_t reply)
{
    CLoadIntDE* load = Load();
    if (load == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    const uint32_t changes = load->QueryReplyResult(query, reply);
    // The changes are collected over the whole read, so that FinishRead can announce them to the
    // browser side in one message.
    m_StatusChanges = static_cast<uint16_t>(m_StatusChanges | changes);
    return changes;
}

// Files one answer: numbers below kFirstQueryItem are E2 addresses, those below 256 standard
// commands, and the rest extended commands split by device type. Some answers go into the image,
// some to the load through Report, some to both. False comes back only when storing ended the
// read, so that the caller stops at once.
bool COperationRead::StoreItem(uint32_t item, const uint32_t* replies, uint32_t count)
{
    const uint32_t r = replies[0];
    auto stored = [this](uint32_t offset, uint32_t value) {
        StoreByte(offset, value);
        // The answer says whether the read goes on, not whether the byte was kept: StoreByte can
        // refuse a value with an assertion and the list still continues.
        return !IsFinished();
    };
    if (item < kFirstQueryItem) {
        switch (item) {
        case 32: case 33: case 37: case 38: case 41: case 51:
        case 88: case 89: case 90: case 92: case 93: case 94:
            return stored(item, r);
        case 40:
            if (!stored(item, r))
                return false;
            Report(item, r);
            return true;
        default:
            break;
        }
    } else if (item < 256) {
        uint8_t value = static_cast<uint8_t>(r);
        switch (item) {
        case kQueryStatus:
        case 151:
        case 152:
        case kQueryActualLevel:
            Report(item, r);
            return true;
        case kQueryPhysicalMinimum:
            if (!stored(53, r))
                return false;
            Report(item, r);
            return true;
        case kQueryMaxLevel:
            return stored(kE2MaxLevel, r);
        case 162:
            return stored(kE2MinLevel, r);
        case kQueryPowerOnLevel:
            if (CLoadIntDE* load = Load())
                load->FixPowerOnReply(value);
            if (!stored(kE2PowerOn, value))
                return false;
            // The reply behind the level is the colour type. Index 17 is the power-on entry and 16
            // the system failure entry, as in kReadScenes.
            if (m_bColour && count > 1)
                SetSceneColourType(17, replies[1]);
            return true;
        case kQuerySystemFailureLevel:
            if (!stored(kE2SystemFail, r))
                return false;
            if (m_bColour && count > 1)
                SetSceneColourType(16, replies[1]);
            return true;
        case kQueryFadeTimeRate:
            // The image keeps only the low half of the reply, the fade rate, while Report gets
            // both halves: a reply of 0x47 stores 7 and reports 0x47.
            if (!stored(47, r & 0x0F))
                return false;
            Report(item, r);
            return true;
        case kQueryGroupsLow:
            // The image holds the high group byte first, so groups 0-7 go to offset 49 and groups
            // 8-15 to offset 48.
            return stored(49, r);
        case kQueryGroupsHigh:
            return stored(48, r);
        case 194:
        case 195:
        case 196:
            // High, middle and low byte follow each other: 194 goes to 34, 195 to 35 and 196 to
            // 36.
            return stored(34 + (item - kQueryRandomH), r);
        case kMakerLoadQuery:
            return true;
        default:
            if (item >= kQueryScene0 && item <= kQueryScene15) {
                // Scene 3 is query 179, and 16 + 179 - 176 puts it at offset 19.
                if (!stored(kE2Scenes + item - kQueryScene0, r))
                    return false;
                if (m_bColour && count > 1)
                    SetSceneColourType(item - kQueryScene0, replies[1]);
                return true;
            }
            break;
        }
    } else {
        const uint32_t type = TypeOf(item);
        const uint32_t command = CommandOf(item);
        if (type == 1) {
            switch (command) {
            case 242:
                // The DTR value picks the place: the timings asked for with 4, 5 and 7 go to
                // offsets 68, 69 and 71. The limit keeps other values from running into the bytes
                // behind.
                if (DtrOf(item) < 8)
                    return stored(64 + DtrOf(item), r);
                break;
            case 246:
            case 247:
                if (!stored(80 + command - 246, r))
                    return false;
                Report(item & 0xFFFF, r);
                return true;
            case 248:
            case 249:
                return stored(82 + command - 248, r);
            case 241: case 243: case 244: case 245: case 250: case 252: case 253:
                // The reply goes on unmasked, because a missing answer is a valid "no" here and
                // must stay distinct from a byte.
                Report(item, r);
                return true;
            case 251:
                Report(item, r);
                // The features decide which further items are worth asking. In a poll
                // BuildPollList has already made its choice, and adding more would undo the short
                // list.
                if (m_ReadKind != kReadPoll)
                    AddEmergencyItems();
                return true;
            case 225:
            case 226:
                return true;
            default:
                break;
            }
        } else if ((type == 4 || type == 6) && command == 238) {
            return stored(87, r);
        } else if (type == 4) {
            if (command == 240) {
                for (uint32_t k = 0; k < 3 && k < count; ++k) {
                    // The three feature bytes go to offsets 84 to 86, and only then is the device
                    // asked which dimmer values it can report.
                    if (!stored(84 + k, replies[k]))
                        return false;
                }
                if (m_ReadKind != kReadPoll)
                    AddDimmerItems();
                return true;
            }
            // Several replies make one value, the first the highest.
            uint32_t value = 0;
            // Replies of 0x01, 0x02 and 0x03 make 0x010203. A single reply is reported as it came.
            for (uint32_t k = 0; k < count; ++k)
                value = (value << 8) | (replies[k] & 0xFF);
            Report(item, count > 1 ? value : r);
            return true;
        } else if (type == 8) {
            if (command == 247 || command == 249) {
                Report(item, r);
                if (command == 249 && m_ReadKind != kReadPoll)
                    AddColourItems();
                return true;
            }
            if (command == 250) {
                // The first reply is the high byte: 0x50 and 0x00 make 0x5000.
                Report(item, count > 1 ? ((replies[0] & 0xFF) << 8) | (replies[1] & 0xFF) : r);
                return true;
            }
        }
    }
    // An answer nobody files is logged and the list goes on; one unknown item does not end the
    // read.
    DIAG_LOG(DF_SUBNETS, DL_DETAIL, 0, "Trying to set %02X following a Command %u\n", static_cast<unsigned>(r),
             static_cast<unsigned>(item));
    return true;
}

// A poll ends here, or first looks for a control device at the address. A full read goes on to the
// serial numbers, which are read only from a load that is not DT6 and whose version byte is not 0.
void COperationRead::EndOfItems()
{
    if (m_ReadKind == kReadPoll) {
        // Only a control device sharing the load's address answers the maker's E2 read.
        if (m_bSingleItem)
            SetState(OPReadControlSerialNum);
        else
            EndOfList();
        return;
    }
    CLoadIntDE* load = Load();
    if (load == nullptr || !load->IsNotDT6Device()) {
        EndOfList();
        return;
    }
    const uint8_t version = load->GetDataByte(kE2DaliVersion);
    if (version == 0) {
        EndOfList();
    } else {
        // HandleSerial shifts each byte into these two words, so what an earlier serial left in
        // them must be cleared first.
        m_SerialLow = 0;
        m_SerialHigh = 0;
        // Version 6, for example, has a serial of four bytes, read in one step; from version 8 on
        // it has eight bytes, read in two.
        SetState(version < 8 ? OPReadNewSerial : OPReadED2Serial_MSB);
    }
}

// Loads of two sub-families go on to one piece of extended data; all others end here.
void COperationRead::EndOfList()
{
    const uint32_t kind = m_pDevice->GetSubFamily();
    if ((kind == 81 || kind == 82) && dynamic_cast<CTarqLoadDE*>(m_pDevice) != nullptr)
        SetState(OPRead_Tarq);
    else
        m_State = OPReadNone;
}

// ---- Scenes and colours -------------------------------------------------------------------------

void COperationRead::HandleScene()
{
    if (!CheckReply(true, 0)) {
        CheckForMissing();
        return;
    }
    const uint32_t index = std::min<uint32_t>(m_ItemIndex, kSceneCount - 1);
    // Index 5 goes to offset 21. The two entries behind the scenes have their own places, 44 for
    // system failure and 45 for power-on.
    const uint32_t offset = index < 16 ? kE2Scenes + index : index == 16 ? kE2SystemFail : kE2PowerOn;
    StoreByte(offset, GetReply(0));
    if (IsFinished())
        return;
    // The colour arrives in a later transaction, so the index is kept for HandleSceneColour.
    m_ColourIndex = index;
    if (m_bColour) {
        const uint32_t type = GetReply(1);
        // These are DALI's colour types: 16 is an xy point, 32 a colour temperature and 128
        // channel levels. Each has values that must be fetched before the next scene query
        // replaces them in the gear's report. Other types carry nothing more to fetch.
        if (type == 16) {
            SetState(OPReadXY);
            return;
        }
        if (type == 32) {
            SetState(OPReadCT);
            return;
        }
        if (type == 128) {
            SetState(OPReadRGBWAF);
            return;
        }
        SetSceneColourType(index, type);
    }
    NextScene();
}

void COperationRead::SetSceneColourType(uint32_t index, uint32_t type)
{
    auto* colour = dynamic_cast<CDaliColourDE*>(m_pDevice);
    // For the three types with values only the type is known here, and storing it would overwrite
    // the colour the model holds. A failed reply, above 0xFF, is ignored too.
    if (colour == nullptr || type > 0xFF || type == 16 || type == 32 || type == 128)
        return;
    ColourValue value;
    value.SetWord(type);
    colour->SetColourItem(index, value, false);
}

void COperationRead::HandleSceneColour()
{
    const uint32_t count = m_State == OPReadXY ? 4 : m_State == OPReadCT ? 2 : 12;
    // A result of up to 0xFF means that all slots hold bytes. While the transaction is being
    // repeated nothing may be touched, or the scene would be passed over.
    const uint32_t failed = CheckReplies(false, count);
    if (failed == kReplyRetrying || IsFinished())
        return;
    auto* colour = dynamic_cast<CDaliColourDE*>(m_pDevice);
    if (failed <= 0xFF && colour != nullptr) {
        auto word = [this](uint32_t n) { return ((GetReply(n) & 0xFF) << 8) | (GetReply(n + 1) & 0xFF); };
        ColourValue value;
        if (m_State == OPReadXY) {
            // The coordinates are 16-bit fractions: 0x8000 gives 0.5.
            value.SetXY(word(0) / 65536.0, word(2) / 65536.0);
            colour->SetColourItem(m_ColourIndex, value, false);
        } else if (m_State == OPReadCT) {
            // The reply is in mirek: 0x00FA is 250, which is 4000 K.
            value.SetMirek(static_cast<uint16_t>(word(0)));
            colour->SetColourItem(m_ColourIndex, value, false);
        } else {
            CompareRgbwLevels(*colour);
        }
    }
    NextScene();
}

void COperationRead::CompareRgbwLevels(CDaliColourDE& colour)
{
    // The gear keeps channel levels, the model a colour point: the levels the
    // point gives are what the gear should hold.
    const ColourValue point = colour.GetColourItem(m_ColourIndex);
    const RgbwLevels expected =
        XYToRGBWLevels(static_cast<float>(point.GetX()), static_cast<float>(point.GetY()));
    struct Channel {
        const char* name;
        uint8_t level;
    };
    const Channel channels[] = {
        {"Red  ", expected.red}, {"Green", expected.green}, {"Blue ", expected.blue}, {"White", expected.white}};
    bool differs = false;
    // The first four channels are compared, from slots 0, 2, 4 and 6; the replies of the last two
    // have no counterpart in the model's levels.
    for (uint32_t i = 0; i < 4; ++i) {
        // Each value came as a query and its DTR read-back; the level is the first.
        const uint32_t actual = GetReply(2 * i) & 0xFF;
        DIAG_LOG(DF_DEVICES, DL_DETAIL, 0, "\x1b" "34mCOperationRead::HandleTransaction()  %s expected=%02X actual=%02X",
                 channels[i].name, static_cast<unsigned>(channels[i].level), static_cast<unsigned>(actual));
        differs = differs || actual != channels[i].level;
    }
    // The model's colour stays as it is and is marked to be written, so the gear is brought to the
    // model and not the other way round.
    if (differs)
        colour.MarkColourWriteNeeded(m_ColourIndex);
}

void COperationRead::NextScene()
{
    // A poll looks at one scene only. Otherwise the read ends after index 17, the last entry of
    // kReadScenes.
    if (m_ReadKind == kReadPoll || m_ItemIndex + 1u >= kSceneCount) {
        m_State = OPReadNone;
        return;
    }
    ++m_ItemIndex;
    SetState(OPReadScenes);
}

// ---- Serial numbers and memory-bank data ---------------------------------------------------------

void COperationRead::HandleControlSerial()
{
    if (m_pSubnet == nullptr) {
        ReportAssert(kModule, __LINE__);
        m_State = OPReadNone;
        return;
    }
    const uint32_t reply = m_pSubnet->FindFailedReply(3);
    // A collision means that several devices answered at one address, which is reported as a
    // mismatch.
    if (reply == kReplyCollision) {
        DIAG_LOG(DF_SUBNETS, DL_ERROR, 0, "Got a Bad Reply when checking for control as load address @ %u",
                 static_cast<unsigned>(m_ShortAddress) + 1);
        ReportEvent(kEventSerialNumber, DestinationParameter());
        m_Result = kResultMismatch;
        m_State = OPReadNone;
        return;
    }
    // Silence is the usual case: no control device shares the address, and the read ends with its
    // normal result.
    if (reply > 0xFF) {
        m_State = OPReadNone;
        return;
    }
    uint32_t id = 0;
    for (uint32_t i = 0; i < 3; ++i) {
        // In a poll StoreByte compares instead of storing, so a byte that differs from the image
        // is reported and the id below is not set.
        StoreByte(CBaseDaliDE::kE2RandomHigh + i, GetReply(i));
        if (IsFinished())
            return;
        // Bytes 0x12, 0x34 and 0x56 make the id 0x123456.
        id = (id << 8) | (GetReply(i) & 0xFF);
    }
    if (id == 0x7E7E7E)
        DIAG_LOG(DF_SUBNETS, DL_ERROR, 0, "Philips Ballast ???");
    m_pDevice->SetUniqueID(id, 0, false);
    m_State = OPReadNone;
}

bool COperationRead::HandleSerial(uint32_t /*bank*/, bool isMsb)
{
    const uint32_t failed = CheckReplies(false, 4);
    // A repeat must leave before the shifting below, or the bytes of the serial would go in twice.
    if (failed == kReplyRetrying || IsFinished())
        return false;
    if (failed > 0xFF) {
        CheckForMissing();
        return false;
    }
    for (uint32_t i = 0; i < 4; ++i) {
        // The two words work as one 64-bit number. After 11 22 33 44 (hex) the low word is
        // 0x11223344 and the high word 0; after 55 66 77 88 the high word is 0x11223344 and the
        // low word 0x55667788.
        m_SerialHigh = (m_SerialHigh << 8) | (m_SerialLow >> 24);
        m_SerialLow = (m_SerialLow << 8) | (GetReply(i) & 0xFF);
    }
    if (isMsb) {
        SetState(OPReadED2Serial_LSB);
        return true;
    }
    // The id is set only when all its bytes are in; a first half alone never reaches the device.
    m_pDevice->SetUniqueID(m_SerialLow, m_SerialHigh, false);
    SetState(OPReadFittingGTIN);
    return true;
}

void COperationRead::HandleFittingGtin()
{
    const uint32_t failed = CheckReplies(true, 6);
    if (failed == kReplyRetrying || IsFinished())
        return;
    if (failed > 0xFF) {
        // No fitting data: the read is over.
        m_State = OPReadNone;
        return;
    }
    for (uint32_t i = 0; i < 6; ++i) {
        StoreByte(kE2FittingGtin + i, GetReply(i));
        if (IsFinished())
            return;
    }
    // The version test matches the one in EndOfItems, so the serial of the fitting is read in the
    // same form as that of the gear.
    SetState(m_pDevice->GetDataByte(kE2DaliVersion) > 7 ? OPReadED2FittingSerialMSB : OPReadFittingSerial);
}

// Stores four bytes from the image offset first onwards; next is the state to go on with, or 0
// when no second half follows.
void COperationRead::HandleFittingSerial(uint32_t first, uint32_t next)
{
    const uint32_t failed = CheckReplies(true, 4);
    if (failed == kReplyRetrying || IsFinished())
        return;
    // Missing fitting data is not an error: nothing is stored, and the read still goes on to the
    // second half or the scenes.
    if (failed <= 0xFF) {
        for (uint32_t i = 0; i < 4; ++i) {
            StoreByte(first + i, GetReply(i));
            if (IsFinished())
                return;
        }
    }
    if (next != 0) {
        SetState(next);
        return;
    }
    if (m_bColour) {
        // The scenes left out of the item list of a colour load are read now. From here the index
        // counts scenes, so it has to start again at 0.
        m_ItemIndex = 0;
        SetState(OPReadScenes);
        return;
    }
    m_State = OPReadNone;
}

void COperationRead::HandleTarq()
{
    // The buffer below holds two bytes, so the count is checked before it is used.
    if (m_SpecialCount == 0 || m_SpecialCount > 2) {
        ReportAssert(kModule, __LINE__);
        m_State = OPReadNone;
        return;
    }
    uint8_t bytes[2] = {0, 0};
    for (uint32_t i = 0; i < m_SpecialCount; ++i) {
        if (!CheckReply(true, i)) {
            CheckForMissing();
            return;
        }
        bytes[i] = static_cast<uint8_t>(GetReply(i));
    }
    if (auto* tarq = dynamic_cast<CTarqLoadDE*>(m_pDevice))
        tarq->StoreExtendedData(m_SpecialCommand, m_SpecialCount, bytes);
    // One key is fetched in each read; the next read asks the device object for the next one.
    m_State = OPReadNone;
}

void COperationRead::HandlePanelData()
{
    const uint32_t failed = CheckReplies(false, 4);
    if (failed == kReplyRetrying)
        return;
    if (failed <= 0xFF) {
        // The panel keeps the value as it travels: network byte order.
        const uint8_t bytes[4] = {static_cast<uint8_t>(GetReply(0)), static_cast<uint8_t>(GetReply(1)),
                                  static_cast<uint8_t>(GetReply(2)), static_cast<uint8_t>(GetReply(3))};
        uint32_t value = 0;
        // Copying keeps the bytes in the order they came, where shifting them together would turn
        // them round on a little-endian machine.
        std::memcpy(&value, bytes, sizeof(value));
        if (auto* panel = dynamic_cast<CorvantisDE*>(m_pDevice))
            panel->SetMirek(value);
    }
    m_State = OPReadNone;
}

// ---- Storing ------------------------------------------------------------------------------------

void COperationRead::StoreByte(uint32_t offset, uint32_t value)
{
    // Failed replies are above 0xFF, so they are stopped here along with offsets outside the
    // image.
    if (m_pDevice == nullptr || offset >= m_E2Size || value > 0xFF) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const auto byte = static_cast<uint8_t>(value);
    if (m_ReadKind == kReadPoll) {
        // A poll changes nothing in the image: it compares, and the first difference is reported
        // and ends the read.
        if (m_pDevice->CheckMapByte(offset, byte)) {
            ReportEvent(kEventLoadReadMismatch, DestinationParameter());
            m_Result = kResultMismatch;
            m_State = OPReadNone;
        }
        return;
    }
    m_pDevice->SetImageByte(offset, byte);
    m_bDataRead = 1;
    // During start-up only the image of the device is filled; the design's own data and the level
    // entries are left alone.
    if (GetApplicationState().GetStartUpMode() != 0)
        return;
    m_pDevice->SetDataByte(offset, byte, false);
    if (!m_bIsLoad)
        return;
    // Only the scene, limit, failure and power-on bytes have a level entry as well; for any other
    // offset the byte alone is enough.
    unsigned entry = 0;
    if (offset >= kE2Scenes && offset < kE2Scenes + 16)
        entry = offset - kE2Scenes;
    else if (offset == kE2MaxLevel)
        entry = CDevice::kSceneMax;
    else if (offset == kE2MinLevel)
        entry = CDevice::kSceneMin;
    else if (offset == kE2SystemFail)
        entry = CDevice::kSceneSystemFail;
    else if (offset == kE2PowerOn)
        entry = CDevice::kScenePowerOn;
    else
        return;
    uint32_t level = 0;
    // 255 is DALI's MASK, not a level: for the power-on byte it means the last level, elsewhere
    // that the level is left unchanged. It must not go through the conversion.
    if (byte == 255)
        level = offset == kE2PowerOn ? CDevice::kLevelLast : CDevice::kLevelIgnore;
    else
        level = m_pDevice->PercentToLevel(byte);
    if ((offset == kE2MaxLevel || offset == kE2MinLevel) && (level == 0 || level > CDevice::kLevelFull)) {
        // A limit the gear cannot hold: the level entry keeps what it had.
        ReportAssert(kModule, __LINE__);
        return;
    }
    // The entry only: the gear's image byte is already what the gear said.
    m_pDevice->CDevice::SetSceneLevelLow(entry, static_cast<uint16_t>(level), nullptr, false);
}

// ---- The end of the read ------------------------------------------------------------------------

void COperationRead::FinishRead()
{
    // CreateTransaction and the destructor both come here, and the flag makes the closing steps
    // run once.
    if (m_bFinished || m_pDevice == nullptr)
        return;
    m_bFinished = true;
    if (m_Result == CBaseDaliDE::kResultDoneCopy && (m_ReadKind == kReadAfterDiscovery || m_ReadKind == kReadFull))
        m_Result = CBaseDaliDE::kResultDone;
    // A device that went missing during the read keeps its status; clearing it would show the
    // device as present.
    if (!m_bGoneMissing && (m_ReadKind == kReadAfterDiscovery || m_ReadKind == kReadFull || m_ReadKind == kReadE2 ||
                            m_ReadKind == kReadPoll || m_ReadKind == kReadRequested))
        m_StatusChanges = static_cast<uint16_t>(m_StatusChanges |
                                                m_pDevice->ClearNodeStatus(kStatusMissingOrRefreshing, 2));
    // The emergency level read from the unit is kept within the limits read with it.
    if (m_bDataRead) {
        if (auto* unit = dynamic_cast<CDaliEmergencyDE*>(m_pDevice))
            unit->ReapplyEmergencyLevel();
    }
    // What was read can change which children the device has, so they are created only now, when
    // its data is complete.
    if (m_pDevice->HasFlag(kRefreshChildrenFlag)) {
        if (GetApplicationState().GetStartUpMode() == 5)
            m_pDevice->StoreDataByte();
        m_pDevice->CreateChildren();
    }
    if (!GetApplicationState().IsStandAlone()) {
        // Bit 0x4000 alone is not worth a message: changes of 0x4000 become 0 and nothing is sent,
        // while 0x4004 is sent as 0x0004.
        const auto changes = static_cast<uint16_t>(m_StatusChanges & ~0x4000u);
        if (changes != 0)
            m_pDevice->SendBrowseSet(changes, kBrowseToTransport);
    }
}
