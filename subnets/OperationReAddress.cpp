// COperationReAddress: the moves on the line, then the model.
#include "subnets/OperationReAddress.h"

#include "devices/BaseDaliDE.h"
#include "devices/DaliSubnetInterface.h"
#include "foundation/Diagnostics.h"

namespace {

constexpr const char* kModule = "OperationReAddress";

// TERMINATE and INITIALISE are DALI special commands: the first closes the addressing mode, the
// second opens it for a limited time.
constexpr uint8_t kAddressTerminate = 0xA1;
constexpr uint8_t kAddressInitialise = 0xA5;
constexpr uint32_t kMaxShortAddress = 63;

} // namespace

COperationReAddress::COperationReAddress(IDaliSubnet* subnet, uint32_t a, uint32_t b, uint32_t c)
    : COperation(nullptr, subnet), m_FirstAddress(static_cast<uint16_t>(a)), m_SecondAddress(static_cast<uint16_t>(b)),
      m_ThirdAddress(static_cast<uint16_t>(c))
{
    if (subnet == nullptr)
        return;
    // When neither move has a real device the model is swapped at once, and the operation is
    // finished before any frame is sent.
    if (PrepareMove(a, b)) {
        m_State = kStateMoveFirst;
    } else if (PrepareMove(b, c)) {
        m_State = kStateMoveSecond;
    } else {
        DIAG_LOG(DF_SUBNETS, DL_DETAIL, 0, "No real devices found to ReAddress calling SwapNodeData\n");
        SwapNodeData();
        m_State = kStateFinished;
    }
}

bool COperationReAddress::PrepareMove(uint32_t from, uint32_t to)
{
    if (m_pSubnet == nullptr || from > kMaxShortAddress)
        return false;
    // The model is swapped only after the moves, so while both devices of a swap hold the same
    // short address this lookup still finds the right one.
    auto* device = dynamic_cast<CBaseDaliDE*>(m_pSubnet->GetLineChild(static_cast<uint8_t>(from)));
    // A device that stopped answering cannot confirm a new address: only the model moves.
    if (device == nullptr || !device->IsReachable() || device->IsMissing())
        return false;
    if (to > kMaxShortAddress && to != kNoShortAddress) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // A random address of 0x123456 moved to address 5 gives 0x05123456. HandleTransaction takes
    // the wanted address back from the top byte.
    m_SearchWord = (device->GetRandomAddress() & 0xFFFFFF) | to << 24;
    return true;
}

void COperationReAddress::SwapNodeData()
{
    if (m_pSubnet == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_pSubnet->SwapLineChildIds(m_FirstAddress, m_SecondAddress, m_ThirdAddress);
}

uint32_t COperationReAddress::CreateTransaction()
{
    switch (m_State) {
    case kStateMoveFirst:
    case kStateMoveSecond:
        SendFrame(kFlagsForward, kAddressTerminate, 0);
        // Gear obeys INITIALISE only when it arrives twice in quick succession, so it goes out
        // with the send-twice flag.
        SendFrame(kFlagsTwice, kAddressInitialise, 0);
        ProgramShortAddress(m_SearchWord, true);
        break;
    case kStateDone:
    case kStateFailed:
        SendFrame(kFlagsForward, kAddressTerminate, 0);
        break;
    default:
        return m_Result;
    }
    return kResultRunning;
}

void COperationReAddress::HandleTransaction(uint32_t reply)
{
    switch (m_State) {
    case kStateMoveFirst:
    case kStateMoveSecond: {
        const uint32_t wanted = m_SearchWord >> 24;
        // A short-address byte is odd; 0xFF is the answer of a device without one.
        const bool addressByte = reply <= 0xFF && (reply & 1) != 0;
        // The address sits in the upper seven bits: a reply of 11 (0x0B) is odd and gives address
        // 5.
        const uint32_t answered = reply == 0xFF ? kNoShortAddress : reply / 2;
        if (!addressByte || answered != wanted) {
            DIAG_LOG(DF_SUBNETS, DL_DETAIL, 0, "Changing Address failed (Reply %u)\n", static_cast<unsigned>(reply));
            m_State = kStateFailed;
        } else if (m_State == kStateMoveFirst && PrepareMove(m_SecondAddress, m_ThirdAddress)) {
            // PrepareMove overwrites m_SearchWord, so it may run only after the first move's
            // answer has been compared.
            m_State = kStateMoveSecond;
        } else {
            m_State = kStateDone;
        }
        break;
    }
    case kStateDone:
        // The model follows once the closing TERMINATE has been sent; from kStateFailed the
        // default branch ends without a swap.
        SwapNodeData();
        m_State = kStateFinished;
        break;
    default:
        m_State = kStateFinished;
        break;
    }
}
