// COperationDiscover: the poll of the short addresses, the identification of
// what answers, the random-address search and the address allocation, the
// heals of replaced devices and the closing reads.
#include "subnets/OperationDiscover.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <thread>

#include "devices/BaseDaliDE.h"
#include "devices/LoadIntDE.h"
#include "foundation/Diagnostics.h"
#include "foundation/DiagnosticsTypes.h"
#include "foundation/tables/NodeFamilies.h"
#include "model/records/Entity.h"
#include "model/records/Gtin.h"
#include "model/records/ProductId.h"
#include "products/NodeFactory.h"
#include "subnets/DaliSubnet.h"

namespace {

constexpr const char* kModule = "OperationDiscover";

// The per-transaction lines of the discovery.
constexpr uint32_t kFeatureSteps = DF_SUBNETS | 0x40000;

// DALI special commands (address bytes) and the commands sent to an address.
constexpr uint8_t kTerminate = 0xA1;
constexpr uint8_t kDtr = 0xA3;
constexpr uint8_t kInitialise = 0xA5;
constexpr uint8_t kRandomise = 0xA7;
// In DALI a gear answers COMPARE with YES when its random address is at or below the search
// address. Several answers at once still count as YES, so HandleCompare takes any reply other than
// silence or a failed transaction as "someone is at or below".
constexpr uint8_t kCompare = 0xA9;
// WITHDRAW takes the gear whose random address equals the search address out of further compares,
// until the next INITIALISE. The search must therefore end exactly on a device's address, not just
// somewhere above it.
constexpr uint8_t kWithdraw = 0xAB;
constexpr uint8_t kSearchHigh = 0xB1;
constexpr uint8_t kSearchMiddle = 0xB3;
constexpr uint8_t kSearchLow = 0xB5;
constexpr uint8_t kQueryShortAddress = 0xBB;
// The maker's query to the device the search selected.
constexpr uint8_t kSelectedDevice = 0xFD;

constexpr uint32_t kSetOperatingMode = 35;
constexpr uint32_t kQueryControlGear = 145;
constexpr uint32_t kQueryVersionNumber = 151;
constexpr uint32_t kQueryDeviceType = 153;
constexpr uint32_t kReadE2 = 154;
constexpr uint32_t kQueryOperatingMode = 158;
constexpr uint32_t kQueryNextDeviceType = 167;
constexpr uint32_t kQueryRandomHigh = 194;
constexpr uint32_t kQueryRandomMiddle = 195;
constexpr uint32_t kQueryRandomLow = 196;
constexpr uint32_t kMakerVersionHigh = 229;
constexpr uint32_t kMakerVersionLow = 230;
// QUERY EXTENDED VERSION NUMBER of device types 8 and 6 (the engine adds ENABLE DEVICE TYPE).
constexpr uint32_t kColourExtendedVersion = 0x08FF;
constexpr uint32_t kLedExtendedVersion = 0x06FF;

// Locations in memory bank 0: the GTIN fills 3 to 8 (six bytes) and the firmware version fills 9
// and 10. These lengths match the counts passed to ReadMemoryBank and the number of replies that
// HandleTransaction reads.
constexpr uint32_t kBank0FirmwareVersion = 0x0009;
constexpr uint32_t kBank0Gtin = 0x0003;

// What the load's table of device types gives for a type it does not know.
constexpr uint32_t kNoSubFamily = CXNode::kNoSubFamily;
// Besides being a kind, this value steers the identification. A device still of this kind after
// QUERY DEVICE TYPE is read as a control: its GTIN is looked up among the controls, and its serial
// number is read as four bytes instead of three.
constexpr uint32_t kUnknownKind = 94;
constexpr uint32_t kFaultyKind = 92;
constexpr uint32_t kFaultyControlKind = 95;
constexpr uint32_t kEmergencyKind = 83;
constexpr uint32_t kColourKind = 91;
constexpr uint32_t kLedKind = 89;
constexpr uint32_t kWirelessGatewayKind = 154;
constexpr uint32_t kWirelessControlKind = 155;
constexpr uint32_t kBrowseKind = 4;

constexpr uint32_t kStatusRefreshing = 16;
constexpr uint32_t kStatusMoveHeld = 8;
constexpr uint32_t kStatusFlagged = 0x4000000;
constexpr uint32_t kStatusPollMismatch = 0x0C;
// A result made by IsReplyOk itself, not by the line: the question went unanswered and the state
// is now OPDisStillThere. Callers treat it like a failure and return at once.
constexpr uint32_t kReplyStillThere = 261;
constexpr uint8_t kEndOfDeviceTypes = 254;
// A device that never ends its device-type list is not asked for ever.
constexpr size_t kMaxDeviceTypes = 32;
constexpr uint32_t kMaxRandomiseRounds = 5;
// All 24 bits set is the top of the search range, where each search begins. It is also what gear
// that has not randomised holds, so as a device's identity it is neither stored nor used for a
// heal.
constexpr uint32_t kNoRandomAddress = 0xFFFFFF;
// Marks an entry of m_FoundList whose device was already moved by a heal. Real entries carry a
// short address below 64 in the top byte, so 0xFF there can't collide with one.
constexpr uint32_t kConsumed = 0xFFFFFFFF;

const char* const kModeNames[] = {
    "Discover Fresh System",       "Discover Existing System",          "Discover Physical Selection",
    "Discover Unaddressed Devices", "Discover Resolve Address",         "Discover Check At Missing Address",
    "Discover Modes Count",
};

const char* const kPhaseNames[] = {"Poll Addresses", "Resolve Addresses", "Heal By Long Address", "Heal By Type",
                                   "Read Device Data"};

// Indexed by the state number, so the order has to follow the state enumeration. The static_assert
// below catches a missing or surplus name but not two names that changed places.
const char* const kStateNames[] = {
    "Idle",
    "OPDisRemoveOld",
    "OPDisRemoveMulti",
    "OPDisStartPH",
    "OPDisMorePH",
    "OPDisLastPH",
    "OPDisWithdraw",
    "OPDisQShort",
    "OPDisDonePH",
    "OPDisAddress",
    "OPDisCancel",
    "OPDisQueryBallast",
    "OPDisDaliInfo",
    "OPDisBrenikV",
    "OpDisReadOperatingMode",
    "OpDisWriteOperatingMode",
    "OPDisCheckColourV",
    "OPDisCheckLEDV",
    "OPDisNewVersion",
    "OPDisOldVersion",
    "OPDisReadEAN",
    "OPDisReadLoadSerial",
    "OPDisReadSerial",
    "OPDisReadRandom",
    "OPDisReset",
    "OPDisIsLoad",
    "OPDisQueryDALI_V",
    "OPDisAddressWithInit",
    "OPDisDoneAD",
    "OPDisQueryBallast2",
    "OPDisRandomise",
    "OPDisReadMapV",
    "OPDisReadGTIN",
    "OPDisStillThere",
    "OPDisCheckDeviceType",
};
static_assert(sizeof(kStateNames) / sizeof(kStateNames[0]) == COperationDiscover::OPDisCount);

bool Contains(const std::vector<uint8_t>& types, uint8_t type)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

} // namespace

// With a null subnet nothing is started. An address outside the line's size falls back to 0, so
// the table lookups that follow start from a valid index.
COperationDiscover::COperationDiscover(CDaliSubnet* subnet, uint32_t mode, uint32_t address)
    : COperation(nullptr, subnet), m_pLine(subnet)
{
    if (subnet == nullptr)
        return;
    m_WorkingAddress = address < m_SystemSize ? static_cast<uint8_t>(address) : 0;
    StartDiscovery(mode);
}

COperationDiscover::~COperationDiscover()
{
    // A line that let go of the operation (Detach) is not touched any more.
    if (m_pSubnet != nullptr)
        Finish();
}

// Ends the refresh once, however the operation ends: from CreateTransaction on Idle or on an
// unknown state, or from the destructor when it is deleted midway. m_bFinished makes the second
// call harmless, so the gate is not closed twice.
void COperationDiscover::Finish()
{
    if (m_bFinished || m_pLine == nullptr)
        return;
    m_bFinished = true;
    m_pLine->ClearNodeStatus(kStatusRefreshing, 0);
    m_pLine->CloseRefreshGate();
}

const char* COperationDiscover::StateName(uint32_t state)
{
    return state < OPDisCount ? kStateNames[state] : "?";
}

// Resets the address table and picks the first state. Polling the working address is the default,
// and the unaddressed mode replaces it by going straight to a random-address search. m_SystemSize
// bounds the short addresses, while slot 64 of the table stands for devices without one.
void COperationDiscover::StartDiscovery(uint32_t mode)
{
    DIAG_LOG(DF_SUBNETS, DL_WARNING, 0, "\x1b" "35mCOperationDiscover::StartDiscovery() DiscoverMode %s address %d",
             mode < DiscoverModesCount ? kModeNames[mode] : "?", static_cast<int>(m_WorkingAddress));
    m_AddressStatus.fill(AddressFree);
    m_Mode = mode;
    SetState(OPDisQueryBallast);
    // m_SearchTarget has two uses: while polling it is the cursor that GetNextAddress advances,
    // and while resolving it is the address whose devices are being searched. GetPhilips sets it
    // anew when polling ends.
    m_SearchTarget = m_WorkingAddress;
    switch (mode) {
    case DiscoverFreshSystem:
    case DiscoverExistingSystem:
        // The refreshing status is set on the line here and taken off in Finish, so the paths that
        // leave the discovery have to pass through Finish.
        m_pLine->SetNodeStatus(kStatusRefreshing, 0);
        for (uint32_t address = 0; address < 64; ++address)
            if (CXNode* child = ChildAt(address))
                child->CacheNodeStatus();
        break;
    case DiscoverPhysicalSelection:
        DIAG_LOG(DF_SUBNETS, DL_WARNING, 0, "Unsupported Mode\n");
        break;
    case DiscoverUnaddressedDevices:
        // With this target OPDisStartPH sends INITIALISE with 0xFF, which DALI gear without a
        // short address obeys. The phase is set as well, because AfterIdentity and GetNextAddress
        // then go on with WITHDRAW instead of polling the next address.
        m_SearchTarget = kUnaddressed;
        SetPhase(ResolveAddresses);
        SetState(OPDisStartPH);
        break;
    case DiscoverResolveAddress:
    case DiscoverCheckAtMissingAddress:
        break;
    default:
        // No such mode: nothing is started.
        ReportAssert(kModule, __LINE__);
        m_State = Idle;
        break;
    }
}

void COperationDiscover::SetPhase(uint32_t phase)
{
    m_Phase = phase;
    DIAG_LOG(DF_SUBNETS, DL_DETAIL, 0, "\x1b" "34mCOperationDiscover::SetPhase() Address %2u Phase = %s\n",
             static_cast<unsigned>(m_WorkingAddress) + 1, phase <= ReadDeviceData ? kPhaseNames[phase] : "?");
}

// Null for a missing line and for any address from 64 up, so callers may pass 255 ("no address")
// or the top byte of a list entry without checking it first.
CXNode* COperationDiscover::ChildAt(uint32_t address) const
{
    return m_pLine != nullptr && address < 64 ? m_pLine->GetChild(address) : nullptr;
}

// m_SearchWord packs two values: the short address to give in the top byte and the 24-bit random
// address below it. Setting target 5 on 0x00123456 gives 0x05123456, and the random address is
// untouched.
void COperationDiscover::SetTargetByte(uint32_t address)
{
    m_SearchWord = (m_SearchWord & 0xFFFFFF) | (address & 0xFF) << 24;
}

// ---- Frames ------------------------------------------------------------------------------------

void COperationDiscover::AddSearchAndCompare(bool reset)
{
    if (reset) {
        m_Step = 0x1000000;
        m_LastSentSearch = 0;
        m_SearchWord = 0xFFFFFFFF;
    }
    // The devices keep the search address: only the bytes that changed are sent.
    static constexpr uint8_t kRegisters[] = {kSearchHigh, kSearchMiddle, kSearchLow};
    for (unsigned i = 0; i < 3; ++i) {
        const unsigned shift = 16 - 8 * i;
        const uint32_t value = (m_SearchWord >> shift) & 0xFF;
        if (value != ((m_LastSentSearch >> shift) & 0xFF))
            SendFrame(kFlagsForward, kRegisters[i], value);
    }
    DIAG_LOG(DF_SUBNETS, DL_DETAIL, 0, "COperationDiscover::AddSearchAndCompare()     address address %08X",
             static_cast<unsigned>(m_SearchWord));
    // Remembered as sent although no reply has confirmed it. HandleCompare undoes this after a
    // failed transaction, so that the next attempt sends all the bytes again.
    m_LastSentSearch = m_SearchWord;
    SendFrame(kFlagsQuery, kCompare, 0);
}

// One half of the state machine: it sends the frames that belong to m_State, and HandleTransaction
// later reads their replies by position and picks the next state. The number and order of the
// frames in a state are thus a contract with its handler. Change both together.
uint32_t COperationDiscover::CreateTransaction()
{
    DIAG_LOG(kFeatureSteps, DL_INFO, 0, "  COperationDiscover::CreateTransaction() working address %2d state %s",
             static_cast<int>(m_WorkingAddress) + 1, StateName(m_State));
    if (m_pSubnet == nullptr)
        return m_Result;
    if (m_State == Idle) {
        // The engine deletes the operation after this answer, having let go of it first.
        Finish();
        return m_Result;
    }
    m_ShortAddress = m_WorkingAddress;
    // The working device is the target of the reports (non-compliance, events).
    m_Destination = WorkingByte();
    const uint8_t e = WorkingByte();
    // A DALI address byte carries the short address in bits 1 to 6, and bit 0 set means that a
    // command follows rather than a light level. Address 5 becomes 2 * 5 + 1 = 11.
    const auto searchTargetByte = static_cast<uint8_t>(2 * m_SearchTarget + 1);
    switch (m_State) {
    case OPDisStartPH: {
        if (m_Mode != DiscoverUnaddressedDevices)
            SetSubnetProgress(1, m_SearchTarget);
        // Cleared at the start of each round. A collision in HandleQueryShort sets it again, and
        // HandleDonePH reads it to decide whether this target needs another round.
        m_bSharedRandomAddress = 0;
        SendFrame(kFlagsForward, kTerminate, 0);
        const bool addressed = m_SearchTarget < 64;
        // INITIALISE opens the special commands to the addressed gear, or with 0xFF to gear
        // without a short address. Devices outside that group stay out of the compares, so they
        // can't be found or renumbered by mistake.
        SendFrame(kFlagsTwice, kInitialise, addressed ? searchTargetByte : 0xFF);
        // Devices at a known address keep the random addresses the line knows.
        const bool keep = addressed && m_Retries[OPDisStartPH] <= 2 && ChildAt(m_SearchTarget) != nullptr;
        // New random addresses are drawn for unaddressed devices, for an address without a node,
        // and once the retry count is above 2. The last case can part two devices that hold the
        // same random address, which no search could tell apart.
        if (!keep)
            SendFrame(kFlagsTwice, kRandomise, 0);
        AddSearchAndCompare(true);
        break;
    }
    case OPDisMorePH:
    case OPDisLastPH: AddSearchAndCompare(false); break;
    case OPDisWithdraw:
        // The device just handled leaves the search, and the next search starts from the top at
        // once. The round goes on this way until nobody answers at 0xFFFFFF, when HandleCompare
        // moves to OPDisDonePH.
        SendFrame(kFlagsForward, kWithdraw, 0);
        AddSearchAndCompare(true);
        break;
    case OPDisQShort: SendFrame(kFlagsQuery, kQueryShortAddress, 0); break;
    case OPDisDonePH:
    case OPDisCancel:
    case OPDisDoneAD: SendFrame(kFlagsForward, kTerminate, 0); break;
    case OPDisAddress: ProgramShortAddress(m_SearchWord, true); break;
    case OPDisQueryBallast:
        if (m_Mode != DiscoverCheckAtMissingAddress)
            SetSubnetProgress(2, m_WorkingAddress);
        SendFrame(kFlagsQuery, e, kQueryControlGear);
        // Cleared at the start of each device, so that one without readable version bytes doesn't
        // inherit those of the device before it.
        m_VersionBytes.fill(0);
        break;
    case OPDisDaliInfo:
        SendFrame(kFlagsQuery, e, kQueryVersionNumber);
        SendFrame(kFlagsQuery, e, kQueryDeviceType);
        break;
    case OpDisReadOperatingMode: SendFrame(kFlagsQuery, e, kQueryOperatingMode); break;
    case OpDisWriteOperatingMode:
        // SET OPERATING MODE takes its value from the DTR, so the DTR must be loaded with 0 first.
        // In the other order the device would take whatever the DTR held before.
        SendFrame(kFlagsForward, kDtr, 0);
        SendFrame(kFlagsTwice, e, kSetOperatingMode);
        break;
    case OPDisCheckColourV:
        DIAG_LOG(DF_SUBNETS, DL_DETAIL, 0,
                 "COperationDiscover::CreateTransaction() state OPDisCheckColourV sending "
                 "DALI_COL_QUERY_EXTENED_VERSION and DALI_LED_QUERY_EX_VERSION");
        // The colour query goes first and the LED query second. HandleExtendedVersion relies on
        // this when it takes the LED version from reply 1 in the colour case.
        SendFrame(kFlagsQuery, e, kColourExtendedVersion);
        SendFrame(kFlagsQuery, e, kLedExtendedVersion);
        break;
    case OPDisCheckLEDV:
        DIAG_LOG(DF_SUBNETS, DL_DETAIL, 0,
                 "COperationDiscover::CreateTransaction() state OPDisCheckLEDV sending DALI_LED_QUERY_EX_VERSION");
        SendFrame(kFlagsQuery, e, kLedExtendedVersion);
        break;
    case OPDisNewVersion:
        SendFrame(kFlagsOwnQuery, e, kMakerVersionHigh);
        SendFrame(kFlagsOwnQuery, e, kMakerVersionLow);
        break;
    case OPDisOldVersion:
        SendFrame(kFlagsQuery, e, kMakerVersionHigh);
        SendFrame(kFlagsQuery, e, kMakerVersionLow);
        break;
    // The device's memory holds seven GTIN bytes from offset 0, and its serial number from offset
    // 7: three bytes for a load, four for a control. HandleDeviceFound writes the same layout into
    // the node's image.
    case OPDisReadEAN: ReadDeviceMemory(e, 0, 7, kReadE2, false); break;
    case OPDisReadLoadSerial: ReadDeviceMemory(e, 7, 3, kReadE2, false); break;
    case OPDisReadSerial: ReadDeviceMemory(e, 7, 4, kReadE2, false); break;
    case OPDisReadRandom:
        SendFrame(kFlagsQuery, e, kQueryRandomHigh);
        SendFrame(kFlagsQuery, e, kQueryRandomMiddle);
        SendFrame(kFlagsQuery, e, kQueryRandomLow);
        break;
    case OPDisIsLoad:
        // DecideLoadOrControl tells the two sorts apart by which of these queries is answered, so
        // their order matters.
        SendFrame(kFlagsOwnQuery, kSelectedDevice, kQueryControlGear);
        SendFrame(kFlagsOwnQuery, kSelectedDevice, kQueryVersionNumber);
        break;
    case OPDisQueryDALI_V:
        // Where the devices that could not be told apart sit: the search target
        // of the round, or the address both were just given.
        SendFrame(kFlagsQuery, static_cast<uint8_t>(2 * TargetByte() + 1), kQueryVersionNumber);
        break;
    case OPDisAddressWithInit:
        // INITIALISE with 0 opens all gear on the line, because a heal knows the device by its
        // random address. ProgramShortAddress is then given the packed word with the new short
        // address, and OPDisDoneAD closes the special mode with TERMINATE.
        SendFrame(kFlagsTwice, kInitialise, 0);
        ProgramShortAddress(m_SearchWord, true);
        break;
    case OPDisQueryBallast2:
        SendFrame(kFlagsQuery, static_cast<uint8_t>(2 * TargetByte() + 1), kQueryControlGear);
        break;
    case OPDisRandomise:
        // The working address limits INITIALISE to this device, so RANDOMISE leaves the random
        // addresses of the others alone. TERMINATE follows at once because no search is started
        // here.
        SendFrame(kFlagsTwice, kInitialise, e);
        SendFrame(kFlagsTwice, kRandomise, 0);
        SendFrame(kFlagsForward, kTerminate, 0);
        break;
    case OPDisReadMapV: ReadMemoryBank(e, kBank0FirmwareVersion, 2); break;
    case OPDisReadGTIN: ReadMemoryBank(e, kBank0Gtin, 6); break;
    case OPDisStillThere: SendFrame(kFlagsQuery, e, kQueryControlGear); break;
    case OPDisCheckDeviceType: SendFrame(kFlagsQuery, e, kQueryNextDeviceType); break;
    default:
        // A state no transition leads to: the operation ends.
        ReportAssert(kModule, __LINE__);
        m_State = Idle;
        Finish();
        return m_Result;
    }
    return kResultRunning;
}

// ---- Replies ------------------------------------------------------------------------------------

uint32_t COperationDiscover::IsReplyOk(bool noReplyOk, uint32_t count)
{
    const uint32_t reply = m_pLine->FindFailedReply(count);
    if (reply <= 0xFF || (reply == kReplyNone && noReplyOk))
        return reply;
    if (reply >= kReplyMissing) {
        // The transaction failed: the device at the working address is passed over.
        GetNextAddress();
        return reply;
    }
    const uint32_t state = m_State;
    // While Retry answers false another attempt is due and nothing else may be changed. The state
    // is copied first because it is needed again below as m_InterruptedState.
    if (!Retry(state, Idle, kRetryLimit))
        return kReplyRetrying;
    if (reply == kReplyNone) {
        // HandleStillThere needs to know which question went unanswered, so that it can resume
        // with the step after it.
        m_InterruptedState = state;
        SetState(OPDisStillThere);
        return kReplyStillThere;
    }
    // The replies were still garbled after the retries, which is read as several devices sharing
    // one short address. The mark makes GetPhilips start a random-address search there once
    // polling is over.
    SetAddressStatus(m_WorkingAddress, AddressReAddress);
    DIAG_LOG(DF_SUBNETS, DL_WARNING, 0,
             "\x1b" "31mCOperationDiscover::IsReplyOk() Multireply means Philips Addressing required for address %u",
             static_cast<unsigned>(m_WorkingAddress) + 1);
    DIAG_LOG(DF_SUBNETS, DL_DETAIL, 0,
             "\x1b" "36mCOperationDiscover::IsReplyOk() NoReplyIsOK:%u, ReplysExpected:%u, MaxExpectedOutcome:%u, "
             "Result:%u",
             static_cast<unsigned>(noReplyOk), static_cast<unsigned>(count), noReplyOk ? 256u : 255u,
             static_cast<unsigned>(reply));
    GetNextAddress();
    return reply;
}

// Tests a check and clears it in one go, so that each pending check is done once, even though
// NextCheck is entered again after every step.
bool COperationDiscover::TakeCheck(uint32_t bit)
{
    if ((m_PendingChecks & bit) == 0)
        return false;
    m_PendingChecks &= ~bit;
    return true;
}

// Runs the pending checks in a fixed order and ends with the random address. The device-type list
// comes first because it can add checks. Example: version 8 with type 6 goes through the LED
// version, the operating mode and memory bank 0. A zero m_LedExtendedVersion skips everything
// after the version checks, and HandleDaliInfo presets it to 0xFF so that devices not asked for it
// aren't cut short.
void COperationDiscover::NextCheck()
{
    if (TakeCheck(CheckNextDeviceType))
        SetState(OPDisCheckDeviceType);
    else if (TakeCheck(CheckColourVersion))
        SetState(OPDisCheckColourV);
    else if (TakeCheck(CheckLedVersion))
        SetState(OPDisCheckLEDV);
    else if (m_LedExtendedVersion != 0 && TakeCheck(CheckOperatingMode))
        SetState(OpDisReadOperatingMode);
    else if (m_LedExtendedVersion != 0 && TakeCheck(CheckNewVersion))
        SetState(OPDisNewVersion);
    else if (m_LedExtendedVersion != 0 && TakeCheck(CheckOldVersion))
        SetState(OPDisOldVersion);
    else if (m_LedExtendedVersion != 0 && TakeCheck(CheckGtinFromE2))
        SetState(OPDisReadEAN);
    else if (m_LedExtendedVersion != 0 && TakeCheck(CheckMemoryBank0))
        SetState(OPDisReadMapV);
    else
        SetState(OPDisReadRandom);
}

// Slot 64 is valid here and stands for the unaddressed devices. Under policy 1 or 2 a request to
// move or re-address becomes AddressPolicyHeld. GetPhilips skips that status, GetAnAddress doesn't
// see it as free, and the closing reads leave it out too.
void COperationDiscover::SetAddressStatus(uint32_t address, uint8_t status)
{
    if (address > 64) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (address < 64 && (status == AddressMustMove || status == AddressReAddress)) {
        const uint32_t policy = m_pLine->GetDiscoveryPolicy();
        if (policy == 1 || policy == 2) {
            // The line may not move devices on its own: the problem is only shown.
            if (CXNode* child = ChildAt(address))
                child->SetNodeStatus(kStatusMoveHeld, 2);
            status = AddressPolicyHeld;
        }
    }
    m_AddressStatus[address] = status;
}

bool COperationDiscover::IsLoadAt(uint32_t address) const
{
    const CXNode* child = ChildAt(address);
    return child != nullptr && child->IsLoadDevice();
}

bool COperationDiscover::ValidateWorkingDevice()
{
    if (m_WorkingAddress >= 64)
        return false;
    return dynamic_cast<CBaseDaliDE*>(ChildAt(m_WorkingAddress)) != nullptr;
}

// Three outcomes, none of them a version: 0xFF when both bytes were stored, kReplyNone when the
// device gave no usable pair, and kReplyMissing when IsReplyOk has already chosen the next step
// and the caller must return.
uint32_t COperationDiscover::ReadVersionPair()
{
    if (IsReplyOk(true, 2) > kReplyNone)
        return kReplyMissing;
    const uint32_t high = GetReply(0);
    const uint32_t low = GetReply(1);
    if (high > 0xFF || low > 0xFF)
        return kReplyNone;
    m_VersionBytes[0] = static_cast<uint8_t>(high);
    m_VersionBytes[1] = static_cast<uint8_t>(low);
    return 0xFF;
}

// A GTIN of 0 means that none was read. Product data is asked first and the load table is the
// fallback. Callers keep the kind they had when the answer is kNoSubFamily.
uint32_t COperationDiscover::KindOfGtin(int32_t family, uint64_t gtin)
{
    if (gtin == 0)
        return kNoSubFamily;
    if (const CEntity* info = GetNodeFactory().FindProductInfoByGtin(family, gtin))
        return info->GetProductId().GetSubFamily();
    return GetNodeFactory().GetDaliLoadSubFamily(gtin);
}

// ---- The transaction's replies --------------------------------------------------------------------

void COperationDiscover::HandleTransaction(uint32_t /*reply*/)
{
    DIAG_LOG(kFeatureSteps, DL_INFO, 0, "  COperationDiscover::HandleTransaction() working address %2d state %s",
             static_cast<int>(m_WorkingAddress) + 1, StateName(m_State));
    if (m_pSubnet == nullptr) {
        ReportAssert(kModule, __LINE__);
        m_State = Idle;
        return;
    }
    switch (m_State) {
    case OPDisStartPH:
        m_bSearchStarted = 1;
        HandleCompare();
        return;
    case OPDisMorePH:
    case OPDisLastPH:
    case OPDisWithdraw: HandleCompare(); return;
    case OPDisQShort: HandleQueryShort(); return;
    case OPDisDonePH: HandleDonePH(); return;
    case OPDisAddress: HandleAddressed(); return;
    case OPDisCancel: GetPhilips(true); return;
    case OPDisQueryBallast: {
        // Silence is a normal answer to this poll and means that the address is empty. Several
        // answers mean a shared address, which IsReplyOk marks once its retries are used up.
        const uint32_t reply = IsReplyOk(true, 1);
        if (reply > kReplyNone)
            return;
        if (reply == kReplyNone) {
            SetAddressStatus(m_WorkingAddress, AddressFree);
            NoDeviceFound(m_WorkingAddress);
        } else {
            SetAddressStatus(m_WorkingAddress, AddressFound);
            SetState(OPDisDaliInfo);
        }
        return;
    }
    case OPDisDaliInfo: HandleDaliInfo(); return;
    case OpDisReadOperatingMode: {
        const uint32_t reply = GetReply(0);
        // Any operating mode other than 0 is set back to 0 by the next state. Mode 0, or a failed
        // transaction, leaves the device as it is and moves on to the next check.
        if (reply <= 0xFF && reply != 0) {
            SetState(OpDisWriteOperatingMode);
        } else if (reply == 0 || reply >= kReplyMissing) {
            NextCheck();
        } else {
            // Not asked again: counted, then decided at once.
            Retry(OpDisReadOperatingMode, Idle, kRetryLimit);
            if (reply == kReplyCollision) {
                SetAddressStatus(m_WorkingAddress, AddressReAddress);
                GetNextAddress();
            } else {
                ReportNonCompliance();
                SetState(OpDisWriteOperatingMode);
            }
        }
        return;
    }
    case OpDisWriteOperatingMode: NextCheck(); return;
    case OPDisCheckColourV: HandleExtendedVersion(true); return;
    case OPDisCheckLEDV: HandleExtendedVersion(false); return;
    case OPDisNewVersion: {
        const uint32_t result = ReadVersionPair();
        if (result == 0xFF) {
            // The maker's version query was answered, so the GTIN is taken from the device's own
            // memory instead of memory bank 0. Without clearing the bank 0 check, both would be
            // read and the second would overwrite the first.
            m_PendingChecks = (m_PendingChecks & ~CheckMemoryBank0) | CheckGtinFromE2;
            NextCheck();
        } else if (result == kReplyNone) {
            // A node known as a load is asked again before silence is believed. For anything else
            // one silent answer is enough to go on.
            if (!IsLoadAt(m_WorkingAddress) || Retry(OPDisNewVersion, Idle, kRetryLimit))
                NextCheck();
        }
        return;
    }
    case OPDisOldVersion:
        if (ReadVersionPair() != kReplyMissing)
            NextCheck();
        return;
    case OPDisReadEAN: HandleReadEan(); return;
    case OPDisReadLoadSerial: {
        if (IsReplyOk(false, 3) > kReplyNone)
            return;
        // The bytes arrive with the highest first: 0x01, 0x02, 0x03 give 0x010203. Until this is
        // read the serial number has all bits set, from HandleDaliInfo.
        m_LoadSerial = uint64_t{GetReply(0)} << 16 | uint64_t{GetReply(1)} << 8 | GetReply(2);
        SetState(OPDisReadRandom);
        return;
    }
    case OPDisReadSerial:
    case OPDisReadRandom: {
        const bool serial = m_State == OPDisReadSerial;
        if (IsReplyOk(false, serial ? 4 : 3) > kReplyNone)
            return;
        // The first three bytes become the search address in both cases. For a control that is the
        // start of its serial number, and the fourth byte is kept apart for data byte 10.
        SetSearchAddress(GetReply(0) << 16 | GetReply(1) << 8 | GetReply(2));
        if (serial)
            m_FourthSerialByte = static_cast<uint8_t>(GetReply(3));
        // A device that never randomised is asked to, a few rounds at most.
        if (!serial && (SearchAddress() & 0xFFFFF0) == 0xFFFFF0 && m_Retries[OPDisRandomise] < kMaxRandomiseRounds) {
            // The mask matches the top sixteen values, 0xFFFFF0 to 0xFFFFFF. The count is cleared
            // in HandleDaliInfo for each device, and once the limit is reached the value is
            // accepted as read, so a device that ignores RANDOMISE can't hold up the discovery.
            ++m_Retries[OPDisRandomise];
            m_State = OPDisRandomise;
            return;
        }
        AfterIdentity();
        return;
    }
    case OPDisIsLoad: DecideLoadOrControl(); return;
    case OPDisQueryDALI_V: {
        // The devices that share a random address are asked as one. Silence on the version makes
        // them a faulty control, while any other result, including several answers at once, makes
        // them a faulty load.
        if (GetReply(0) == kReplyNone) {
            DIAG_LOG(DF_SUBNETS, DL_WARNING, 0, "OPDisQueryDALI_V:We will treat this one as a control !!");
            m_NodeKind = kFaultyControlKind;
        } else {
            m_NodeKind = kFaultyKind;
        }
        if (TargetByte() < 64)
            HandleDeviceFound(TargetByte());
        else
            ReportAssert(kModule, __LINE__);
        GetPhilips(true);
        return;
    }
    case OPDisAddressWithInit:
        // The healed device is now identified like a polled one, at its new address: TERMINATE,
        // then QUERY CONTROL GEAR and the rest. That also marks the address as found, which the
        // closing reads depend on.
        m_WorkingAddress = TargetByte();
        SetState(OPDisDoneAD);
        return;
    case OPDisDoneAD: SetState(OPDisQueryBallast); return;
    case OPDisQueryBallast2: {
        const uint32_t reply = GetReply(0);
        if (reply == kReplyNone) {
            SetState(OPDisAddress);
            return;
        }
        // Someone answers at the chosen address: it is taken.
        SetAddressStatus(TargetByte(), reply <= 0xFF ? AddressFound : AddressReAddress);
        AllocateNext();
        return;
    }
    case OPDisRandomise: SetState(OPDisReadRandom); return;
    case OPDisReadMapV:
        if (IsReplyOk(false, 2) > kReplyNone)
            return;
        m_VersionBytes[0] = static_cast<uint8_t>(GetReply(0));
        m_VersionBytes[1] = static_cast<uint8_t>(GetReply(1));
        SetState(OPDisReadGTIN);
        return;
    case OPDisReadGTIN: {
        if (IsReplyOk(false, 6) > kReplyNone)
            return;
        m_Gtin = 0;
        // Six bytes, highest first: 0, 0, 0, 0, 1, 2 give 1 * 256 + 2 = 258.
        for (uint32_t i = 0; i < 6; ++i)
            m_Gtin = m_Gtin << 8 | GetReply(i);
        const uint32_t kind = KindOfGtin(NF_DaliDevice, m_Gtin);
        if (kind != kNoSubFamily)
            m_NodeKind = kind;
        SetState(OPDisReadRandom);
        return;
    }
    case OPDisStillThere: HandleStillThere(); return;
    case OPDisCheckDeviceType: HandleCheckDeviceType(); return;
    default: m_State = Idle; return;
    }
}

// ---- The random-address search ----------------------------------------------------------------

void COperationDiscover::HandleCompare()
{
    const uint32_t reply = GetReply(0);
    if (reply >= kReplyMissing) {
        // No answer from the line at all is not a device saying yes: the
        // compare is sent again (with every search byte), then the round ends.
        m_LastSentSearch = ~m_SearchWord;
        if (m_State == OPDisStartPH || m_State == OPDisWithdraw)
            m_Step = 0x1000000;
        Retry(m_State, OPDisCancel, kRetryLimit);
        return;
    }
    m_Step /= 2;
    if (reply == kReplyNone) {
        // Silence at the top of the range means that no device is left in the search. This has to
        // be tested before the step is used, since there is nothing above 0xFFFFFF to move to.
        if (SearchAddress() == kNoRandomAddress) {
            SetState(OPDisDonePH);
        } else if (m_Step != 0) {
            SetSearchAddress(SearchAddress() + m_Step);
            SetState(OPDisMorePH);
        } else if (m_State == OPDisLastPH) {
            DIAG_LOG(DF_SUBNETS, DL_ERROR, 0, "COperationDiscover::HandleTransaction() problem here");
            SetState(OPDisQShort);
        } else {
            SetSearchAddress(SearchAddress() + 1);
            SetState(OPDisLastPH);
        }
        return;
    }
    if (m_Step != 0) {
        SetSearchAddress(SearchAddress() - m_Step);
        SetState(OPDisMorePH);
    } else {
        DIAG_LOG(DF_SUBNETS, DL_WARNING, 0, "COperationDiscover::HandleTransaction() found a device with long address %lu",
                 static_cast<unsigned long>(SearchAddress()));
        SetState(OPDisQShort);
    }
    if (m_bSlowCompare != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Reads which short address the selected device holds at present. The reply has the form 2 *
// address + 1, so 0x0B means address 5, and 0xFF means none.
void COperationDiscover::HandleQueryShort()
{
    m_bSearchStarted = 0;
    const uint32_t reply = GetReply(0);
    if (reply == kReplyCollision) {
        // Several devices share the random address.
        if (m_SearchTarget < 64 || m_Retries[OPDisStartPH] < 2) {
            // WITHDRAW takes all the devices with this random address out at once, so the others
            // can still be found. The flag makes HandleDonePH repeat the round for the ones set
            // aside.
            m_bSharedRandomAddress = 1;
            SetState(OPDisWithdraw);
        } else {
            // Unaddressed devices that still share a random address after the repeats are handled
            // as one: they get one short address together, at which OPDisQueryDALI_V can then ask
            // them.
            SetState(OPDisIsLoad);
        }
        return;
    }
    if (reply <= 0xFF && (reply & 1) != 0) {
        const uint32_t address = reply == 0xFF ? 255 : reply >> 1;
        auto* child = dynamic_cast<CBaseDaliDE*>(ChildAt(address));
        // While a shared address is being sorted out, a device whose random address matches the
        // node already there is the one that belongs there. It keeps its address and leaves the
        // search, and the devices that don't match are moved.
        if (m_bReAddress != 0 && child != nullptr && child->GetRandomAddress() == SearchAddress()) {
            DIAG_LOG(DF_SUBNETS, DL_WARNING, 0,
                     "COperationDiscover::HandleTransaction() missing device returned at address %u",
                     static_cast<unsigned>(address) + 1);
            child->ClearNodeStatus(kStatusPollMismatch, 2);
            SetState(OPDisWithdraw);
            return;
        }
        // A single device was identified, so the round is making progress and earlier failed
        // rounds no longer count against it.
        m_Retries[OPDisStartPH] = 0;
        SetState(OPDisIsLoad);
        return;
    }
    // Nobody, or not a short-address byte: the round starts again, slower.
    m_bSlowCompare = 1;
    Retry(OPDisStartPH, OPDisCancel, kRetryLimit);
}

// Called when nobody is left in the search. A round with a shared random address is repeated, and
// after the retries its devices are asked as one at the target address. Otherwise the target is
// finished and GetPhilips looks for the next.
void COperationDiscover::HandleDonePH()
{
    if (m_bSharedRandomAddress != 0) {
        // The searches of this round reset the target byte to 0xFF. It must hold the search target
        // again, because OPDisQueryDALI_V builds its address byte from it.
        SetTargetByte(m_SearchTarget);
        if (Retry(OPDisStartPH, OPDisQueryDALI_V, 3) && m_SearchTarget >= 64) {
            // Only devices at a short address can be asked as one.
            ReportAssert(kModule, __LINE__);
            GetPhilips(true);
        }
        return;
    }
    if (m_SearchTarget < m_SystemSize) {
        DIAG_LOG(DF_SUBNETS, DL_WARNING, 0, "\x1b" "34mPhilips Addressing for destination %u complete",
                 static_cast<unsigned>(m_SearchTarget) + 1);
        // A status still at AddressReAddress means that no device was confirmed at this address
        // during the round. It becomes free, so later devices may be given it.
        if (m_AddressStatus[m_SearchTarget] == AddressReAddress)
            m_AddressStatus[m_SearchTarget] = AddressFree;
    } else if (m_SearchTarget == kUnaddressed) {
        DIAG_LOG(DF_SUBNETS, DL_WARNING, 0, "Philips Addressing for unaddressed devices complete");
        // m_bSearchStarted is set by the first compare and cleared when a device is queried. Still
        // set here, it means that the round found nobody, so no device is waiting for an address
        // and the warning can go.
        if (m_bNoFreeAddress == 0 || m_bSearchStarted != 0) {
            m_bSearchStarted = 0;
            m_pLine->ClearNodeStatus(CDaliSubnet::kStatusNoFreeAddresses, 0);
        }
    }
    GetPhilips(true);
}

// ---- Allocation -------------------------------------------------------------------------------------

void COperationDiscover::DecideLoadOrControl()
{
    // The maker's control device answers the first query, no gear the second.
    m_bControl = GetReply(0) <= 0xFF && GetReply(1) == kReplyNone ? 1 : 0;
    DIAG_LOG(DF_SUBNETS, DL_WARNING, 0, m_bControl != 0 ? "OPDisIsLoad:We will treat this one as a control"
                                                       : "OPDisIsLoad:We will treat this one as a load");
    AllocateNext();
}

// Picks an address and, if it is a short address, first asks whether someone already answers
// there. An occupied address is marked and this runs again. Since a marked address no longer
// counts as free, the choice moves on each time. Target 0xFF has nobody to ask, so it is
// programmed directly.
void COperationDiscover::AllocateNext()
{
    if (GetAnAddress(m_bControl != 0))
        SetState(TargetByte() >= 64 ? OPDisAddress : OPDisQueryBallast2);
}

// Chooses the address for the device the search selected and puts it in the target byte. Loads
// fill up from 0 and controls from the top, so the groups meet as late as possible. With 64
// addresses a control tries 62 down to 0 and then 63; with 32 it starts at 31.
bool COperationDiscover::GetAnAddress(bool control)
{
    // Only the device this address is chosen for may replace a node by force.
    m_bAllocatedBySubnet = 0;
    const auto isFree = [this](uint32_t address) {
        // Both conditions are needed: the status says whether a device answered, the node whether
        // the address belongs to one that may just be missing. An address kept by a missing device
        // is not given away here.
        return m_AddressStatus[address] == AddressFree && ChildAt(address) == nullptr;
    };
    int32_t found = -1;
    if (control) {
        // Controls from the top; 63 only when the line has all 64 addresses.
        for (int32_t address = std::min<int32_t>(m_SystemSize - 1, 62); address >= 0 && found < 0; --address)
            if (isFree(static_cast<uint32_t>(address)))
                found = address;
        if (found < 0 && m_SystemSize == 64 && isFree(63))
            found = 63;
    } else {
        for (uint32_t address = 0; address < m_SystemSize && found < 0; ++address)
            if (isFree(address))
                found = static_cast<int32_t>(address);
    }
    if (found >= 0) {
        m_WorkingAddress = static_cast<uint8_t>(found);
        SetTargetByte(static_cast<uint32_t>(found));
        DIAG_LOG(DF_SUBNETS, DL_WARNING, 0,
                 control ? "COperationDiscover::GetAnAddress() allocated address %u for a control"
                         : "COperationDiscover::GetAnAddress() allocated address %u for a load",
                 static_cast<unsigned>(found));
        m_pLine->ClearNodeStatus(CDaliSubnet::kStatusNoFreeAddresses, 0);
        return true;
    }
    if (m_Phase == ResolveAddresses && m_SearchTarget < m_SystemSize) {
        DIAG_LOG(DF_SUBNETS, DL_WARNING, 0, "Found duplicate addresses @%u with no free addresses available, Max:%u",
                 static_cast<unsigned>(m_SearchTarget), static_cast<unsigned>(m_SystemSize));
        // Target 0xFF removes the short address. HandleAddressed then sees 0xFF come back as 255,
        // which equals the target and lies beyond the line's size, so it withdraws the device
        // without identifying it.
        SetTargetByte(0xFF);
        m_WorkingAddress = 255;
        DIAG_LOG(DF_SUBNETS, DL_ERROR, 0, "Removed address due to lack of free addresses at this point");
        return true;
    }
    // No address is free in the plain sense, so the line is asked, which may name one that still
    // has a node. The flag lets HandleDeviceFound replace that node by force. Addresses with any
    // status but free are excluded.
    m_bAllocatedBySubnet = 1;
    std::array<bool, 64> excluded{};
    for (uint32_t address = 0; address < 64; ++address)
        excluded[address] = m_AddressStatus[address] != AddressFree;
    const uint8_t chosen = m_pLine->AllocateAddressForDevice({control, SearchAddress(), &excluded});
    if (chosen == 255) {
        m_bNoFreeAddress = 1;
        m_pLine->SetNodeStatus(CDaliSubnet::kStatusNoFreeAddresses, 0);
        // The device is left without a short address rather than given a stale one.
        SetTargetByte(0xFF);
        m_bAllocatedBySubnet = 0;
    } else {
        m_WorkingAddress = chosen;
        SetTargetByte(chosen);
    }
    return true;
}

// Checks that the device took its address: the reply must be odd and decode to the target, as 0x0B
// does for address 5. On success the device goes on to identification. Without an acknowledgement
// the programming is repeated before anything is assumed.
void COperationDiscover::HandleAddressed()
{
    const uint32_t reply = GetReply(0);
    const uint8_t target = TargetByte();
    const bool acknowledged = reply <= 0xFF && (reply & 1) != 0 && (reply == 0xFF ? 255u : reply >> 1) == target;
    if (acknowledged) {
        // A device left without a short address can't be sent the identification queries, so it is
        // just taken out of the search.
        if (target >= m_SystemSize) {
            SetState(OPDisWithdraw);
            return;
        }
        if (m_AddressStatus[target] != AddressFree) {
            ReportAssert(kModule, __LINE__);
            m_AddressStatus[target] = AddressReAddress;
        } else {
            m_AddressStatus[target] = AddressFound;
        }
        m_WorkingAddress = target;
        SetState(OPDisDaliInfo);
        return;
    }
    // When the retries run out, Retry has been given OPDisQueryDALI_V as the state to go to.
    // Several answers leave it at that, while any other reply is overridden below and the device
    // is identified as if it had taken the address.
    if (!Retry(OPDisAddress, OPDisQueryDALI_V, 3))
        return;
    if (reply == kReplyCollision)
        return; // abandoned with several answers: they are asked as one
    if (target < 64) {
        m_AddressStatus[target] = AddressFound;
        m_WorkingAddress = target;
    }
    DIAG_LOG(DF_SUBNETS, DL_ERROR, 0,
             "A unit we were attempting to assign address %u\n failed to acknowledge it has been addressed\n",
             static_cast<unsigned>(target) + 1);
    SetState(OPDisDaliInfo);
}

// ---- Identification -------------------------------------------------------------------------------

void COperationDiscover::HandleDaliInfo()
{
    m_bGtinFromE2 = 0;
    m_bNonCompliantSeen = 0;
    m_DeviceTypes.clear();
    m_NodeKind = kUnknownKind;
    m_LedExtendedVersion = 0xFF;
    m_PendingChecks = CheckNewVersion;
    m_Gtin = 0;
    m_FourthSerialByte = 0;
    m_Retries[OPDisRandomise] = 0;
    if (IsReplyOk(true, 2) > kReplyNone)
        return;
    m_LoadSerial = ~uint64_t{0};
    const uint32_t version = GetReply(0);
    if (version > 0xFF) {
        // A device that does not answer QUERY VERSION NUMBER is one of the maker's control devices.
        if (IsLoadAt(m_WorkingAddress) && !Retry(OPDisDaliInfo, Idle, kRetryLimit))
            return;
        // No checks are left pending, so OPDisNewVersion decides alone: with an answer the GTIN
        // and the four-byte serial number follow, and without one the device is identified by its
        // random address.
        m_PendingChecks = 0;
        SetState(OPDisNewVersion);
        return;
    }
    m_DaliVersion = static_cast<uint16_t>(version);
    const uint32_t typeReply = GetReply(1);
    // A missing or garbled type reply counts as type 0. The value 0xFF means that the device has
    // several types, which OPDisCheckDeviceType then asks for one by one.
    const uint8_t type = typeReply <= 0xFF ? static_cast<uint8_t>(typeReply) : 0;
    if (type == 0xFF) {
        m_PendingChecks |= CheckNextDeviceType;
    } else {
        m_DeviceTypes.push_back(type);
        m_NodeKind = CLoadIntDE::SubFamilyForDeviceType(type);
        if (type == 6)
            m_PendingChecks |= CheckLedVersion;
        if (type == 8)
            m_PendingChecks |= CheckColourVersion;
    }
    // For a device with several types the list is still empty and -1 matches none of the types
    // tested below. From version 8 on it therefore loses the maker-specific checks, like any first
    // type other than 4.
    const int32_t first = m_DeviceTypes.empty() ? -1 : m_DeviceTypes.front();
    if (version == 0 && (first == 0 || first == 5))
        m_PendingChecks |= CheckOldVersion;
    if (version > 7) {
        m_PendingChecks |= CheckOperatingMode;
        if (first != 4)
            m_PendingChecks &= ~(CheckNewVersion | CheckOldVersion | CheckGtinFromE2);
    }
    if (version != 0)
        m_PendingChecks |= CheckMemoryBank0;
    if (version >= 2 && version <= 7) {
        if (CXNode* child = ChildAt(m_WorkingAddress))
            child->SetNodeStatus(kStatusNonCompliant, 2);
        ReportNonCompliance();
    }
    NextCheck();
}

// Collects one type per transaction until the end marker or the limit. Then the kind is chosen by
// priority: type 1 wins, then type 8, then the first type with a known sub-family. A list of 6 and
// 8 gives the colour kind.
void COperationDiscover::HandleCheckDeviceType()
{
    const uint32_t reply = GetReply(0);
    if (reply > 0xFF) {
        m_PendingChecks |= CheckColourVersion;
    } else if (reply == kEndOfDeviceTypes || m_DeviceTypes.size() >= kMaxDeviceTypes) {
        if (Contains(m_DeviceTypes, 1)) {
            m_NodeKind = kEmergencyKind;
        } else if (Contains(m_DeviceTypes, 8)) {
            m_NodeKind = kColourKind;
        } else {
            // An empty list leaves the kind unknown.
            for (const uint8_t type : m_DeviceTypes) {
                const uint32_t kind = CLoadIntDE::SubFamilyForDeviceType(type);
                if (kind != kNoSubFamily) {
                    m_NodeKind = kind;
                    break;
                }
            }
        }
        // The colour check sends the LED version query as well, so a device with both types needs
        // just the one check.
        if (Contains(m_DeviceTypes, 8))
            m_PendingChecks |= CheckColourVersion;
        else if (Contains(m_DeviceTypes, 6))
            m_PendingChecks |= CheckLedVersion;
    } else {
        m_DeviceTypes.push_back(static_cast<uint8_t>(reply));
        m_PendingChecks |= CheckNextDeviceType;
    }
    NextCheck();
}

void COperationDiscover::HandleExtendedVersion(bool colour)
{
    // Read directly: a failed check is the device's fault and must not move
    // the discovery past the working address as a failed transaction would.
    const uint32_t reply = m_pLine->FindFailedReply(1);
    if (reply > kReplyNone) {
        if (ValidateWorkingDevice()) {
            auto* device = dynamic_cast<CBaseDaliDE*>(ChildAt(m_WorkingAddress));
            DIAG_LOG(DF_SUBNETS, DL_WARNING, 0, "[3] %s status set to NSNonCompliant(DALI COMPLIANCE)",
                     device->GetNameAtAddress().c_str());
            device->SetNodeStatus(kStatusNonCompliant, 2);
        }
        ReportNonCompliance();
        NextCheck();
        return;
    }
    if (m_NodeKind == kUnknownKind)
        m_NodeKind = colour ? kColourKind : kLedKind;
    // In both cases this is the reply to the LED query: second after the colour query, first when
    // asked alone. A version of 0 makes NextCheck skip the remaining checks and go to the random
    // address.
    const uint32_t version = GetReply(colour ? 1 : 0);
    m_LedExtendedVersion = version <= 0xFF ? static_cast<uint8_t>(version) : 0;
    if (m_LedExtendedVersion == 0)
        ReportNonCompliance();
    NextCheck();
}

uint32_t COperationDiscover::StateAfterEan() const
{
    return m_NodeKind == kUnknownKind ? OPDisReadSerial : OPDisReadLoadSerial;
}

// Reads the GTIN from seven bytes of BCD, two digits each. A GTIN that is known, or has a valid
// check digit, is accepted. Otherwise the bytes may have been misread and are read again, and
// after the retries the discovery goes on with what it has.
void COperationDiscover::HandleReadEan()
{
    if (IsReplyOk(false, 7) > kReplyNone)
        return;
    m_bGtinFromE2 = 1;
    std::array<uint8_t, 7> bcd{};
    for (uint32_t i = 0; i < bcd.size(); ++i)
        bcd[i] = static_cast<uint8_t>(GetReply(i));
    CGtin gtin;
    gtin.FromBcd(bcd.data());
    m_Gtin = gtin.GetValue();
    // Must be worked out before m_NodeKind changes below. A control is recognised by its unknown
    // kind, so once the kind is known it would be read like a load, with three serial bytes
    // instead of four.
    const uint32_t next = StateAfterEan();
    const uint32_t kind = KindOfGtin(m_NodeKind == kUnknownKind ? NF_DaliControl : NF_DaliDevice, m_Gtin);
    if (kind != kNoSubFamily) {
        m_NodeKind = kind;
        SetState(next);
    } else if (gtin.IsCheckDigitValid()) {
        SetState(next);
    } else if (Retry(OPDisReadEAN, next, 3)) {
        SetState(next);
    }
}

// The end of an identification, however it was reached. While resolving, the search is still open,
// so the device is withdrawn to let the next one answer. In the other phases no search is running
// and GetNextAddress decides.
void COperationDiscover::AfterIdentity()
{
    if (!HandleDeviceFound(m_WorkingAddress))
        SetAddressStatus(m_WorkingAddress, AddressMustMove);
    if (m_Phase == ResolveAddresses)
        SetState(OPDisWithdraw);
    else
        GetNextAddress();
}

// Tells a device that is gone from one that doesn't know the question. If it answers, even
// together with others, the step that failed is skipped and the next one runs. If it is silent,
// the address is marked for a search.
void COperationDiscover::HandleStillThere()
{
    const uint32_t reply = GetReply(0);
    if (reply > 0xFF && reply != kReplyCollision) {
        SetAddressStatus(m_WorkingAddress, AddressReAddress);
        GetNextAddress();
        return;
    }
    // There, but it does not implement what it was asked.
    ReportNonCompliance();
    switch (m_InterruptedState) {
    case OPDisReadEAN:
        // Cleared so that a GTIN which couldn't be read isn't taken for a real one. KindOfGtin
        // treats 0 as "none".
        m_Gtin = 0;
        SetState(StateAfterEan());
        break;
    case OPDisReadLoadSerial: SetState(OPDisReadRandom); break;
    case OPDisReadSerial:
    case OPDisReadRandom: AfterIdentity(); break;
    case OPDisReadMapV: SetState(OPDisReadGTIN); break;
    case OPDisReadGTIN:
        m_Gtin = 0;
        SetState(OPDisReadRandom);
        break;
    default: GetNextAddress(); break;
    }
}

// ---- Devices found and not found ------------------------------------------------------------------

void COperationDiscover::NoDeviceFound(uint32_t address)
{
    auto* device = dynamic_cast<CBaseDaliDE*>(ChildAt(address));
    // Marks the device missing; true only when it was not marked before.
    if (device != nullptr && device->IsBuddyUnderTest()) {
        DIAG_LOG(DF_SUBNETS, DL_WARNING, 0,
                 "\x1b" "31mCOperationDiscover::NoDeviceFound() device at address %u has gone missing",
                 static_cast<unsigned>(address) + 1);
        // The event carries the plain address in its high byte, 0x0500 for address 5. The event in
        // HandleDeviceFound carries the DALI address byte instead, 0x0B00 for the same device.
        ReportEvent(kEventDeviceGone, static_cast<uint16_t>(address << 8));
    }
    GetNextAddress();
}

// Gives the identified device a node and copies what was learned into it. False means that a
// different device's node holds the address, and the caller then marks the device to be moved.
// True also covers the case where no node could be made, since moving would not help.
bool COperationDiscover::HandleDeviceFound(uint32_t address)
{
    DIAG_LOG(DF_SUBNETS, DL_INFO, 0, "COperationDiscover::HandleDeviceFound() @ %u.%u (GTIN %014" PRIu64 ")",
             static_cast<unsigned>(m_pLine->GetID()) + 1, static_cast<unsigned>(address) + 1, m_Gtin);
    // The entry stored below packs address and random address together, so the target byte has to
    // be set first.
    SetTargetByte(address);
    if (m_FoundCount < m_FoundList.size() && ChildAt(address) == nullptr)
        m_FoundList[m_FoundCount++] = m_SearchWord;
    if (m_NodeKind == kNoSubFamily)
        ReportAssert(kModule, __LINE__);
    const CProductId product(m_NodeKind, m_Gtin);
    // Taken and cleared at once, so the permission to replace a node can't carry over to the next
    // device found.
    const bool force = m_bAllocatedBySubnet != 0;
    m_bAllocatedBySubnet = 0;
    const CDaliSubnet::FindRecord find{SearchAddress(), static_cast<uint8_t>(address)};
    CXNode* node = m_pLine->HandleNewDevice(find, product, force);
    if (node == nullptr && force && ChildAt(address) == nullptr) {
        // The forced replacement removed the missing node: the device gets a node of its own.
        node = m_pLine->HandleNewDevice(find, product, false);
    }
    if (node == nullptr) {
        ReportEvent(kEventDeviceNotPlaced, static_cast<uint16_t>((2 * address + 1) << 8));
        // Only a node that stands for another device makes this one move:
        // without any node, no other address would do better.
        if (ChildAt(address) == nullptr)
            return true;
        SetAddressStatus(address, AddressMustMove);
        return false;
    }
    // The shorter of the field and the stored bytes limits the copy, so a kind of node with a
    // small version field is not written past its end.
    const uint32_t versionLength = std::min<uint32_t>(node->GetFieldLength(CDaliSubnet::kVersionField),
                                                      static_cast<uint32_t>(m_VersionBytes.size()));
    for (uint32_t i = 0; i < versionLength; ++i)
        node->SetFieldByte(CDaliSubnet::kVersionField, i, m_VersionBytes[i], true);
    auto* device = dynamic_cast<CBaseDaliDE*>(node);
    if (auto* load = dynamic_cast<CLoadIntDE*>(node)) {
        load->ClearDeviceTypes();
        for (const uint8_t type : m_DeviceTypes)
            load->AddDeviceType(type);
        load->SetUniqueID(static_cast<uint32_t>(m_LoadSerial), static_cast<uint32_t>(m_LoadSerial >> 32), true);
        load->SetDataByte(7, static_cast<uint8_t>(m_LoadSerial >> 16), true);
        load->SetDataByte(8, static_cast<uint8_t>(m_LoadSerial >> 8), true);
        load->SetDataByte(9, static_cast<uint8_t>(m_LoadSerial), true);
        load->SetDataByte(CLoadIntDE::kE2DaliVersion, static_cast<uint8_t>(m_DaliVersion), true);
        load->SetDataByte(CLoadIntDE::kE2VersionByte13, m_bGtinFromE2, true);
        load->SetDataByte(CLoadIntDE::kE2VersionByte14, m_LedExtendedVersion, true);
        const uint32_t had = node->GetNodeStatus();
        if (m_bNonCompliantSeen != 0 || (had & kStatusNonCompliant) != 0)
            node->SetNodeStatus(kStatusNonCompliant, 2);
        if ((had & kStatusFlagged) != 0)
            node->SetNodeStatus(kStatusFlagged, 2);
    }
    if (device != nullptr) {
        const CGtin gtin(m_Gtin);
        for (uint32_t i = 0; i < CGtin::kBcdBytes; ++i)
            device->SetDataByte(i, gtin.GetBcdByte(i), true);
        // 0xFFFFFF says nothing about which device this is. Storing it would make several devices
        // look alike to a later search by random address.
        if (SearchAddress() != kNoRandomAddress) {
            if (m_NodeKind == kWirelessGatewayKind || m_NodeKind == kWirelessControlKind)
                node->SetUniqueID(SearchAddress(), 0, true);
            else
                device->SetRandomAddress(SearchAddress(), true);
        }
        if (m_NodeKind == 131 || m_NodeKind == 132) {
            // These devices keep their own address byte in their image.
            const auto own = static_cast<uint8_t>(2 * node->GetID() + 1);
            bool changed = false;
            for (const uint32_t n : {56u, 62u, 68u})
                changed = device->SetDataByte(n, own, true) || changed;
            if (changed)
                DIAG_LOG(DF_DEVICES, DL_ERROR, 0,
                         "COperationDiscover::HandleDeviceFound() Applied patch to node data at address %u",
                         static_cast<unsigned>(address) + 1);
        }
        device->SetDataByte(10, m_FourthSerialByte, true);
        device->ResetE2Image(true);
    }
    if (m_NodeKind == kBrowseKind) {
        uint16_t mask = node->GetFieldMask();
        if (mask == 0)
            mask = node->GetFieldMask();
        node->SendBrowseSet(static_cast<uint16_t>(mask & ~0x4000), 4);
    }
    node->UpdateDerivedStatus(node);
    // After the derived status, which would clear it again.
    if (m_NodeKind == kFaultyKind || m_NodeKind == kFaultyControlKind)
        node->SetNodeStatus(kStatusMoveHeld, 2);
    return true;
}

// ---- Phases -----------------------------------------------------------------------------------------

void COperationDiscover::GetNextAddress()
{
    switch (m_Phase) {
    case PollAddresses:
        if (m_Mode < DiscoverResolveAddress) {
            // The modes that poll the whole line step on here. The modes for a single address skip
            // this and go on to resolving after one device.
            ++m_SearchTarget;
            if (m_SearchTarget < m_SystemSize) {
                m_WorkingAddress = m_SearchTarget;
                DIAG_LOG(DF_SUBNETS, DL_DETAIL, 0, "\x1b" "33mCOperationDiscover::GetNextAddress() Address %2u",
                         static_cast<unsigned>(m_WorkingAddress) + 1);
                SetState(OPDisQueryBallast);
                return;
            }
        }
        SetPhase(ResolveAddresses);
        if (GetPhilips(false))
            return;
        [[fallthrough]];
    case ResolveAddresses:
        // A target up to 64 means that a search is still under way, so the current device is
        // withdrawn and the search continues. GetPhilips leaves 65 when no address needs work,
        // which lets the heals begin.
        if (m_SearchTarget <= 64 && m_Mode < DiscoverResolveAddress) {
            SetState(OPDisWithdraw);
            return;
        }
        // Reset on entering a heal phase and not on each call: after a heal the device is
        // identified again, and the next call has to continue with the following entry.
        m_HealIndex = 0;
        SetPhase(HealByLongAddress);
        [[fallthrough]];
    case HealByLongAddress:
        if (m_pLine->GetAllowHealByLongAddress() && CheckForAutoHealByLongAddress()) {
            DIAG_LOG(DF_SUBNETS, DL_WARNING, 0,
                     "\x1b" "31mCOperationDiscover::GetNextAddress() GetAllowHealByLongAddress() returned true");
            SetState(OPDisAddressWithInit);
            return;
        }
        m_HealIndex = 0;
        SetPhase(HealByType);
        [[fallthrough]];
    case HealByType:
        if (m_pLine->GetAutoHealByType() && CheckForAutoHealByType()) {
            DIAG_LOG(DF_SUBNETS, DL_WARNING, 0,
                     "\x1b" "31mCOperationDiscover::GetNextAddress() CheckForAutoHealByType() returned true");
            SetState(OPDisAddressWithInit);
            return;
        }
        SetPhase(ReadDeviceData);
        [[fallthrough]];
    default:
        // Closing reads for the addresses at which a device was confirmed. Free, held and
        // unresolved addresses are left out, and so are devices with two or more mismatches.
        for (uint32_t address = 0; address < m_SystemSize; ++address) {
            if (m_AddressStatus[address] != AddressFound)
                continue;
            auto* device = dynamic_cast<CBaseDaliDE*>(ChildAt(address));
            if (device == nullptr) {
                DIAG_LOG(DF_SUBNETS, DL_DETAIL, 0, "Skiping Read All for Address %u", static_cast<unsigned>(address) + 1);
                continue;
            }
            if (device->GetMismatchCount() >= 2)
                continue;
            const uint32_t size = device->GetE2Size();
            if (m_Mode == DiscoverResolveAddress)
                device->ReadDeviceData(7, size > 7 ? size - 7 : 0, 1);
            else
                device->ReadDeviceData(0, size, device->HasFlag(0x800) ? 0 : 2);
        }
        m_State = Idle;
        return;
    }
}

// Finds the next address that needs a random-address search and starts it. Resuming begins after
// the current target, so an address that stays marked isn't searched again in the same pass. When
// none is left, a resuming call moves the discovery on itself, while the other caller acts on the
// false result.
bool COperationDiscover::GetPhilips(bool resume)
{
    uint32_t target = resume ? static_cast<uint8_t>(m_SearchTarget + 1) : 0;
    for (; target <= 64; ++target) {
        // Addresses beyond the line's size are skipped, but slot 64, the unaddressed devices, must
        // still be looked at. With a size of 32 the loop goes from 31 straight to 64.
        if (target >= m_SystemSize && target < 64)
            target = 64;
        const uint8_t status = m_AddressStatus[target];
        if (status == AddressMustMove) {
            // The log's "% 2u": a space flag does nothing to an unsigned number.
            DIAG_LOG(DF_SUBNETS, DL_WARNING, 0,
                     "\x1b" "31mCOperationDiscover::GetPhilips() address %d. %2u needs moving",
                     static_cast<int>(m_pLine->GetID()) + 1, static_cast<unsigned>(target) + 1);
            m_bReAddress = 0;
        } else if (status == AddressReAddress) {
            DIAG_LOG(DF_SUBNETS, DL_WARNING, 0,
                     "\x1b" "31mCOperationDiscover::GetPhilips() address %d.%2u needs re-addressing",
                     static_cast<int>(m_pLine->GetID()) + 1, static_cast<unsigned>(target) + 1);
            m_bReAddress = 1;
        } else {
            continue;
        }
        m_SearchTarget = static_cast<uint8_t>(target);
        SetState(OPDisStartPH);
        return true;
    }
    // The loop ends above 64. GetNextAddress relies on that value to see that no search is open
    // any more.
    m_SearchTarget = static_cast<uint8_t>(target);
    if (resume)
        GetNextAddress();
    return false;
}

// ---- Heals -------------------------------------------------------------------------------------------

bool COperationDiscover::HealOnto(uint32_t entry, uint8_t missing, const char* log, bool consume)
{
    if (missing >= 64 || m_AddressStatus[missing] != AddressFree)
        return false;
    const uint32_t word = m_FoundList[entry];
    const uint32_t address = word >> 24;
    // The device found at the address is programmed onto the missing node's address by its random address.
    m_SearchWord = (word & 0xFFFFFF) | uint32_t{missing} << 24;
    if (consume)
        m_FoundList[entry] = kConsumed;
    // The old address is free from now on. Indexing is within bounds because HealFoundDevices
    // passes on entries for which ChildAt found a node, and that holds for addresses below 64.
    m_AddressStatus[address] = AddressFree;
    if (CXNode* node = ChildAt(address)) {
        // Its fields go to the router once more before it leaves the line.
        node->SendBrowseSet(node->GetFieldMask(), 4);
        CXNode::DeleteNode(m_pLine->RemoveSubNode(address, true));
    }
    DIAG_LOG(DF_SUBNETS, DL_WARNING, 0, "\x1b" "31m%s", log);
    return true;
}

// Walks the found devices from m_HealIndex and stops at the first that can be healed. The index is
// a member because the search functions passed in read the current entry through it, and because
// the walk resumes after the device has been programmed and identified.
bool COperationDiscover::HealFoundDevices(const std::function<uint8_t(const CXNode& node)>& findMissing,
                                          const char* log, bool consume)
{
    if (m_FoundCount > m_FoundList.size()) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    for (; m_HealIndex < m_FoundCount; ++m_HealIndex) {
        const uint32_t word = m_FoundList[m_HealIndex];
        // Tested before the random address: a consumed entry also has its low 24 bits all set and
        // would otherwise be reported as an error below.
        if (word == kConsumed)
            continue;
        if ((word & 0xFFFFFF) == kNoRandomAddress) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        const CXNode* node = ChildAt(word >> 24);
        if (node == nullptr)
            continue;
        if (HealOnto(m_HealIndex, findMissing(*node), log, consume)) {
            // Stepped past before returning, since the return skips the loop's own increment and
            // the next call would look at the same entry again.
            ++m_HealIndex;
            return true;
        }
    }
    return false;
}

// Matches by identity: a missing node of the same sub-family with the same random address is taken
// to be this device under another address. The entry is consumed, so the heal by type no longer
// counts it as a new device.
bool COperationDiscover::CheckForAutoHealByLongAddress()
{
    return HealFoundDevices(
        [this](const CXNode& node) {
            const uint32_t word = m_FoundList[m_HealIndex];
            return m_pLine->FindMissingByRandomAddress(node.GetSubFamily(), word & 0xFFFFFF,
                                                       static_cast<uint8_t>(word >> 24));
        },
        "COperationDiscover::CheckForAutoHealByLongAddress() removed device", true);
}

// Matches by kind alone, so it acts just when the pairing is unambiguous: one new device of the
// family and, as the line is asked, a single missing one. The entry needs no consumed mark,
// because its old address has no node any more and is passed over.
bool COperationDiscover::CheckForAutoHealByType()
{
    return HealFoundDevices(
        [this](const CXNode& node) -> uint8_t {
            const uint32_t kind = node.GetSubFamily();
            // Two new devices of one family: which of them replaced the missing one is not known.
            for (uint32_t other = 0; other < m_FoundCount; ++other) {
                if (other == m_HealIndex || m_FoundList[other] == kConsumed)
                    continue;
                const CXNode* otherNode = ChildAt(m_FoundList[other] >> 24);
                if (otherNode != nullptr && otherNode != &node &&
                    CDaliSubnet::IsSameSubFamily(kind, otherNode->GetSubFamily()))
                    return 0xFF; // no heal
            }
            // Returns an address for HealOnto to check. Like the 0xFF above, a value of 64 or more
            // leaves this device where it is.
            return m_pLine->FindSingleMissingOfKind(kind);
        },
        "COperationDiscover::CheckForAutoHealByType() removed device", false);
}
