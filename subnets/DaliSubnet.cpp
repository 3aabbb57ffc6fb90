/*
 * Runs one DALI line: it gathers work from the line and its devices, turns it into packets of
 * three-byte frames and sends one at a time. QueueDevice lists addresses by priority,
 * NextTransaction lets the current address build a packet, and Transmit hands it to the sender
 * while the driver is idle. IsAcknowledged then clears the way for the next packet. System
 * messages are handled at once or wait in m_DeferredMessage, which NextPending takes before the
 * listed addresses. Without a running engine QueueDevice works through the same path before it
 * returns.
 */
#include "subnets/DaliSubnet.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <random>

#include "devices/BaseDaliDE.h"
#include "devices/DaliEmergencyDE.h"
#include "devices/GroupsField.h"
#include "devices/Operation.h"
#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/DiagnosticsTypes.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "platform/Tick.h"
#include "subnets/OperationDiscover.h"
#include "subnets/OperationPhysSelection.h"

namespace {
constexpr const char* kModule = "DaliSubnet";

constexpr uint32_t kFeatureFinding = 0x40000;
constexpr uint32_t kFeatureMessages = 0x200000;
constexpr uint32_t kFeatureDirect = 0x800000;
// The transport-failure line of the engine's debug log.
constexpr uint32_t kFeatureDebug = 0x1000000;

// A line's work carried out at once stops after this many packets: a device
// that keeps building packets must not hang the caller.
constexpr uint32_t kMaxPacketsAtOnce = 4096;

constexpr uint8_t kQueryContentDtr0 = 0x98;
constexpr uint8_t kQueryContentDtr1 = 0x9C;
constexpr uint8_t kQueryFlags = 0x54;
// These bytes stand where a frame otherwise has the gear's address; the data byte after them
// carries the value.
constexpr uint8_t kSetDtr0Address = 0xA3;
constexpr uint8_t kSetDtr1Address = 0xC3;
constexpr uint8_t kEnableDeviceTypeAddress = 0xC1;
// The special commands that start and end the gear's initialised state.
constexpr uint8_t kTerminateAddress = 0xA1;
constexpr uint8_t kInitialiseAddress = 0xA5;

// The random start of the ping countdown, seeded once per process from the clock.
int16_t RandomPingCountdown()
{
    static std::mutex lock;
    static std::mt19937 generator(static_cast<uint32_t>(std::time(nullptr)));
    std::lock_guard<std::mutex> guard(lock);
    // The range includes both ends. Lines created together mostly start from different counts, so
    // their first pings tend not to coincide.
    return static_cast<int16_t>(std::uniform_int_distribution<int>(330, 569)(generator));
}

// The frames of the exchange of a colour command (0x08FA) less one: 1 frame
// for the command words that read nothing back.
uint32_t ExchangeFrameCount(uint32_t command)
{
    // Bits 24 to 31 are masked off, so 0x115208FA counts like 0x5208FA. SendDaliFrame takes 1 off
    // the result: no read-back query for these three words, one query for the others.
    const uint32_t word = command & 0xFFFFFF;
    return word == 0x5208FA || word == 0xD008FA || word == 0xF008FA ? 1 : 2;
}
} // namespace

CDaliSubnet::CDaliSubnet(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CXSubNet(productId, id, productInfo)
{
    ResetDriverState();
    SetDefaultSettings();
    m_PingCountdown = RandomPingCountdown();
}

CDaliSubnet::~CDaliSubnet()
{
    // The thread and the sender call this class: they end while it still exists.
    KillThreadAndEvents();
    DestructorHelper(true);
}

void CDaliSubnet::KillThreadAndEvents()
{
    CXSubNet::KillThreadAndEvents();
    // Stopped last, because Transmit starts a sender that is not running: a line thread still at
    // work could bring it back.
    m_Sender.Stop();
}

void CDaliSubnet::DestructorHelper(bool fromDestructor)
{
    // From the destructor this is the second call; the sender's Stop then finds nothing running
    // and returns at once.
    KillThreadAndEvents();
    // The line is going: nothing to put back on it.
    DeleteCurrentOperation(false);
    m_DeferredMessage.clear();
    if (!fromDestructor)
        CXSubNet::DestructorHelper(false);
}

size_t CDaliSubnet::GetMemorySize() const
{
    return CXSubNet::GetMemorySize() + sizeof(CDaliSubnet);
}

uint32_t CDaliSubnet::GetNodeStatus() const
{
    const uint32_t children = GetChildList() != nullptr ? ChildStatusUnion() : 0;
    // Bits 1, 3 and 25 of the children show on the line as well; their other bits do not.
    return CXSubNet::GetNodeStatus() | (children & 0x0200000A);
}

void CDaliSubnet::CacheNodeStatus()
{
    for (CXNode* child : ChildNodes())
        child->CacheNodeStatus();
}

std::vector<CXNode*> CDaliSubnet::ChildNodes() const
{
    std::vector<CXNode*> list;
    // A line without a child list gives an empty vector, so callers can loop over the result
    // without a check.
    if (GetChildList() != nullptr)
        GetChildren(list);
    return list;
}

bool CDaliSubnet::CanBeScanned() const
{
    return IsLive() && m_OperationProgress == DP_None && !IsMissing() && (CXSubNet::GetNodeStatus() & 0x10) == 0;
}

uint32_t CDaliSubnet::FeatureWord(uint32_t subFeature) const
{
    // ID 0 logs under the first DALI feature, any other ID under the second.
    return DF_SUBNETS | (GetID() == 0 ? DSF_SUBNETS_DALI1 : DSF_SUBNETS_DALI2) | subFeature;
}

void CDaliSubnet::Log(uint32_t subFeature, uint16_t level, const char* format, ...) const
{
    const uint32_t feature = FeatureWord(subFeature);
    // Checked before formatting, so a message that is switched off costs no text work.
    if (!DiagShouldLog(feature, level))
        return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    // The finished text goes through "%s", so a percent sign in it is not read as a format again.
    // Text over 1023 characters has been cut off.
    DiagLog(feature, level, 0, "%s", text);
}

void CDaliSubnet::LogBadInput(const char* format, ...) const
{
    if (!DiagShouldLog(DF_SUBNETS, DL_WARNING))
        return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    // IDs count from 0 but are shown from 1.
    DiagLog(DF_SUBNETS, DL_WARNING, 0, "Subnet %u: %s", static_cast<unsigned>(GetID() + 1), text);
}

CBaseDaliDE* CDaliSubnet::GetDaliChild(uint32_t address) const
{
    // Null when the address has no child and also when the child is of another kind, so callers
    // need one check for both.
    return dynamic_cast<CBaseDaliDE*>(GetChild(address));
}

// ---- Events --------------------------------------------------------------------------------

void CDaliSubnet::ReportEvent(uint32_t code, uint16_t parameter)
{
    CXSubNet::ReportEvent(code, parameter);
}

void CDaliSubnet::OnEventReported()
{
    // The next fade sets its time again.
    ForgetFadeCaches();
}

void CDaliSubnet::LogDaliFrame(const uint8_t* record)
{
    if (record == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    uint32_t word = 0;
    // Copied bytewise, because the record need not be aligned for a 32-bit read.
    std::memcpy(&word, record, sizeof(word));
    LogToHistory(word);
}

// ---- The transmit packet ------------------------------------------------------------------

uint32_t CDaliSubnet::AppendFrame(uint8_t flags, uint8_t address, uint8_t data)
{
    // A full packet stays as it is and the result is 0, so the sum in SendDaliFrame counts only
    // frames really added.
    if (m_FrameCount >= kMaxFramesPerPacket) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    // Byte 0 holds the length, so frames start at bytes 1, 4, 7 and so on. The second frame fills
    // bytes 4 to 6 and makes the length 6.
    uint8_t* frame = &m_TransmitPacket[1 + 3u * m_FrameCount];
    frame[0] = flags;
    frame[1] = address;
    frame[2] = data;
    ++m_FrameCount;
    m_TransmitPacket[0] = static_cast<uint8_t>(3 * m_FrameCount);
    // From here NextTransaction has something to send and stops asking for more work.
    m_PacketPending = 1;
    return 1;
}

// Splits a command word, from the low byte up, into opcode, device type, DTR0 and DTR1, and
// returns the number of frames appended. The order on the line is DTR settings, ENABLE DEVICE
// TYPE, the command, then the queries that read DTRs back. For example, 0x010208E7 gives four
// frames: DTR1 = 1, DTR0 = 2, device type 8 and opcode 0xE7.
uint32_t CDaliSubnet::SendDaliFrame(uint32_t flags, uint8_t address, uint32_t command)
{
    const auto flagByte = static_cast<uint8_t>(flags & 0xFF);
    // Device type 0 means a plain command of one frame; the DTR bytes are then not used.
    if ((command & 0xFF00) == 0)
        return AppendFrame(flagByte, address, static_cast<uint8_t>(command & 0xFF));

    const auto opcode = static_cast<uint8_t>(command & 0xFF);
    const auto deviceType = static_cast<uint8_t>((command >> 8) & 0xFF);
    const auto dtr0 = static_cast<uint8_t>((command >> 16) & 0xFF);
    const auto dtr1 = static_cast<uint8_t>((command >> 24) & 0xFF);
    uint32_t appended = 0;
    uint32_t readBackDtr0 = 0;
    uint32_t readBackDtr1 = 0;
    // Chosen by device type and opcode together, since the same opcode means something else for
    // another type.
    switch (command & 0xFFFF) {
    case 0x01F2:
        appended += AppendFrame(kFlagsForward, kSetDtr0Address, dtr0);
        break;
    case 0x04F0:
    case 0x04F1:
        readBackDtr0 = readBackDtr1 = 1;
        break;
    // One read-back: 0x04F7 becomes device type 4, opcode 0xF7 and a query for DTR0, three frames
    // in all.
    case 0x04F7:
        readBackDtr0 = 1;
        break;
    case 0x08E0:
    case 0x08E1:
    case 0x08E7:
    case 0x08F2:
        appended += AppendFrame(kFlagsForward | kFlagDtr1, kSetDtr1Address, dtr1);
        appended += AppendFrame(kFlagsForward, kSetDtr0Address, dtr0);
        break;
    case 0x08FA:
        appended += AppendFrame(kFlagsForward, kSetDtr0Address, dtr0);
        readBackDtr0 = ExchangeFrameCount(command) - 1;
        break;
    default:
        break;
    }
    // Opcodes from 0xE0 up belong to a device type, and gear obeys them only straight after ENABLE
    // DEVICE TYPE. No frame may come between this one and the command.
    if (opcode >= 0xE0)
        appended += AppendFrame(kFlagsForward, kEnableDeviceTypeAddress, deviceType);
    else
        ReportAssert(kModule, __LINE__);
    appended += AppendFrame(flagByte, address, opcode);
    if (readBackDtr0 != 0)
        appended += AppendFrame(kQueryFlags, address, kQueryContentDtr0);
    if (readBackDtr1 != 0)
        appended += AppendFrame(kQueryFlags, address, kQueryContentDtr1);
    return appended;
}

// ---- The pending list ---------------------------------------------------------------------

void CDaliSubnet::QueueDevice(uint8_t address, uint32_t priority)
{
    // kSubnetAddress itself is allowed: it stands for the line's own work.
    if (address > kSubnetAddress) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // The second condition catches calls made from within the loop below: they go on to the list,
    // which that loop works off, instead of starting a nested run.
    if (!IsEngineRunning() && !m_bRunningAtOnce) {
        if (priority == 0)
            return;
        // Without a thread the address's whole work runs now.
        m_bRunningAtOnce = true;
        m_CurrentAddress = address;
        uint32_t packets = 0;
        // Without an engine Transmit processes each packet on the spot and returns true, so the
        // loop ends once the current address and the list have no more work.
        while (NextTransaction()) {
            if (++packets >= kMaxPacketsAtOnce) {
                ReportAssert(kModule, __LINE__);
                break;
            }
        }
        m_bRunningAtOnce = false;
        return;
    }
    if (m_PendingCount > kSubnetAddress) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // An address has at most one entry. The same priority keeps its place; another priority takes
    // the old entry out and the code below inserts it anew.
    for (uint32_t i = 0; i < m_PendingCount; ++i) {
        if (m_Pending[i].address != address)
            continue;
        if (m_Pending[i].priority == priority)
            return;
        std::memmove(&m_Pending[i], &m_Pending[i + 1], sizeof(PendingDevice) * (m_PendingCount - i - 1));
        --m_PendingCount;
        break;
    }
    // Priority 0 only takes an address off the list, which has happened by now.
    if (priority == 0)
        return;
    uint32_t at = 0;
    // Equal priorities are served in order of arrival: with 9, 5, 5, 2 in the list a new 5 goes in
    // at index 3, before the 2.
    while (at < m_PendingCount && m_Pending[at].priority >= priority)
        ++at;
    std::memmove(&m_Pending[at + 1], &m_Pending[at], sizeof(PendingDevice) * (m_PendingCount - at));
    m_Pending[at] = PendingDevice{priority, address};
    ++m_PendingCount;
}

// Finds the next thing to do for NextTransaction. True after a deferred message need not mean that
// an address was chosen; the caller's loop then simply asks again.
bool CDaliSubnet::NextPending()
{
    if (!m_DeferredMessage.empty()) {
        std::vector<uint32_t> words;
        // Emptied before the message is handled, so the place is free again while
        // ProcessCommsMessage runs.
        words.swap(m_DeferredMessage);
        CXMsg msg;
        if (msg.ChangeTree(words.data(), true))
            ProcessCommsMessage(msg);
        else
            ReportAssert(kModule, __LINE__);
        // PopAndProcess held the queue back while the message waited; the event makes the thread
        // look at it again.
        if (IsEngineRunning())
            MySetEvent(EventMessageReady);
        return true;
    }
    if (m_PendingCount > kSubnetAddress) {
        Log(0, DL_DETAIL, "m_NumberQueued found at %u\n", static_cast<unsigned>(m_PendingCount));
        m_PendingCount = 0;
    }
    if (m_PendingCount != 0) {
        const uint16_t address = m_Pending[0].address;
        if (address > kSubnetAddress)
            ReportAssert(kModule, __LINE__);
        m_CurrentAddress = address;
        // The entry leaves the list as its turn begins. From now on m_CurrentAddress alone keeps
        // the address being served, until it is set to kNoAddress.
        std::memmove(&m_Pending[0], &m_Pending[1], sizeof(PendingDevice) * (m_PendingCount - 1));
        --m_PendingCount;
        return true;
    }
    // No address is left, so the progress shown to observers ends here.
    if (m_OperationProgress != DP_None)
        SetOperationProgress(DP_None, 0);
    return false;
}

// ---- Transactions -------------------------------------------------------------------------

bool CDaliSubnet::NextTransaction()
{
    // A packet already built goes out as it stands: one from SendCommandDirect, or one that
    // Transmit turned down while the driver was busy.
    if (m_PacketPending == 0) {
        // Each pass asks the current address for a packet and, when that address is done, takes
        // the next one. The loop ends with a packet built or with nothing left to do.
        for (;;) {
            if (m_CurrentAddress <= kSubnetAddress) {
                m_ReplyCount = 0;
                // Must be 0 before anything is built, because AppendFrame writes behind the frames
                // already counted.
                m_FrameCount = 0;
                m_ReplyReceived = 0;
                if (m_CurrentAddress == kSubnetAddress) {
                    if (!GetSubnetMessage())
                        m_CurrentAddress = kNoAddress;
                } else {
                    CBaseDaliDE* device = GetDaliChild(m_CurrentAddress);
                    if (device == nullptr) {
                        ReportAssert(kModule, __LINE__);
                        m_CurrentAddress = kNoAddress;
                    } else if (device->CreateNextTransaction()) {
                        // This packet is the device's last when nothing is left to do.
                        if (device->GetOperation() == nullptr && device->GetPendingWork() == 0)
                            m_CurrentAddress = kNoAddress;
                    } else {
                        m_CurrentAddress = kNoAddress;
                    }
                }
            }
            if (m_PacketPending != 0)
                break;
            // The list is read only when the current address has been given up. An address that
            // reported success without a packet is asked again.
            if (m_CurrentAddress > kSubnetAddress && !NextPending())
                break;
        }
        if (m_PacketPending == 0)
            return false;
    }
    return Transmit();
}

// Offers the line's own jobs in a fixed order, at most one per call: operation, TERMINATE, fades,
// emergency identification, ping. False tells NextTransaction that the line's turn is over.
bool CDaliSubnet::GetSubnetMessage()
{
    if (m_pOperation) {
        if (m_pOperation->CreateTransaction() == COperation::kResultRunning)
            return true;
        // This may add kWorkTerminate when the operation left gear initialised; the next step then
        // sends the TERMINATE in this same call.
        DeleteCurrentOperation();
    }
    // After the operation: a packet at this address while one runs is its own.
    if (SendPendingTerminate())
        return true;
    if (m_SubnetWork & kWorkFades) {
        if (GenerateFade())
            return true;
        ClearSubnetWork(kWorkFades);
    }
    if (m_SubnetWork & kWorkEmergencyIdentify) {
        ClearSubnetWork(kWorkEmergencyIdentify);
        // START IDENTIFICATION to every emergency unit.
        SendDaliFrame(0xD0, 0xFF, 0x1F0);
        return true;
    }
    if (m_PingCountdown < 0) {
        Log(kFeatureFinding, DL_DETAIL, "CDaliSubnet::GetSubnetMessage - subnet %u about to do a Ping",
            static_cast<unsigned>(GetID() + 1));
        AppendFrame(kFlagsForward, 0xAD, 0x00);
        // Reloaded with a fixed period, unlike the random start the constructor sets.
        m_PingCountdown = static_cast<int16_t>(kPingPeriod);
        return true;
    }
    return false;
}

bool CDaliSubnet::SendPendingTerminate()
{
    if ((m_SubnetWork & kWorkTerminate) == 0)
        return false;
    // Cleared before the check below, so a request that is no longer needed leaves the work mask
    // too.
    ClearSubnetWork(kWorkTerminate);
    // A search that ended since has sent its own.
    if (m_GearInitialised == 0)
        return false;
    Log(kFeatureFinding, DL_DETAIL, "Terminating the initialised state the line's operation left behind\n");
    // m_GearInitialised stays set here. Building the frame proves nothing; NoteInitialiseFrames
    // clears it when told that the packet was sent.
    AppendFrame(kFlagsForward, kTerminateAddress, 0x00);
    return true;
}

// Keeps m_GearInitialised in step with the frames of the transmit packet. In doubt the gear count
// as initialised: INITIALISE takes effect even with sent false, TERMINATE does not.
void CDaliSubnet::NoteInitialiseFrames(bool sent)
{
    // Only a search's initialised state is the line's to end; another
    // operation that initialises the gear (a physical selection, which keeps
    // them so between its steps) takes the state over and ends it itself.
    const bool search =
        m_CurrentAddress == kSubnetAddress && dynamic_cast<const COperationDiscover*>(m_pOperation.get()) != nullptr;
    // A length byte of 9 means 3 frames. The cap keeps the loop within the frames a packet can
    // hold.
    const uint32_t frames = std::min<uint32_t>(m_TransmitPacket[0] / 3u, kMaxFramesPerPacket);
    for (uint32_t i = 0; i < frames; ++i) {
        // Byte 0 is the length and byte 1 the first frame's flags, so the address bytes are at 2,
        // 5, 8 and so on.
        const uint8_t address = m_TransmitPacket[2 + 3 * i];
        if (address == kInitialiseAddress)
            m_GearInitialised = search ? 1 : 0;
        // Only a packet the line carried has ended the state.
        else if (address == kTerminateAddress && sent)
            m_GearInitialised = 0;
    }
}

// False means the driver was busy. m_PacketPending stays set then, so a later NextTransaction
// offers the same packet again.
bool CDaliSubnet::Transmit()
{
    if (!IsEngineRunning()) {
        // No line: the packet counts as echoed at once.
        ProcessFrames(m_TransmitPacket.data(), true);
        return true;
    }
    if (m_DriverState != DriverIdle) {
        Log(0, DL_INFO, "Send Dali Message @ State %02X\n", static_cast<unsigned>(m_DriverState));
        return false;
    }
    // Set before the packet is posted: the write runs on another thread, and IsAcknowledged
    // accepts an echo only while this bit is set.
    SetDriverStateBits(DriverTxPending);
    // Gear may be initialised even when the packet is not acknowledged.
    NoteInitialiseFrames(false);
    // The sender starts with the first packet, and again with the next one after
    // KillThreadAndEvents has stopped it.
    if (!m_Sender.IsRunning()) {
        // Worked out here and captured by value, so the failure callback does not touch this
        // object from the sender's thread.
        const uint32_t feature = FeatureWord(kFeatureDebug);
        m_Sender.Start([this](const uint8_t* packet, bool shortForm) { return Write(packet, shortForm); },
                       [feature] { DIAG_LOG(feature, DL_ERROR, 0, "Failed to send packet"); });
    }
    // The write happens on the sender's thread, without our locks; a packet it
    // cannot take stays in DriverTxPending until the watchdog restarts the line.
    if (!m_Sender.Post(m_TransmitPacket.data(), false))
        DIAG_LOG(FeatureWord(kFeatureDebug), DL_ERROR, 0, "Failed to send packet");
    return true;
}

// Sends a raw packet, length byte first, past the list of addresses. It needs the line at rest: no
// address being served, no packet waiting and the driver idle. Otherwise nothing is changed and
// the result is false.
bool CDaliSubnet::SendCommandDirect(const uint8_t* message)
{
    if (message == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const uint8_t length = message[0];
    const bool busy = m_CurrentAddress <= kSubnetAddress || m_PacketPending != 0 || m_DriverState != DriverIdle;
    if (busy || length > kPacketBytes) {
        // A packet that is merely waiting is an ordinary refusal and gets no assert; the other
        // causes do.
        if (m_CurrentAddress <= kSubnetAddress || m_DriverState != DriverIdle || length > kPacketBytes)
            ReportAssert(kModule, __LINE__);
        const uint32_t feature = FeatureWord(kFeatureDirect);
        if (DiagShouldLog(feature, DL_DETAIL)) {
            std::string text = "SendCommandDirect Fail ->";
            char part[32];
            if (length > kPacketBytes) {
                std::snprintf(part, sizeof(part), "Too Long :(0x%02X)", static_cast<unsigned>(length));
                text += part;
            } else {
                std::snprintf(part, sizeof(part), "(len 0x%02X)", static_cast<unsigned>(length));
                text += part;
                for (uint32_t i = 1; i <= length; ++i) {
                    std::snprintf(part, sizeof(part), " 0x%02X", static_cast<unsigned>(message[i]));
                    text += part;
                }
            }
            DiagLog(feature, DL_DETAIL, 0, "%s", text.c_str());
        }
        return false;
    }
    // One byte more than the length, for the length byte itself.
    std::memcpy(m_TransmitPacket.data(), message, size_t{length} + 1);
    m_ReplyCount = 0;
    m_PacketPending = 1;
    m_ReplyReceived = 0;
    // Rounded up, so a packet of 4 bytes counts as 2 frames.
    m_FrameCount = static_cast<uint8_t>((length + 2) / 3);
    // With m_PacketPending set this goes straight to Transmit, without asking any address for
    // work.
    return NextTransaction();
}

void CDaliSubnet::StartSubnet()
{
    DIAG_LOG(DF_SUBNETS, DL_INFO, 0, "Started subnet %s", GetName().c_str());
    // Comes first, because SendCommandDirect refuses the start command while an address or a
    // driver state is left over.
    ResetDriverState();
    SendStartCommand();
}

void CDaliSubnet::SendStartCommand()
{
    SendCommandDirect(kStartCommand.data());
    // Set only after the command is handed over; set earlier, the bit would make SendCommandDirect
    // refuse it.
    SetDriverStateBits(DriverStarting);
}

// Drops the packet, its replies and the current address together, so NextTransaction begins with
// the next address. The list of waiting addresses is not touched.
void CDaliSubnet::EndTransaction()
{
    m_PacketPending = 0;
    m_ReplyReceived = 0;
    m_ReplyCount = 0;
    m_FrameCount = 0;
    m_CurrentAddress = kNoAddress;
}

void CDaliSubnet::ResetDriverState()
{
    Log(0, DL_DETAIL, "ResetDriverState\n");
    if (m_OperationProgress != DP_None) {
        Log(0, DL_DETAIL, "GetOperationDiscoProgress() != DP_None\n");
        SetOperationProgress(DP_None, 0);
    }
    m_DriverState = DriverIdle;
    m_StateTime = platform::TickCount32();
    DeleteCurrentOperation();
    // Deleting the operation may just have queued the line for a TERMINATE. That entry goes as
    // well, which is why the line is queued again from m_SubnetWork below.
    m_PendingCount = 0;
    EndTransaction();
    // The line's own work still waits (the TERMINATE of a search among it).
    if (m_SubnetWork != 0)
        QueueDevice(static_cast<uint8_t>(kSubnetAddress), m_SubnetWork);
}

void CDaliSubnet::SetDriverStateBits(uint8_t bits)
{
    m_DriverState = static_cast<uint8_t>(m_DriverState | bits);
    m_StateTime = platform::TickCount32();
}

void CDaliSubnet::ClearDriverStateBits(uint8_t bits)
{
    const auto state = static_cast<uint8_t>(m_DriverState & ~bits);
    // The time moves only when a bit really goes, so clearing a bit that was not set does not make
    // the state look newer.
    if (state != m_DriverState)
        m_StateTime = platform::TickCount32();
    m_DriverState = state;
}

void CDaliSubnet::ClearReplies()
{
    m_ReplyCount = 0;
    m_ReplyReceived = 0;
}

bool CDaliSubnet::IsAcknowledged(uint8_t flags)
{
    // Only the flag byte of the packet's first frame is compared with the echo, not its address or
    // data.
    if ((m_DriverState & DriverTxPending) == 0 || flags != m_TransmitPacket[1])
        return false;
    ClearDriverStateBits(DriverTxPending);
    m_ReplyCount = 0;
    m_FrameCount = 0;
    // The packet is done but m_CurrentAddress stays, so the same address is asked for its next
    // packet first.
    m_PacketPending = 0;
    return true;
}

// A slot in range that has no reply gives kReplyMissing quietly; an index beyond the slots is
// reported as well.
uint32_t CDaliSubnet::GetReply(uint32_t index) const
{
    if (index >= kReplySlots) {
        ReportAssert(kModule, __LINE__);
        return kReplyMissing;
    }
    return index < m_ReplyCount ? m_Replies[index] : kReplyMissing;
}

// Returns the first of the replies above 255, which are no data bytes, or else the last reply.
// With count 3 the replies 12, 300, 7 give 300 and 12, 40, 7 give 7. A count of 0, or more than
// have arrived, gives kReplyMissing.
uint32_t CDaliSubnet::FindFailedReply(uint32_t count) const
{
    if (count == 0 || count > m_ReplyCount || count > kReplySlots)
        return kReplyMissing;
    for (uint32_t i = 0; i < count; ++i)
        if (m_Replies[i] > 255)
            return m_Replies[i];
    return m_Replies[count - 1];
}

// ---- Operations ---------------------------------------------------------------------------

void CDaliSubnet::DeleteCurrentOperation(bool cancel)
{
    // Moved to a local first, so code reached from Cancel or Detach finds no current operation.
    // The object is destroyed on return.
    std::unique_ptr<COperation> operation = std::move(m_pOperation);
    if (!operation)
        return;
    if (cancel && !operation->IsFinished())
        operation->Cancel();
    operation->Detach();
    // However the operation ended, the gear it initialised are not left waiting
    // for up to a quarter of an hour.
    if (cancel && m_GearInitialised != 0)
        AddSubnetWork(kWorkTerminate);
}

// Takes ownership of the operation, which must come from new. A line has one operation at a time,
// so one already there is cancelled and deleted.
void CDaliSubnet::StartOperation(COperation* operation)
{
    if (operation == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (m_pOperation) {
        Log(0, DL_DETAIL, "Had to Delete Operation (CDaliSubnet::StartOperation)\n");
        DeleteCurrentOperation();
    }
    m_pOperation.reset(operation);
    if (!operation->IsFinished()) {
        CBaseDaliDE* device = operation->GetDevice();
        // The line owns the operation, but it is queued under its device's address if it has one.
        // With no engine running QueueDevice may carry it out and delete it before returning, so
        // the pointer must not be used after this call.
        QueueDevice(device != nullptr ? device->GetShortAddress() : static_cast<uint8_t>(kSubnetAddress),
                    operation->GetPriority());
    } else if (operation->GetResult() != COperation::kResultRunning) {
        // Finished before it began.
        DeleteCurrentOperation();
    }
}

void CDaliSubnet::SetOperationProgress(uint32_t kind, uint8_t address)
{
    m_OperationProgress = kind;
    m_ProgressAddress = address;
    NotifyObservers(0x100, 0, this);
}

bool CDaliSubnet::IsEmergencyDeviceUnderTest(uint8_t address)
{
    // 255 is answered quietly as no device; other addresses without an active emergency unit are
    // reported.
    if (address == 255)
        return false;
    if (address >= kSubnetAddress) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    auto* unit = dynamic_cast<CDaliEmergencyDE*>(GetChild(address));
    if (unit == nullptr || unit->GetEmergencyState() == 0) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    return unit->IsTestOrIdentifyActive();
}

// The mask is also the line's priority in the list, so clearing the last bit passes 0 and takes
// the line off it. An unchanged mask returns early and keeps the line's place.
void CDaliSubnet::SetSubnetWork(uint32_t mask)
{
    if (mask == m_SubnetWork)
        return;
    m_SubnetWork = mask;
    QueueDevice(static_cast<uint8_t>(kSubnetAddress), mask);
}

void CDaliSubnet::AddSubnetWork(uint32_t bits)
{
    SetSubnetWork(m_SubnetWork | bits);
}

void CDaliSubnet::ClearSubnetWork(uint32_t bits)
{
    SetSubnetWork(m_SubnetWork & ~bits);
}

// ---- Fades and the scene panel's colour --------------------------------------------------

// StoreModifier and CancelAcceleration are with the fades (DaliSubnet_fade.cpp).

void CDaliSubnet::SetCorvantisColour(uint16_t x, uint16_t y, uint16_t mirek)
{
    m_ColourX = x;
    m_ColourY = y;
    m_ColourMirek = mirek;
}

void CDaliSubnet::GetCorvantisColour(uint16_t& x, uint16_t& y, uint16_t& mirek) const
{
    x = m_ColourX;
    y = m_ColourY;
    mirek = m_ColourMirek;
}

// ---- Discovery and physical selection ----------------------------------------------------

void CDaliSubnet::DoRefresh(uint32_t mode, uint8_t address)
{
    // 0xFF means the whole line and becomes -1, which the log shows as address 0.
    const int32_t target = address == 0xFF ? -1 : address;
    Log(kFeatureFinding, DL_WARNING, "\x1b" "37mCDaliSubnet::DoRefresh() address %d.%2u",
        static_cast<int>(GetID() + 1), static_cast<unsigned>(target + 1));
    // Under policy 2 the search is only announced as an event, not started. Mode 5 or a set
    // m_RefreshGate passes this by.
    if (mode != 5 && GetDiscoveryPolicy() == 2 && m_RefreshGate == 0) {
        // The target sits above bit 8 and the mode below it: address 3 with mode 1 gives 0x0601,
        // and the whole line gives 0xFE00 plus the mode.
        ReportEvent(DSE_WouldRefresh, static_cast<uint16_t>(static_cast<uint32_t>(target) << 9 | mode));
        return;
    }
    // Done after the event, which therefore carries the mode that was asked for.
    if (mode == 0 && GetChildCount() != 0)
        mode = 1;
    StartOperation(new COperationDiscover(this, mode, address));
}

void CDaliSubnet::Discover()
{
    Log(kFeatureFinding, DL_DETAIL, "Discover (Type %u)\n", static_cast<unsigned>(m_DiscoverType));
    if (m_DiscoverType != 0)
        DoRefresh(0, 0xFF);
}

void CDaliSubnet::DiscoverOnLine()
{
    if (PostCall([this] { Discover(); }))
        return;
    // Reached when PostCall does not take the call. The system lock comes before the node lock;
    // taking them the other way round elsewhere could deadlock.
    CCSLockGuard system(&GetGlobalLock(), "CDaliSubnet::DiscoverOnLine");
    CCSLockGuard node(GetLock(), "CDaliSubnet::DiscoverOnLine");
    Discover();
}

// Type 0 switches off more than Discover: both kinds of polling are disabled with it, and any
// other type enables them again.
void CDaliSubnet::SetDiscoverType(uint32_t type)
{
    m_DiscoverType = type;
    SetDisableBackgroundPolling(type == 0, false);
    SetDisableForegroundPolling(type == 0, false);
}

void CDaliSubnet::StartPhysicalSelection(uint32_t mode)
{
    if (!IsEngineRunning()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    StartOperation(new COperationPhysSelection(this, mode));
    // While the flag is set every idle tick looks for the selected device.
    if (mode == 1) {
        m_PhysicalSelection = 1;
        SetTickDeadline(1000);
    } else {
        m_PhysicalSelection = 0;
    }
}

void CDaliSubnet::PhysicalSelectionFound(uint8_t address)
{
    if (GetChild(address) == nullptr || m_PhysicalSelection == 0) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    // Observers are told while the flag is still set. Clearing it afterwards makes a second find
    // for the same selection be reported and ignored.
    NotifyObservers(0x100, 0, this);
    m_PhysicalSelection = 0;
}

// ---- Children -----------------------------------------------------------------------------

void CDaliSubnet::ForgetFadeRequest(uint32_t address)
{
    // A request the device left behind has nobody to send it for any more.
    if (address < kFadeGroupBase)
        m_FadeTable[address] = MakeFadeTable()[0];
}

CXNode* CDaliSubnet::RemoveSubNode(uint32_t address, bool notify)
{
    // The device being served is about to go, so its packet and the operation are dropped first;
    // otherwise NextTransaction would look up an address without a child.
    if (address == m_CurrentAddress) {
        Log(0, DL_DETAIL, "Had to Reset driver state");
        ResetDriverState();
    }
    if (IsEngineRunning())
        Log(0, DL_DETAIL, "Remove Subnode %u\n", static_cast<unsigned>(address + 1));
    ForgetFadeRequest(address);
    return CXSubNet::RemoveSubNode(address, notify);
}

bool CDaliSubnet::DeleteChildUsingIndex(uint32_t address, uint32_t reason)
{
    ClearNodeStatus(kStatusNoFreeAddresses, 0);
    // For reason 6 a device that can be reached is only given the delete work, and false says that
    // the child still exists. A missing or unreachable one goes at once.
    if (reason == 6) {
        CBaseDaliDE* device = GetDaliChild(address);
        if (device != nullptr && device->IsReachable() && !device->IsMissing()) {
            Log(0, DL_DETAIL, "DeleteChild");
            // The device's address is removed on the line first.
            device->AddPendingWork(CBaseDaliDE::kWorkDeleteAction);
            return false;
        }
    }
    return CXSubNet::DeleteChildUsingIndex(address, reason);
}

void CDaliSubnet::RefreshLoadLevels()
{
    for (CXNode* child : ChildNodes())
        if (child->IsLoadDevice())
            child->RefreshCurrentLevel();
}

void CDaliSubnet::SetSensorChannelModes(uint32_t mode)
{
    if (GetChildList() == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    for (CXNode* child : ChildNodes())
        if (auto* device = dynamic_cast<CBaseDaliDE*>(child))
            device->SetSensorChannelMode(0, mode);
}

bool CDaliSubnet::AreSensorChannelsEnabled(uint32_t channel)
{
    if (GetChildList() == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // One DALI child with the channel off decides the answer. Children of other kinds are passed
    // over, so a list without DALI devices gives true.
    for (CXNode* child : ChildNodes())
        if (auto* device = dynamic_cast<CBaseDaliDE*>(child); device != nullptr && !device->IsSensorChannelEnabled(channel))
            return false;
    return true;
}

// ---- The queue thread ---------------------------------------------------------------------

uint32_t CDaliSubnet::CustomThreadStart()
{
    const uint32_t started = CXSubNet::CustomThreadStart();
    // A failure of the base class is passed on, and the line then sends no start command.
    if (started != 0)
        return started;
    SetTickDeadline(1000);
    StartSubnet();
    return 0;
}

bool CDaliSubnet::PopAndProcess()
{
    // A deferred message waits for the line: the queue keeps the ones after it.
    if (!m_DeferredMessage.empty())
        return false;
    return CXSubNet::PopAndProcess();
}

// ---- System messages ----------------------------------------------------------------------

void CDaliSubnet::MessageFromQ(CXMsg& msg, uint8_t* replyBuffer)
{
    if (!msg.HasOperation()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (msg.GetCommand() == SysXPropagateHistory) {
        if (msg.GetPayloadSize() == 4) {
            uint32_t word = 0;
            std::memcpy(&word, msg.GetPayload(), 4);
            // The payload has its high byte first: 12 34 56 78 loads as 0x78563412 and is swapped
            // to 0x12345678. The XOR then flips the kFromSubnet mark rather than just setting it.
            LogToHistory(__builtin_bswap32(word) ^ DaliHistoryWord::kFromSubnet);
        }
        return;
    }
    // False means the line has no use for the message, and the base class handles it.
    if (!StoreOrProcessCommsMessage(msg))
        CXSubNet::MessageFromQ(msg, replyBuffer);
}

bool CDaliSubnet::StoreOrProcessCommsMessage(CXMsg& msg)
{
    const uint16_t command = msg.GetCommand();
    // A new case with a higher command number is reached only if this bound is raised too.
    if (command > SysXEmergencyIdentify)
        return false;
    switch (command) {
    case SysXDirectLevelLastTP:
    case SysXCallSceneLastTP:
    case SysXModifyProportion:
    case SysXDirectProportion: {
        if (!msg.IsGroupMessage())
            return false;
        const uint32_t group = msg.GetGroup();
        if (group == 0)
            return false;
        if (group == 0xFFFF)
            ReportAssert(kModule, __LINE__);
        // Held over both the lookup and AccelerateComms, so the group's entry cannot change
        // between them for others who take this lock.
        CCSLockGuard node(GetLock(), "CDaliSubnet::StoreOrProcessCommsMessage");
        return m_AccelerationMap.count(static_cast<uint16_t>(group)) != 0 && AccelerateComms(msg, group);
    }
    case SysXSendProtocolDirect:
    case SysXUIRefreshNode:
    case SysXSwapNodeIDs:
    case SysXEmergencyIdentify: {
        if (!msg.IsAtNodeDepth(this))
            return false;
        if (IsDriverIdle()) {
            ProcessCommsMessage(msg);
            return true;
        }
        const uint16_t length = msg.GetLength();
        // Only one message can wait. A second one, or one of unsuitable length, is dropped, and
        // true still keeps it from the base class.
        if (!m_DeferredMessage.empty() || length > kMaxDeferredBytes || length < 4) {
            ReportAssert(kModule, __LINE__);
            return true;
        }
        // The length is in bytes and rounded up to whole words, so 10 bytes take 3. NextPending
        // rebuilds the message from this copy.
        m_DeferredMessage.assign(msg.GetWords(), msg.GetWords() + (length + 3) / 4);
        return true;
    }
    default:
        return false;
    }
}

// Runs directly when the driver is idle, or later from NextPending for a deferred message, so no
// reply buffer is at hand here.
void CDaliSubnet::ProcessCommsMessage(CXMsg& msg)
{
    switch (msg.GetCommand()) {
    case SysXSendProtocolDirect:
        if (!HasFlag(Discovered)) {
            // The payload is the raw interface message: a length byte and its bytes.
            const uint16_t size = msg.GetPayloadSize();
            const uint8_t* payload = msg.GetPayload();
            // A length byte of 6 needs a payload of at least 7 bytes; with less, SendCommandDirect
            // would read past its end.
            if (payload == nullptr || size == 0 || size_t{payload[0]} + 1 > size) {
                DIAG_LOG(FeatureWord(kFeatureDirect), DL_DETAIL, 0,
                         "SendCommandDirect Fail -> payload of %u bytes", static_cast<unsigned>(size));
                break;
            }
            SendCommandDirect(payload);
        }
        break;
    case SysXUIRefreshNode:
        if (msg.IsAtNodeDepth(this) && IsLive() && !HasFlag(Discovered))
            DoRefresh(0, 0xFF);
        break;
    case SysXSwapNodeIDs:
        CXSubNet::MessageFromQ(msg, nullptr);
        break;
    case SysXEmergencyIdentify:
        Log(kFeatureMessages, DL_DETAIL, "\x1b" "36mCDaliSubnet::ProcessCommsMessage() SysXEmergencyIdentify\n");
        // This only marks the work; GetSubnetMessage sends the frames when the line's turn comes.
        if (msg.IsAtNodeDepth(this))
            AddSubnetWork(kWorkEmergencyIdentify);
        break;
    default:
        break;
    }
}
