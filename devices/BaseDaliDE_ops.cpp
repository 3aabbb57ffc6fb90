// CBaseDaliDE: the pending-work mask, the current transaction and the frames
// the device sends itself when the line engine gives it its turn.
#include "devices/BaseDaliDE.h"
#include "devices/MSensorDE.h"

#include "devices/DaliKeyInterface.h"
#include "devices/DaliSubnetInterface.h"
#include "foundation/Diagnostics.h"
#include "model/NodeData.h"
#include "model/SysXMessageNames.h"
#include "model/SysXMessageWrapper.h"

namespace {

// Turns a device's wishes for the line into frames and transactions, one turn at a time. Work is
// noted as bits in the pending mask, and the device is queued on its subnet with that mask as its
// priority. CreateNextTransaction serves a turn: first the current operation, then the transmit
// step of the receive model, then the mask from its highest bit down. An operation enters through
// SetOperation and leaves through DeleteOperation, whose result code decides what happens to the
// memory image. That step may start a follow-up write, so these methods call into one another and
// depend on the current operation being cleared first.
constexpr const char* kModule = "BaseDaliDE";

// Node flag bit 11: refresh the node's views when its operation completes.
constexpr uint32_t kRefreshOnCompletion = 0x800;
// Fields 2, 3 and 7, sent again after a refresh in the router mode.
constexpr uint16_t kRefreshFieldMask = 0x8C;
// The short address of an operation that has no device.
constexpr uint8_t kNoDeviceAddress = 64;
// The start and kind of a read of the memory image after the GTIN bytes.
constexpr uint32_t kImageStart = 7;
constexpr uint32_t kReadRequested = 7;
// Reads of the key levels of the input units.
constexpr uint32_t kKeyLevelsStart = 0x800B;
constexpr uint32_t kKeyLevelsKind = 4;
// The refresh frame that only these firmware versions need first.
constexpr uint32_t kRefreshQuirkFirst = 0x41C0000;
constexpr uint32_t kRefreshQuirkLast = 0x422FFFF;
// Firmware from which a device with more than eight keys takes the upper indicator byte.
constexpr uint32_t kWideIndicatorVersion = 0x60AFFFF;
constexpr uint8_t kDiscoverResolveAddress = 4;

} // namespace

// ---- Making operations -------------------------------------------------------------------------

COperation* CBaseDaliDE::MakeOperation(OperationKind kind, uint32_t start, uint32_t length, uint32_t readKind)
{
    // The subnet makes the operation, but the caller gets a raw pointer and must hand it to
    // SetOperation, which takes ownership. Start, length and read kind stay 0 for kinds that need
    // none, such as a write.
    IDaliSubnet* subnet = GetDaliSubnet();
    if (subnet == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    OperationRequest request;
    request.kind = kind;
    request.start = start;
    request.length = length;
    request.readKind = readKind;
    COperation* operation = subnet->CreateOperation(request, *this);
    if (operation == nullptr)
        ReportAssert(kModule, __LINE__);
    return operation;
}

uint32_t CBaseDaliDE::GetVersionWord() const
{
    // The fallback 0 lies below both firmware thresholds used in BuildDaliMessage, so a device
    // without a version gets neither the extra refresh frame nor the upper indicator byte.
    return HasField(kVersionField) ? GetSoftwareVersion() : 0;
}

// ---- The pending-work mask -----------------------------------------------------------------------

void CBaseDaliDE::AddPendingWork(uint32_t bits)
{
    // Bits already noted are not queued again. One new bit among several is enough to go on: with
    // mask 0x2000, adding 0x10000 queues the device with 0x12000.
    if ((m_PendingWork & bits) == bits)
        return;
    IDaliSubnet* subnet = GetDaliSubnet();
    // Checked before the mask changes, so that no bit is noted for a device that was never queued;
    // a later call would otherwise return early on that bit.
    if (subnet == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_PendingWork |= bits;
    // The mask is the device's priority on its subnet.
    subnet->QueueDevice(GetShortAddress(), m_PendingWork);
}

bool CBaseDaliDE::QueuePoll(bool force)
{
    // Repeating needs both the mode and the running timer; either alone is no reason to poll.
    const bool repeating = m_RepeatMode != 0 && (m_PacingByte & kTimerRunningBit) != 0;
    if (m_RequestByte == 0 && !repeating && m_PendingInputEvent == kNoInputEvent && !force)
        return false;
    if ((m_PendingWork & kWorkPollMe) == 0)
        AddPendingWork(kWorkPollMe);
    // True means that there is a reason to poll, also when the bit was already set and nothing new
    // was queued. The bit only lists the device for its turn; ServiceTimer does the work.
    return true;
}

bool CBaseDaliDE::CreateNextTransaction()
{
    if (GetDaliSubnet() == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if (m_pOperation) {
        // A running operation keeps the turn, and pending bits wait. Any other result ends it
        // here, and the same turn goes on to the work below.
        const uint32_t result = m_pOperation->CreateTransaction();
        if (result == COperation::kResultRunning)
            return true;
        DeleteOperation(result);
    }
    if (ServiceTimer())
        return true;
    // The poll bit has no case in BuildDaliMessage. It lies below the start of the walk, so
    // leaving it set would end in the warning there. ServiceTimer has just had its chance.
    m_PendingWork &= ~kWorkPollMe;
    // Highest bit first; a bit whose work fails is dropped, not retried.
    for (uint32_t bit = kWorkHighestBit; bit != 0; bit >>= 1) {
        if ((m_PendingWork & bit) == 0)
            continue;
        // Cleared before the work is built, so a bit that the work sets again survives for a later
        // turn. With mask 0x12000 this turn tries the image write (0x10000); if that succeeds,
        // 0x2000 stays for the next one.
        m_PendingWork &= ~bit;
        if (BuildDaliMessage(bit))
            return true;
    }
    return false;
}

bool CBaseDaliDE::BuildDaliMessage(uint32_t bit)
{
    const uint8_t address = GetShortAddress();
    // A DALI address byte holds the short address shifted left by one, with the low bit set for a
    // command and clear for a direct level. Address 5 gives 11 for commands and 10 for the
    // indicator level.
    const auto command = static_cast<uint8_t>(2 * address + 1);
    switch (bit) {
    case kWorkDeleteAction: {
        if (!IsReachable() || IsMissing()) {
            ReportAssert(kModule, __LINE__);
            return false;
        }
        COperation* operation = MakeOperation(OperationKind::DeleteAction);
        if (operation == nullptr)
            return false;
        SetOperation(operation);
        return true;
    }
    case kWorkIndicator: {
        m_LastIndicatorSent = m_IndicatorWord;
        // The upper byte goes into the data transfer register first, so that it is there when the
        // level frame arrives. An indicator word of 0x030500 sends 0x03 to the register and then
        // 0x05 as the level. Only the second frame decides the result.
        if (m_KeyCount > 8 && GetVersionWord() > kWideIndicatorVersion)
            SendFrame(kFlagsPlain, kAddressDTR, static_cast<uint8_t>(m_IndicatorWord >> 16));
        // A direct level to the device's own address carries the indicator byte.
        return SendFrame(kFlagsIndicator, static_cast<uint8_t>(2 * address), static_cast<uint8_t>(m_IndicatorWord >> 8));
    }
    case kWorkRefresh: {
        const uint32_t version = GetVersionWord();
        if (version >= kRefreshQuirkFirst && version <= kRefreshQuirkLast)
            SendFrame(kFlagsCommand, command, 0xFF);
        // The register must hold 0 before the command that follows it, so these two frames keep
        // their order.
        SendFrame(kFlagsPlain, kAddressDTR, 0);
        return SendFrame(kFlagsCommand, command, 40);
    }
    case kWorkIdentifyOn: {
        // INITIALISE with the device's own address: only this device enters the state.
        const bool sent = SendFrame(kFlagsInitialise, kAddressInitialise, command);
        m_IdentifyInProgress = kIdentifyRounds;
        return sent;
    }
    case kWorkIdentifyOff: {
        const bool sent = SendFrame(kFlagsPlain, kAddressTerminate, 0);
        m_IdentifyInProgress = 0;
        return sent;
    }
    case kWorkWriteImage:
        return WriteDeviceData();
    default:
        DIAG_LOG(DF_DEVICES, DL_WARNING, 0, "Problems: BuildDaliMessage(%04X)", static_cast<unsigned>(bit));
        return false;
    }
}

bool CBaseDaliDE::SendFrame(uint8_t flags, uint8_t address, uint16_t command)
{
    IDaliSubnet* subnet = GetDaliSubnet();
    if (subnet == nullptr) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    return subnet->SendDaliFrame(flags, address, command) != 0;
}

// ---- The current operation -----------------------------------------------------------------------

void CBaseDaliDE::SetOperation(COperation* operation)
{
    // The replaced code lies outside the range that DeleteOperation passes on, so the old
    // operation has no completion work and cannot start a follow-up write that would take the
    // place of the new one. A null argument therefore just drops the current operation.
    if (m_pOperation) {
        DIAG_LOG(DF_DEVICES, DL_WARNING, 0, "Had to delete Operation !!!");
        DeleteOperation(kResultReplaced);
    }
    if (operation == nullptr)
        return;
    m_pOperation.reset(operation);
    // An operation that has not finished waits for its first transaction,
    // whichever state it starts at.
    if (!operation->IsFinished()) {
        IDaliSubnet* subnet = GetDaliSubnet();
        if (subnet == nullptr) {
            ReportAssert(kModule, __LINE__);
            return;
        }
        // An operation without a device is queued under 64, one past the highest DALI short
        // address 63, so it cannot be taken for a device's own entry.
        subnet->QueueDevice(operation->GetDevice() != nullptr ? GetShortAddress() : kNoDeviceAddress,
                            operation->GetPriority());
        return;
    }
    // An operation that is already finished when it is handed over needs no turn on the line; its
    // result is dealt with at once.
    const uint32_t result = operation->GetResult();
    if (result != COperation::kResultRunning)
        DeleteOperation(result);
}

void CBaseDaliDE::DeleteOperation(uint32_t code)
{
    if (code == COperation::kResultRunning) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (!m_pOperation)
        return;
    // The operation is gone before its result is handled, because OnOperationResult can install a
    // new one through WriteDeviceData. Resetting afterwards would destroy that new operation.
    m_pOperation->Detach();
    m_pOperation.reset();
    if (GetNodeStatus() & kStatusRefreshing) {
        DIAG_LOG(DF_DEVICES, DL_DETAIL, 0, "Found node Refreshing at DeleteOperation");
        ClearNodeStatus(kStatusRefreshing, 2);
    }
    if (code >= kResultDone && code <= kResultCancelled)
        OnOperationResult(code, true);
}

bool CBaseDaliDE::TryCancelling()
{
    DIAG_LOG(DF_DEVICES, DL_DETAIL, 0, "TryCancelling");
    if (!m_pOperation || !m_pOperation->IsInterruptible())
        return false;
    DIAG_LOG(DF_DEVICES, DL_DETAIL, 0, "Deleting Operation");
    const uint32_t state = m_pOperation->GetState();
    // The state decides whether completion still runs: states 2, 3 and 5 report a cancel, which
    // runs the completion tail, while other states report nothing and leave the refresh flag set
    // for a later operation.
    DeleteOperation(state == 2 || state == 3 || state == 5 ? kResultCancelled : kResultNothing);
    return true;
}

void CBaseDaliDE::OnOperationResult(uint32_t code, bool send)
{
    switch (code) {
    case kResultDone:
    case kResultDoneCopy:
        if (IsRouterMode()) {
            // The router keeps the design's image and writes what the device lacks.
            if (HasShadowImage() && CompareMaps())
                WriteDeviceData();
        } else if (HasShadowImage() && GetE2Size() != 0) {
            // Outside the router mode the device's image wins and is copied into field 3. The
            // element range is inclusive: an offset of 20 and a size of 128 give 20 to 147. The
            // base class's SetField is named explicitly to bypass this class's override.
            SetFieldResult result;
            const uint16_t first = GetNodeData()->GetFieldOffset(kE2Field);
            CDevice::SetField(result, kE2Field, m_ShadowImage.data(), send, first,
                              static_cast<uint16_t>(first + GetE2Size() - 1));
            if (result.changed && send)
                NotifyLevelChanged();
        }
        CompletionTail();
        break;
    case kResultTailOnly:
    case kResultCancelled:
        CompletionTail();
        break;
    case kResultMismatch: {
        // Two mismatches make ReadMemoryImage refuse further reads, until a new control poll or a
        // refresh message sets the count back to 0. The log shows the address counted from 1.
        ++m_MismatchCount;
        DIAG_LOG(DF_DEVICES, DL_WARNING, 0, "Op_E2Mismatch @ %u", static_cast<unsigned>(GetID()) + 1);
        // The image read does not belong here: another device may answer at this address.
        if (IDaliSubnet* subnet = GetDaliSubnet())
            subnet->DoRefresh(kDiscoverResolveAddress, GetShortAddress());
        else
            ReportAssert(kModule, __LINE__);
        break;
    }
    default:
        break;
    }
}

void CBaseDaliDE::CompletionTail()
{
    // The flag makes this a one-time step: it is cleared here, so later operations leave the views
    // alone until it is set again.
    if (!HasFlag(kRefreshOnCompletion))
        return;
    if (IsRouterMode())
        MarkFieldsChanged(kRefreshFieldMask);
    SetFlag(kRefreshOnCompletion, false);
    RemoveFromViews();
}

void CBaseDaliDE::OnMemoryChanged(bool send)
{
    // For a live, enabled device a change that is not to be sent is handled like a finished read,
    // while one to be sent queues an image write. A missing device gets only the completion tail,
    // since nothing can be written to it.
    if (IsLive() && !IsDisabledNode()) {
        if (!send)
            OnOperationResult(kResultDoneCopy, false);
        else if (IsMissing())
            CompletionTail();
        else
            AddPendingWork(kWorkWriteImage);
        return;
    }
    if (!send)
        RemoveFromViews();
}

// ---- Memory reads and writes ---------------------------------------------------------------------

bool CBaseDaliDE::ReadDeviceData(uint32_t start, uint32_t length, uint32_t kind)
{
    // Pending bits alone are merely logged and the read goes ahead. A current operation blocks it
    // unless it has finished; one still in its first state is queued again so that it gets its
    // turn. False means that no read was started.
    if (m_PendingWork != 0 || m_pOperation) {
        DIAG_LOG(DF_DEVICES, DL_DETAIL, 0, "ReadDeviceData when the Device Engine is not Idle");
        if (m_pOperation) {
            if (m_pOperation->GetState() == COperation::kStateFirst) {
                if (IDaliSubnet* subnet = GetDaliSubnet())
                    subnet->QueueDevice(m_pOperation->GetDevice() != nullptr ? GetShortAddress() : kNoDeviceAddress,
                                        m_pOperation->GetPriority());
                return false;
            }
            // One in flight keeps the line; a finished one gives way.
            if (!m_pOperation->IsFinished() || m_pOperation->GetResult() == COperation::kResultRunning)
                return false;
            DeleteOperation(m_pOperation->GetResult());
        }
    }
    COperation* operation = MakeOperation(OperationKind::Read, start, length, kind);
    if (operation == nullptr)
        return false;
    SetOperation(operation);
    return true;
}

bool CBaseDaliDE::WriteDeviceData()
{
    // A refusal returns false, which lets CreateNextTransaction go on to the next bit. The write
    // bit is already cleared by then, so the write is not retried by itself.
    if (IsDisabledNode() || !IsLive() || (GetNodeStatus() & kStatusDeviceMissing) != 0)
        return false;
    COperation* operation = MakeOperation(OperationKind::Write);
    if (operation == nullptr)
        return false;
    SetOperation(operation);
    return true;
}

bool CBaseDaliDE::ReadMemoryImage(uint32_t kind)
{
    if (m_MismatchCount >= 2)
        return false;
    // The read starts after the seven GTIN bytes and runs to the end of the image: 256 bytes give
    // a length of 249, and 128 give 121.
    return ReadDeviceData(kImageStart, (GetE2Size() - kImageStart) & 0xFF, kind);
}

bool CBaseDaliDE::QueueWriteIfChanged()
{
    // The comparison covers the whole E2 size, so the shadow copy must be at least that long.
    // Before the first read it is empty and nothing is queued.
    if (GetE2Size() == 0 || m_ShadowImage.size() < GetE2Size()) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if (IsImageEqualToShadow())
        return false;
    AddPendingWork(kWorkWriteImage);
    return true;
}

// ---- Polls --------------------------------------------------------------------------------------

bool CBaseDaliDE::StartPollControl()
{
    // Each poll round allows the image reads two mismatches again.
    m_MismatchCount = 0;
    COperation* operation = MakeOperation(OperationKind::PollControl);
    if (operation != nullptr)
        SetOperation(operation);
    // The countdown starts at 10, so the ninth poll brings it to 1 and queues the end of the
    // identify. It then rests at 1 until the frame is built, which sets it to 0, so the end is
    // queued once.
    if (m_IdentifyInProgress > 1) {
        // An identify ends in the round in which the countdown reaches 1.
        if (--m_IdentifyInProgress == 1)
            AddPendingWork(kWorkIdentifyOff);
    }
    return operation != nullptr;
}

bool CBaseDaliDE::StartPollOperations()
{
    // Polls are the lowest work: they start only when the mask is empty and no operation is
    // current.
    if (m_PendingWork != 0 || m_pOperation)
        return false;
    if (IsMissing()) {
        if (GetGlobalOptionBits() != 0)
            Simulate(0, 0);
        return false;
    }
    auto hasGroupInput = [this](uint32_t index) {
        // A key node whose class does not implement IDaliKey gives null here and counts as having
        // no group input.
        const IDaliKey* key = AsDaliKey(GetKeyNode(index));
        return key != nullptr && key->HasGroupInput();
    };
    switch (GetSubFamily()) {
    case 131:
    case 134: {
        // The panels with a light sensor poll it while its key targets a
        // group; the first-generation products count their keys from 0.
        const uint32_t sensorKey = CMSensorDE::GetVariant(GetGTIN()).firstGeneration ? 3 : 4;
        CXNode* key = GetKeyNode(sensorKey);
        if (key == nullptr) {
            DIAG_LOG(DF_DEVICES, DL_ERROR, 0, "ASSERTION FAILED @ %s:%u - node description: %s", kModule,
                     static_cast<unsigned>(__LINE__), GetNameAtAddress().c_str());
            return false;
        }
        if (!hasGroupInput(sensorKey))
            return false;
        COperation* operation = MakeOperation(OperationKind::PollLux);
        if (operation == nullptr)
            return false;
        SetOperation(operation);
        return true;
    }
    case 137:
        // One read covers all eight inputs, so the first key with a group input is enough to start
        // it, and without such a key the line is spared.
        for (uint32_t index = 0; index < 8; ++index) {
            if (hasGroupInput(index))
                return ReadDeviceData(kKeyLevelsStart, 8, kKeyLevelsKind);
        }
        return false;
    case 138:
    case 139:
        for (uint32_t index = 0; index < 4; ++index) {
            if (hasGroupInput(index))
                return ReadDeviceData(kKeyLevelsStart, 4, kKeyLevelsKind);
        }
        return false;
    default:
        return false;
    }
}

// ---- Messages -----------------------------------------------------------------------------------

void CBaseDaliDE::MessageIn(CXMsg& msg, uint8_t* replyBuffer)
{
    // The refresh message ends here even when the device cannot be reached, and the base class
    // does not see it. Clearing the mismatch count gives a device that had used up its attempts a
    // fresh start.
    if (msg.HasOperation() && msg.GetCommand() == SysXUIRefreshNode) {
        if (IsReachable()) {
            m_MismatchCount = 0;
            ReadDeviceData(kImageStart, (GetE2Size() - kImageStart) & 0xFF, kReadRequested);
        }
        return;
    }
    CDevice::MessageIn(msg, replyBuffer);
}
