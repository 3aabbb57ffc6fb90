/*
 * Runs a DALI line through a serial interface. Connect opens and sets up the port, probes the
 * interface and starts a receive thread, which assembles bytes into packets and pushes them into a
 * ring queue. The node's own event handling takes one packet per round from that queue and
 * interprets it, while outgoing packets pass through Write. Separate locks cover the port pointer,
 * the queue and the flag with which the receive thread reports its end. Disconnect has to finish
 * before the node goes away, because the receive thread works on its members.
 */
#include "subnets/Win32DaliSubnet.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <system_error>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "foundation/DiagnosticsTypes.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"
#include "model/SysXMsg.h"
#include "model/records/ProductId.h"
#include "platform/Thread.h"
#include "platform/Tick.h"
#include "system/RootServices.h"
#include "system/SysXRoot.h"

namespace {
constexpr const char* kModule = "Win32DaliSubnet";
constexpr uint8_t kLengthLimit = 32;
constexpr uint8_t kIgnoredByte = 0xFF;
constexpr uint32_t kModemSettleMs = 100;
constexpr uint32_t kThreadStartDelayMs = 200;
// The receive thread runs at the top of the scale the platform gives.
constexpr int32_t kHighestPriority = 2;
// A port that keeps failing is read again only after this, so that the
// thread does not spin.
constexpr uint32_t kFailedReadPauseMs = 100;
} // namespace

CWin32DaliSubnet::CWin32DaliSubnet(const CProductId& productId, uint32_t id, const CEntity* productInfo)
    : CDaliSubnet(productId, id, productInfo)
{
    SetFlag(kSerialLineFlag, true);
}

// Only remembers the port: nothing is opened before OpenPort or Connect, so lines can be made just
// to list ports.
CWin32DaliSubnet::CWin32DaliSubnet(uint32_t subnetNumber, int32_t interfaceType, const std::string& portName)
    : CDaliSubnet(CProductId(kSubFamily, 0), subnetNumber, nullptr), m_InterfaceType(interfaceType), m_PortName(portName)
{
    SetFlag(kSerialLineFlag, true);
}

CWin32DaliSubnet::~CWin32DaliSubnet()
{
    // The receive thread pushes to this node and the sender calls Write: all
    // of them end while this class exists.
    Disconnect();
    KillThreadAndEvents();
}

// ---- The port --------------------------------------------------------------------------------

uint32_t CWin32DaliSubnet::OpenPort(const std::string& name)
{
    const uint32_t code = Connect(name);
    if (code == kConnected) {
        SetFlag(kConnectedFlag, true);
        // This starts the node's event thread, separate from the receive thread that Connect has
        // already started. A packet that arrives before it runs is queued without an event.
        MyCreateThread(0);
    } else if (code != kCouldNotOpen) {
        // A port that cannot be opened is an ordinary outcome for the caller to handle; only a
        // failure during set-up is asserted.
        ReportAssert(kModule, __LINE__);
    }
    return code;
}

uint32_t CWin32DaliSubnet::FailConnect(uint32_t code, const char* text, int error)
{
    Log(0, DL_DETAIL, "CWin32DaliSubnet::Connect - %s, gle: %u\n", text, static_cast<unsigned>(error));
    DIAG_LOG(DF_INFO, DL_ERROR, 0, "CWin32DaliSubnet::Connect to port %s failed - %s, gle: %u\n", m_PortName.c_str(),
             text, static_cast<unsigned>(error));
    // The failing returns of Connect pass through here, so a port that opened but could not be set
    // up does not stay open.
    Disconnect();
    return code;
}

uint32_t CWin32DaliSubnet::Connect(const std::string& name)
{
    // A second connect starts from a closed port.
    Disconnect();
    // An empty name means the port used last or given at construction.
    if (!name.empty())
        m_PortName = name;
    // A bare name is looked up under /dev: "ttyUSB0" becomes "/dev/ttyUSB0", while a name with a
    // slash is used as it stands.
    const std::string path = m_PortName.find('/') == std::string::npos ? "/dev/" + m_PortName : m_PortName;
    auto port = std::make_unique<platform::SerialPort>();
    int error = port->Open(path);
    if (error != 0)
        return FailConnect(kCouldNotOpen, "Could not open port", error);
    {
        // The port is opened in a local and published under the lock, because Write and IsPortOpen
        // may look at the pointer from other threads.
        std::lock_guard<std::mutex> guard(m_PortLock);
        m_pPort = std::move(port);
    }
    // The event mask and the driver's queue sizes have no counterpart here.
    if ((error = m_pPort->Purge()) != 0)
        return FailConnect(kSetupFailed, "Could not purge the port", error);
    if ((error = m_pPort->SetTimeouts(kReadIntervalMs, kWriteTotalMs)) != 0)
        return FailConnect(kSetupFailed, "Could not set timeouts for port", error);
    if ((error = m_pPort->GetLineSettings()) != 0)
        return FailConnect(kSetupFailed, "Could not get port state", error);
    if ((error = m_pPort->SetLineSettings(kBaudRate)) != 0)
        return FailConnect(kSetupFailed, "Could not set port state", error);

    // The probe has to precede the receive thread and any traffic, as it switches DTR and RTS.
    m_NewStyle = DetectInterfaceStyle(*m_pPort);
    Log(0, DL_DETAIL, m_NewStyle ? "Treating as New Style Interface\n" : "Treating as Old Style Interface\n");

    // With the sleeps of the probe, 200 ms for a new-style interface and 300 ms for an old one,
    // Connect blocks its caller for 400 to 500 ms.
    platform::SleepMs(kThreadStartDelayMs);
    Log(0, DL_DETAIL, "CWin32DaliSubnet::Connect - About to create thread\n");
    // Reset before the thread starts: a packet left half received by an earlier connection must
    // not be continued, and a done flag still set from the last thread would end the wait in
    // Disconnect at once.
    m_ReceivedCount = 0;
    {
        std::lock_guard<std::mutex> guard(m_RxDoneLock);
        m_RxDone = false;
    }
    try {
        m_RxThread = std::thread([this] { ThreadProcInstance(); });
    } catch (const std::system_error& failure) {
        {
            std::lock_guard<std::mutex> guard(m_RxDoneLock);
            m_RxDone = true;
        }
        // No thread was made, so m_RxThread is not joinable and the Disconnect inside this call
        // goes straight to closing the port.
        return FailConnect(kSetupFailed, "CDaliSubnet::Failed to create Rx thread", failure.code().value());
    }
    return kConnected;
}

// Tells the interfaces apart by whether DCD changes when DTR drops. DCD on with DTR high and off
// with DTR low means new style; the same reading twice means old style. If a modem line cannot be
// driven or read, the answer is old style as well.
bool CWin32DaliSubnet::DetectInterfaceStyle(platform::SerialPort& port) const
{
    bool first = false;
    bool second = false;
    if (port.SetDtr(true) != 0 || port.SetRts(true) != 0)
        return false;
    platform::SleepMs(kModemSettleMs);
    if (port.GetDcd(first) != 0)
        return false;
    if (port.SetDtr(false) != 0)
        return false;
    platform::SleepMs(kModemSettleMs);
    const bool readable = port.GetDcd(second) == 0;
    // A new-style interface is left with DTR low.
    if (readable && first != second)
        return true;
    // An old-style interface takes its power from DTR.
    (void)port.SetDtr(true);
    platform::SleepMs(kModemSettleMs);
    return false;
}

bool CWin32DaliSubnet::IsPortOpen() const
{
    std::lock_guard<std::mutex> guard(m_PortLock);
    return m_pPort != nullptr && m_pPort->IsOpen();
}

void CWin32DaliSubnet::Disconnect()
{
    // False when no thread was started or it has already been joined, so a repeated call only
    // closes the port. Never call this on the receive thread, which would then wait for itself.
    if (m_RxThread.joinable()) {
        // Wakes a read in progress, so the thread can leave without sitting out its time-out.
        m_pPort->Wake();
        Log(0, DL_DETAIL, "CWin32DaliSubnet::Waiting for Worker Thread to Terminate\n");
        std::unique_lock<std::mutex> lock(m_RxDoneLock);
        for (uint32_t counter = 1; !m_RxDone; ++counter) {
            if (m_RxDoneChanged.wait_for(lock, std::chrono::milliseconds(kWaitStepMs), [this] { return m_RxDone; }))
                break;
            if (counter <= kMoreWaitSteps)
                Log(0, DL_ERROR, "CWin32DaliSubnet::Disconnect(): failed to disconenct after 5 secs, ctr: %u, gle: %u",
                    static_cast<unsigned>(counter), 0u);
            else
                break;
        }
        // The thread needs this lock to report its end; keeping it during the join would block
        // both sides for ever.
        lock.unlock();
        // The thread uses this node: it is waited for even past the last step.
        m_RxThread.join();
    }
    // The port is closed only after the join, because the thread reads through a reference to it.
    std::lock_guard<std::mutex> guard(m_PortLock);
    if (m_pPort != nullptr) {
        m_pPort->Close();
        m_pPort.reset();
    }
    SetFlag(kConnectedFlag, false);
}

void CWin32DaliSubnet::ThreadProcInstance()
{
    platform::NameThread(platform::CurrentThreadId(), "DaliRx");
    // Raising a thread's priority takes a privilege an ordinary user lacks:
    // the thread then reads at the priority it has.
    if (platform::SetCurrentThreadPriority(kHighestPriority) != 0)
        Log(0, DL_DETAIL, "CDaliSubnet::Failed to SetThreadPriority");
    // Stays valid for the whole loop, as Disconnect joins this thread before it resets the
    // pointer.
    platform::SerialPort& port = *m_pPort;
    uint8_t bytes[kPacketSize];
    uint32_t counter = 0;
    for (;;) {
        // At the start of a packet its length is unknown, so a single byte is read. After a length
        // byte of 5, m_ExpectedLength is 6 and one byte is in, so the next read asks for the
        // remaining 5.
        size_t wanted = 1;
        if (m_ReceivedCount != 0 && m_ExpectedLength > m_ReceivedCount)
            wanted = static_cast<size_t>(m_ExpectedLength - m_ReceivedCount);
        size_t got = 0;
        int error = 0;
        const auto result = port.Read(bytes, wanted, kWaitStepMs, got, error);
        if (result == platform::SerialPort::ReadResult::Woken) {
            Log(0, DL_DETAIL, "CWin32DaliSubnet::ThreadProcInstance - thread terminate received\n");
            break;
        }
        if (result == platform::SerialPort::ReadResult::Data) {
            counter = 0;
            // One time stamp serves the whole read: bytes delivered together count as having no
            // gap, and the gap test works only between reads.
            const uint32_t now = platform::TickCount32();
            for (size_t i = 0; i < got; ++i)
                ProcessRxByte(bytes[i], now);
            continue;
        }
        if (result == platform::SerialPort::ReadResult::Timeout) {
            // Every time-out counts; after the last logged one a new read begins.
            ++counter;
            if (counter <= kMoreWaitSteps)
                DIAG_LOG(DF_SYSTEM, DL_ERROR, 0,
                         "CWin32DaliSubnet::ThreadProcInstance failed to obtain resource after 5 secs, ctr: %u, gle: %u",
                         static_cast<unsigned>(counter), 0u);
            else
                counter = 0;
            continue;
        }
        Log(0, DL_DETAIL, "ReadFile failed (%d)\n", error);
        // A port that has gone (the device unplugged) fails at once, every time.
        if (port.WaitForWake(kFailedReadPauseMs)) {
            // The pause itself listens for the wake-up, so a failing port does not hold up
            // Disconnect.
            Log(0, DL_DETAIL, "CWin32DaliSubnet::ThreadProcInstance - thread terminate received\n");
            break;
        }
    }
    // The flag changes under the lock, so Disconnect cannot test it, find it false and then miss
    // the notification.
    std::lock_guard<std::mutex> guard(m_RxDoneLock);
    m_RxDone = true;
    m_RxDoneChanged.notify_all();
}

// ---- Messages and simulation -------------------------------------------------------------------

void CWin32DaliSubnet::MessageIn(CXMsg& msg, uint8_t* replyBuffer)
{
    const uint16_t command = msg.OperationCommandOrNone();
    // An emergency test sent to a line marked missing leaves a fault in the emergency log. The
    // qualified call reads the status kept by CXNode and bypasses any override.
    if ((command == SysXStartEmergencyFT || command == SysXStartEmergencyDT) &&
        (CXNode::GetNodeStatus() & kStatusMissing) != 0) {
        CSysXRoot* root = GetRoot();
        if (IRootLog* log = root != nullptr ? root->GetEmergencyLog() : nullptr) {
            SysXMsgBuffer buffer{};
            // The logged fault carries this line's own address, while its sender is taken from the
            // test command.
            BuildAddressEx(buffer.data(), nullptr, false);
            CXMsg fault;
            if (fault.ChangeTree(buffer.data(), false)) {
                fault.AddOperation(SysXMakeOperation(SysXEmergencySubnetFault, 0));
                log->LogMessage(fault, msg.GetSenderAddress(), 0);
            } else {
                ReportAssert(kModule, __LINE__);
            }
        }
    }
    // The command is passed on whether or not a fault was logged.
    CDaliSubnet::MessageIn(msg, replyBuffer);
}

void CWin32DaliSubnet::Simulate(uint32_t kind, uint32_t value)
{
    // Each call simulates one child, the next after the last one served, and skips empty slots.
    // With the cursor at 2 and slots 3 and 4 empty, child 5 is next; after the last slot the
    // search goes on at 0. The step limit ends the loop when there are no children.
    const auto limit = static_cast<int32_t>(GetMaxChildren());
    for (int32_t step = 0; step < limit; ++step) {
        if (++m_SimulationCursor >= limit)
            m_SimulationCursor = 0;
        if (CXNode* child = GetChild(static_cast<uint32_t>(m_SimulationCursor))) {
            child->Simulate(kind, value);
            return;
        }
    }
}

// ---- The interface list ----------------------------------------------------------------------

void CWin32DaliSubnet::EnumerateCommPorts(PortList& list)
{
    EnumerateCommPorts(list, "/sys/class/tty");
}

void CWin32DaliSubnet::EnumerateCommPorts(PortList& list, const std::string& classFolder)
{
    list.clear();
    for (const std::string& path : platform::ListSerialPorts(classFolder, kMaxListedPorts)) {
        // Each port found becomes an unopened line with number 0, named after its path.
        auto line = std::make_unique<CWin32DaliSubnet>(0, kCommPort, path);
        line->SetName(path, false);
        list.push_back(std::move(line));
    }
}

CWin32DaliSubnet::PortList& CWin32DaliSubnet::CommPortList()
{
    // Filled as it is made, so that it goes at exit before what its nodes use.
    static PortList list = [] {
        PortList ports;
        EnumerateCommPorts(ports);
        return ports;
    }();
    // The ports are scanned on the first call only; one plugged in later appears once
    // EnumerateCommPorts is run on this list again.
    return list;
}

void CWin32DaliSubnet::CustomEvents(uint32_t event)
{
    CalculateTimeout();
    switch (event) {
    case EventWakeup:
        MyResetEvent(EventWakeup);
        break;
    case EventCommsIn:
        // One packet per round; a packet pushed meanwhile sets the event again.
        MyResetEvent(EventCommsIn);
        GetDaliMessage();
        if (GetQueuedPacketCount() != 0)
            MySetEvent(EventCommsIn);
        break;
    case EventCommsTimeout:
        // Nothing in this line arms the driver timer.
        ReportAssert(kModule, __LINE__);
        MyResetEvent(EventCommsTimeout);
        break;
    default:
        break;
    }
    // Runs after every event, whichever it was, so the driver gets its turn right after a packet
    // has been taken in.
    ServiceDriver();
}

bool CWin32DaliSubnet::Write(const uint8_t* packet, bool shortForm)
{
    if (packet == nullptr)
        return false;
    // The short form skips the length byte and sends the three bytes behind it. The long form
    // sends the length byte too: the reset packet {0x01, 0x8C} has length 1 and goes out as 2
    // bytes.
    const uint8_t* bytes = shortForm ? packet + 1 : packet;
    // A length byte past the transmit packet would read beyond the caller's bytes.
    const uint32_t length = shortForm ? 3u : std::min<uint32_t>(packet[0], kPacketBytes) + 1u;
    // Held until the write is over, so that two senders cannot mix their bytes and Disconnect
    // cannot close the port halfway.
    std::lock_guard<std::mutex> guard(m_PortLock);
    if (m_pPort == nullptr || !m_pPort->IsOpen()) {
        DIAG_LOG(FeatureWord(0), DL_DETAIL, 0, "CWin32DaliSubnet::Write - no port open, %u bytes not sent",
                 static_cast<unsigned>(length));
        return false;
    }
    TraceDaliPacket("TX", bytes, length);
    const int error = m_pPort->Write(bytes, length);
    if (error == 0)
        return true;
    Log(0, DL_DETAIL, "CWin32DaliSubnet::Write - failed to write - gle: %u\n", static_cast<unsigned>(error));
    DIAG_LOG(DF_INFO, DL_ERROR, 0, "CWin32DaliSubnet::Write - failed to write - gle: %u", static_cast<unsigned>(error));
    return false;
}

void CWin32DaliSubnet::SendInterfaceReset()
{
    const uint8_t reset[] = {0x01, 0x8C};
    Write(reset, false);
}

std::string CWin32DaliSubnet::GetInterfaceTypeText() const
{
    return m_InterfaceType == kUsb ? "USB" : "Comm Port";
}

// ---- The bytes from the interface -----------------------------------------------------------

void CWin32DaliSubnet::ProcessRxByte(uint8_t byte, uint32_t nowMs)
{
    // The unsigned difference survives the wrap of the tick count: from 0xFFFFFFFB to 5 it gives
    // 10 ms. After too long a gap the partial packet is dropped and this byte begins a new one.
    if (m_ReceivedCount != 0 && nowMs - m_LastByteMs > kMaxByteGapMs) {
        Log(0, DL_DETAIL, "Too big a gap between bytes in the same packet\n");
        m_ReceivedCount = 0;
    }
    m_LastByteMs = nowMs;
    if (m_ReceivedCount == 0) {
        // Skipped only between packets; inside a packet 0xFF is ordinary data.
        if (byte == kIgnoredByte)
            return;
        // A first byte below 32 is a length: 4 announces 5 bytes in all, and 0 makes a complete
        // packet of one byte. A larger one is already the first data byte of a message sent
        // without its length, so two more are awaited.
        if (byte < kLengthLimit) {
            m_RxBuffer[0] = byte;
            m_ExpectedLength = static_cast<uint8_t>(byte + 1);
            m_ReceivedCount = 1;
        } else {
            // A three-byte message is kept with its length byte.
            m_RxBuffer[0] = 3;
            m_RxBuffer[1] = byte;
            m_ExpectedLength = 4;
            m_ReceivedCount = 2;
        }
    } else {
        // The index cannot pass 31, since the largest length byte, 31, gives an expected length of
        // 32.
        m_RxBuffer[m_ReceivedCount++] = byte;
    }
    if (m_ReceivedCount < m_ExpectedLength)
        return;
    TraceDaliPacket("RX", m_RxBuffer.data(), m_ReceivedCount);
    // The whole fixed-size buffer is queued, so bytes past the packet's length may remain from an
    // earlier packet; a reader has to go by the length byte.
    Push(m_RxBuffer);
    m_ReceivedCount = 0;
}

bool CWin32DaliSubnet::Push(const Packet& packet)
{
    {
        CCSLockGuard guard(&m_QueueLock, "CWin32DaliSubnet::Push");
        // When the queue is full the new packet is dropped and the waiting ones are kept.
        if (m_QueueCount >= kQueueSlots) {
            ReportAssert(kModule, __LINE__);
            return false;
        }
        // The free slot lies m_QueueCount places past the head, wrapping at the end: in a ring of
        // 8 with head 6 and 3 packets waiting, it is slot 1.
        m_Queue[(m_QueueHead + m_QueueCount) % kQueueSlots] = packet;
        ++m_QueueCount;
    }
    // The event is set after the queue lock is released, so the woken thread does not run straight
    // into it.
    if (IsThreadRunning())
        MySetEvent(EventCommsIn);
    return true;
}

bool CWin32DaliSubnet::GetDaliMessage()
{
    CCSLockGuard guard(&m_QueueLock, "CWin32DaliSubnet::GetDaliMessage");
    if (m_QueueCount == 0)
        return false;
    const Packet& packet = m_Queue[m_QueueHead];
    // The packet is read in place, so its slot is given up only afterwards and the lock is held
    // throughout; a Push meanwhile has to wait.
    ProcessInterfaceMessage(packet.data(), kPacketSize);
    m_QueueHead = (m_QueueHead + 1) % kQueueSlots;
    --m_QueueCount;
    return true;
}

uint32_t CWin32DaliSubnet::GetQueuedPacketCount() const
{
    CCSLockGuard guard(&m_QueueLock, "CWin32DaliSubnet::GetQueuedPacketCount");
    return m_QueueCount;
}

bool CWin32DaliSubnet::CopyQueuedPacket(uint32_t index, Packet& out) const
{
    CCSLockGuard guard(&m_QueueLock, "CWin32DaliSubnet::CopyQueuedPacket");
    // Index 0 is the oldest packet, and copying leaves the queue unchanged.
    if (index >= m_QueueCount)
        return false;
    out = m_Queue[(m_QueueHead + index) % kQueueSlots];
    return true;
}

void CWin32DaliSubnet::TraceDaliPacket(const char* direction, const uint8_t* bytes, uint32_t length) const
{
    // Tested first so that no text is built for each packet while this logging is off.
    if (bytes == nullptr || !DiagShouldLog(FeatureWord(0), DL_DETAIL))
        return;
    std::string text;
    // The longest piece, such as "0xAB, ", takes six characters and the terminator.
    char part[8];
    for (uint32_t i = 0; i < length; ++i) {
        std::snprintf(part, sizeof(part), i + 1 < length ? "0x%02X, " : "0x%02X", static_cast<unsigned>(bytes[i]));
        text += part;
    }
    Log(0, DL_DETAIL, "%s = [%s]", direction, text.c_str());
}
