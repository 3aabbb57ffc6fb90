#include "model/SysXMessageWrapper.h"

#include <algorithm>

#include <arpa/inet.h>
#include <cstring>

#include "foundation/Diagnostics.h"
#include "model/ApplicationState.h"
#include "model/SysXMessageNames.h"
#include "model/XParent.h"

namespace {
constexpr const char* kModule = "SysXMessageWrapper";
constexpr uint16_t kNoRange = 0xFFFF;

bool IsBroadcastValue(uint32_t value)
{
    return value == SYSX_BROADCAST || value == SYSX_BROADCAST_WIDE;
}

uint32_t WordsFor(uint32_t bytes)
{
    return (bytes + 3) / 4;
}
} // namespace

CXMsg::CXMsg() = default;

CXMsg::CXMsg(SysXMsg* words)
{
    ChangeTree(words, false);
}

CXMsg::CXMsg(const CXMsg& other)
{
    *this = other;
}

CXMsg& CXMsg::operator=(const CXMsg& other)
{
    if (this == &other)
        return *this;
    ChangeTree(other.m_pWords, true);
    m_bFromBrowseReply = other.m_bFromBrowseReply;
    m_SenderAddress = other.m_SenderAddress;
    m_nExpectedReplies = other.m_nExpectedReplies;
    return *this;
}

CXMsg::~CXMsg()
{
    Detach();
}

void CXMsg::Detach()
{
    if (m_bOwnsBuffer) {
        if (m_pWords == nullptr)
            ReportAssert(kModule, __LINE__);
        delete[] m_pWords;
    }
    m_pWords = nullptr;
    m_pOperation = nullptr;
    m_bOwnsBuffer = false;
    m_nChainWords = 0;
    m_nOperationIndex = 0;
    m_nRangeLevel = kNoRange;
    m_nCapacity = 0;
}

bool CXMsg::ChangeTree(SysXMsg* words, bool copy)
{
    if (words == nullptr) {
        Detach();
        return true;
    }
    const uint32_t length = words[0] & SYSX_HDR_LENGTH;
    if (length < SYSXMSGSIZE_MIN) {
        // Messages come from the network and from files: a length below the
        // header's own cannot be parsed safely.
        Detach();
        DIAG_LOG(DF_QUEUES, DL_DETAIL, 0, "CXMsg::ChangeTree : Message TOO small !");
        ReportAssert(kModule, __LINE__);
        return false;
    }
    if (length > SYSXMSGSIZE_MAX) {
        Detach();
        DIAG_LOG(DF_QUEUES, DL_DETAIL, 0, "ChangeTree : Message TOO big !");
        return false;
    }
    // The message may lie in the buffer this record owns: it must fit there, and
    // a message inside it (not at its start) is copied before the buffer goes.
    const bool insideOwn = m_bOwnsBuffer && words >= m_pWords && words < m_pWords + m_nCapacity / 4;
    if (insideOwn) {
        const uint32_t available = m_nCapacity - 4u * static_cast<uint32_t>(words - m_pWords);
        if (length > available) {
            Detach();
            DIAG_LOG(DF_QUEUES, DL_WARNING, 0, "CXMsg::ChangeTree : Message runs past its buffer (%u of %u bytes) !",
                     length, available);
            ReportAssert(kModule, __LINE__);
            return false;
        }
        if (words != m_pWords)
            copy = true;
    }
    if (copy) {
        // Copy first: the source may be the buffer this record owns.
        SysXMsg* own = new SysXMsg[WordsFor(length)]();
        std::memcpy(own, words, length);
        Detach();
        m_pWords = own;
        m_bOwnsBuffer = true;
        m_nCapacity = WordsFor(length) * 4;
    } else if (!(m_bOwnsBuffer && words == m_pWords)) {
        Detach();
        m_pWords = words;
        m_nCapacity = SYSXMSGSIZE_MAX;
    }

    m_nChainWords = 0;
    m_nOperationIndex = 0;
    m_nRangeLevel = kNoRange;
    m_pOperation = nullptr;

    uint16_t range = kNoRange;
    uint16_t chain = 0;
    for (uint16_t i = 0;; ++i) {
        if (i > kSysXMaxAddressWords) {
            DIAG_LOG(DF_QUEUES, DL_DETAIL, 0, "CXMsg::ChangeTree : Bad Message Depth");
            return false;
        }
        if (4u * (i + 1u) > length) {
            DIAG_LOG(DF_QUEUES, DL_WARNING, 0, "CXMsg::ChangeTree : Address chain runs past the length (%u) !",
                     length);
            return false;
        }
        const uint32_t word = m_pWords[i];
        if (i >= 1 && (word & SYSX_ADDR_RANGE)) {
            if (range != kNoRange) {
                DIAG_LOG(DF_QUEUES, DL_DETAIL, 0, "CXMsg::ChangeTree : Two Range bits not allowed !");
                ReportAssert(kModule, __LINE__);
                return false;
            }
            range = i;
        }
        if (!(word & SYSX_ADDR_MORE)) {
            chain = static_cast<uint16_t>(i + 1);
            break;
        }
    }
    const uint16_t operation = range == kNoRange ? chain : static_cast<uint16_t>(2 * chain - range);
    const uint32_t header = m_pWords[0];
    uint32_t needed = 4u * operation;
    if (header & SYSX_HDR_HAS_OPERATION) {
        needed += 4;
        if (header & SYSX_HDR_HAS_DATA)
            needed += 4;
        if (header & SYSX_HDR_HAS_TIMESTAMP)
            needed += 4;
    }
    if (needed > length) {
        DIAG_LOG(DF_QUEUES, DL_WARNING, 0,
                 "CXMsg::ChangeTree : Operation words run past the length (%u of %u bytes) !", needed, length);
        return false;
    }
    m_nChainWords = chain;
    m_nRangeLevel = range;
    m_nOperationIndex = operation;
    UpdateOperationPointer();
    return true;
}

void CXMsg::UpdateOperationPointer()
{
    m_pOperation = (m_pWords != nullptr && m_nChainWords > 0 && (Header() & SYSX_HDR_HAS_OPERATION))
                       ? m_pWords + m_nOperationIndex
                       : nullptr;
}

void CXMsg::SetLength(uint32_t bytes)
{
    m_pWords[0] = (m_pWords[0] & ~SYSX_HDR_LENGTH) | (bytes & SYSX_HDR_LENGTH);
}

// --- Header, sizes and payload -------------------------------------------------

uint32_t CXMsg::GetDestinations() const
{
    if (m_pWords == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    const uint32_t header = Header();
    return ((header >> 23) & 0xF) | (((header >> 17) & 1) << 4);
}

void CXMsg::SetDestinations(uint32_t destinations)
{
    if (m_pWords == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    uint32_t header = Header() & ~(0xFu << 23) & ~SYSX_HDR_SEND_BRENIKNET;
    header |= (destinations & 0xF) << 23;
    header |= ((destinations >> 4) & 1) << 17;
    m_pWords[0] = header;
}

bool CXMsg::IsLocallyOriginated() const
{
    return m_pWords != nullptr && (Header() & SYSX_HDR_LOCAL_ORIGIN);
}

void CXMsg::SetLocallyOriginated(bool on)
{
    if (m_pWords == nullptr) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_pWords[0] = on ? (Header() | SYSX_HDR_LOCAL_ORIGIN) : (Header() & ~SYSX_HDR_LOCAL_ORIGIN);
}

bool CXMsg::GetHeaderFlag18() const
{
    if (m_nChainWords == 0) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    return (Header() & SYSX_HDR_HANDLED_COMMAND) != 0;
}

void CXMsg::SetHeaderFlag18(bool on)
{
    if (m_nChainWords == 0) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_pWords[0] = on ? (Header() | SYSX_HDR_HANDLED_COMMAND) : (Header() & ~SYSX_HDR_HANDLED_COMMAND);
}

bool CXMsg::IsGroupMessage() const
{
    return m_nChainWords > 0 && (Header() & SYSX_HDR_GROUP);
}

bool CXMsg::HasOperation() const
{
    return m_nChainWords > 0 && (Header() & SYSX_HDR_HAS_OPERATION);
}

bool CXMsg::HasOperationData() const
{
    return HasOperation() && (Header() & SYSX_HDR_HAS_DATA);
}

bool CXMsg::HasTimeStamp() const
{
    return HasOperation() && (Header() & SYSX_HDR_HAS_TIMESTAMP);
}

uint16_t CXMsg::GetOperationPartSize() const
{
    if (!HasOperation())
        return 0;
    return HasOperationData() ? 8 : 4;
}

uint16_t CXMsg::GetPayloadSize() const
{
    if (m_nChainWords == 0)
        return 0;
    const int size = static_cast<int>(GetLength()) - 4 * m_nOperationIndex - GetOperationPartSize() -
                     (HasTimeStamp() ? 4 : 0);
    return size > 0 ? static_cast<uint16_t>(size) : 0;
}

uint8_t* CXMsg::GetPayload() const
{
    if (m_pWords == nullptr || m_nChainWords == 0)
        return nullptr;
    return reinterpret_cast<uint8_t*>(m_pWords) + 4 * m_nOperationIndex + GetOperationPartSize() +
           (HasTimeStamp() ? 4 : 0);
}

uint8_t* CXMsg::GetPayloadIfLong() const
{
    return GetPayloadSize() < 8 ? nullptr : GetPayload();
}

bool CXMsg::GetPollResult(uint16_t& index, uint16_t& value) const
{
    index = 0;
    value = 0;
    constexpr uint16_t kIndexAt = 20;
    // Only what the message holds is read.
    const uint8_t* payload = GetPayload();
    if (payload == nullptr || GetPayloadSize() < kIndexAt + 4)
        return false;
    index = static_cast<uint16_t>((payload[kIndexAt] << 8) | payload[kIndexAt + 1]);
    value = static_cast<uint16_t>((payload[kIndexAt + 2] << 8) | payload[kIndexAt + 3]);
    return index != 0;
}

// --- Address levels ------------------------------------------------------------

bool CXMsg::GetAddress(uint16_t level, uint32_t& start, uint32_t& end) const
{
    if (level == 0 || level >= m_nChainWords)
        return false;
    const uint32_t mask = level == 1 ? SYSX_ADDR_ROUTER_MASK : SYSX_ADDR_NODE_MASK;
    uint32_t first = m_pWords[level] & mask;
    uint32_t last = first;
    if (HasRange() && level >= m_nRangeLevel)
        last = m_pWords[level + (m_nChainWords - m_nRangeLevel)] & mask;
    // A broadcast value covers the whole level: start 0, the raw end.
    if (IsBroadcastValue(first))
        first = 0;
    start = first;
    end = last;
    return true;
}

bool CXMsg::GetRouterAddress(uint32_t& start, uint32_t& end) const
{
    return GetAddress(1, start, end);
}

void CXMsg::GetRouterAddressNet(uint32_t& out) const
{
    uint32_t start = 0;
    uint32_t end = 0;
    out = GetRouterAddress(start, end) ? htonl(start) : 0;
}

bool CXMsg::GetRouterAddressWord(uint32_t& start, uint32_t& end) const
{
    if (m_nChainWords < 2)
        return false;
    const uint32_t word = m_pWords[1];
    end = (HasRange() && m_nRangeLevel <= 1) ? m_pWords[1 + m_nChainWords - m_nRangeLevel] : word;
    start = (word & SYSX_ADDR_ROUTER_MASK) == SYSX_BROADCAST ? (word & 0xFF000000u) : word;
    return true;
}

uint32_t CXMsg::GetFirstRouterAddress() const
{
    if (m_nChainWords == 0) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    // A header-only message has no word 1 to read.
    if (m_nChainWords < 2)
        return 0;
    return m_pWords[1] & SYSX_ADDR_ROUTER_MASK;
}

bool CXMsg::GetSubnetAddress(uint32_t& start, uint32_t& end) const
{
    return GetAddress(2, start, end);
}

bool CXMsg::GetDeviceAddress(uint32_t& start, uint32_t& end) const
{
    return GetAddress(3, start, end);
}

uint32_t CXMsg::GetGroup() const
{
    if (!IsGroupMessage() || m_nChainWords < 2)
        return 0;
    const uint16_t level = static_cast<uint16_t>(m_nChainWords - 1);
    uint32_t start = 0;
    uint32_t end = 0;
    GetAddress(level, start, end);
    const uint32_t mask = level == 1 ? SYSX_ADDR_ROUTER_MASK : SYSX_ADDR_NODE_MASK;
    if (start != end && !IsBroadcastValue(m_pWords[level] & mask))
        DIAG_LOG(DF_QUEUES, DL_DETAIL, 0, "WARNING - GetGroup - (Start != End)");
    return end;
}

bool CXMsg::IsRouterBroadcast() const
{
    if (m_nChainWords <= 1)
        return false;
    const uint32_t raw =
        (HasRange() && m_nRangeLevel <= 1) ? m_pWords[1 + m_nChainWords - m_nRangeLevel] : m_pWords[1];
    // The router level holds 24 bits, so only the short broadcast value fits it.
    return (raw & SYSX_ADDR_ROUTER_MASK) == SYSX_BROADCAST;
}

bool CXMsg::IsRealAddress() const
{
    return !IsRouterBroadcast() && !IsGroupMessage();
}

bool CXMsg::IsContainerSubnet() const
{
    uint32_t start = 0;
    uint32_t end = 0;
    if (!GetSubnetAddress(start, end))
        return false;
    return start == SysXPseudoSubnetConditions || start == SysXPseudoSubnetRoutingEntries ||
           start == SysXPseudoSubnetScheduler;
}

bool CXMsg::IsAtNodeDepth(const CXNode* node) const
{
    return node != nullptr && m_nChainWords != 0 && m_nChainWords == node->GetLevel();
}

CXNode* CXMsg::FindAddressedNode(CXNode* root) const
{
    CXParent* lastParent = nullptr;
    return FindAddressedNode(root, lastParent);
}

CXNode* CXMsg::FindAddressedNode(CXNode* root, CXParent*& lastParent) const
{
    lastParent = nullptr;
    // A refused parse leaves no chain to follow.
    if (m_pWords == nullptr || root == nullptr || m_nChainWords == 0)
        return nullptr;
    // The root's own address is its level's worth of chain words.
    const uint16_t rootWords = std::max<uint16_t>(root->GetLevel(), 1);
    if (m_nChainWords < rootWords)
        return root;
    CXNode* result = root;
    CXNode* current = root;
    // Never past the parsed chain, whatever the words claim.
    for (uint16_t i = static_cast<uint16_t>(rootWords - 1);
         current != nullptr && (m_pWords[i] & SYSX_ADDR_MORE) && i + 1 < m_nChainWords; ++i) {
        auto* parent = dynamic_cast<CXParent*>(current);
        if (parent == nullptr)
            return nullptr;
        lastParent = parent;
        // The router level holds 24 bits (router flags above them); deeper
        // levels hold 30-bit ids, which generated logic addresses use whole.
        const uint32_t id = m_pWords[i + 1] & (i == 0 ? SYSX_ADDR_ROUTER_MASK : SYSX_ADDR_NODE_MASK);
        result = parent->GetChildNode(id);
        current = result != nullptr && result->HasFlag(CXNode::Parent) ? result : nullptr;
    }
    return result;
}

bool CXMsg::SetAddressValue(uint16_t level, uint32_t value)
{
    if (level == 0 || level >= m_nChainWords || HasRange()) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    m_pWords[level] = (m_pWords[level] & ~SYSX_ADDR_ROUTER_MASK) | (value & SYSX_ADDR_ROUTER_MASK);
    return true;
}

void CXMsg::SetRouterAddress(uint32_t value)
{
    if (m_nChainWords < 2 || HasRange()) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    SetAddressValue(1, value);
}

bool CXMsg::ClearLastLevel()
{
    // Without an address word the last chain word would be the header.
    if (m_nChainWords < 2 || HasRange()) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    m_pWords[m_nChainWords - 1] &= ~SYSX_ADDR_ROUTER_MASK;
    return true;
}

// --- Operation, data and time-stamp words ---------------------------------------

uint32_t CXMsg::GetOperation() const
{
    return m_pOperation != nullptr ? *m_pOperation : 0;
}

bool CXMsg::TryGetOperation(uint32_t& out) const
{
    if (m_pOperation == nullptr)
        return false;
    out = *m_pOperation;
    return true;
}

uint16_t CXMsg::GetCommand() const
{
    if (m_pOperation == nullptr) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    return static_cast<uint16_t>(*m_pOperation >> 16);
}

uint16_t CXMsg::GetParameter() const
{
    return m_pOperation != nullptr ? static_cast<uint16_t>(*m_pOperation & 0xFFFF) : 0;
}

uint16_t CXMsg::OperationCommandOrNone() const
{
    return m_pOperation != nullptr ? static_cast<uint16_t>(*m_pOperation >> 16) : kNoCommand;
}

void CXMsg::SetOperation(uint32_t word)
{
    if (m_pWords == nullptr || m_nChainWords == 0 || !FitsCapacity(4u * (m_nOperationIndex + 1u))) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_pWords[m_nOperationIndex] = word;
    m_pWords[0] |= SYSX_HDR_HAS_OPERATION;
    UpdateOperationPointer();
}

void CXMsg::AddOperation(uint32_t word)
{
    if (HasOperation()) {
        // Growing again would leave the length one word past the message.
        ReportAssert(kModule, __LINE__);
        SetOperation(word);
        return;
    }
    if (m_pWords == nullptr || m_nChainWords == 0 || !FitsCapacity(GetLength() + 4u)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    SetOperation(word);
    SetLength(GetLength() + 4u);
}

void CXMsg::SetCommand(uint16_t cmd)
{
    if (m_pWords == nullptr || m_nChainWords == 0 || !FitsCapacity(4u * (m_nOperationIndex + 1u))) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    SysXMsg& word = m_pWords[m_nOperationIndex];
    word = (word & 0xFFFF) | (static_cast<uint32_t>(cmd) << 16);
    m_pWords[0] |= SYSX_HDR_HAS_OPERATION;
    UpdateOperationPointer();
}

void CXMsg::SetCommandAndParameter(uint16_t cmd, uint16_t parameter)
{
    SetOperation(SysXMakeOperation(cmd, parameter));
}

bool CXMsg::GetOperationData(uint32_t& out) const
{
    if (!HasOperationData())
        return false;
    out = m_pWords[m_nOperationIndex + 1];
    return true;
}

uint32_t CXMsg::GetOperationDataOrZero() const
{
    uint32_t value = 0;
    return GetOperationData(value) ? value : 0;
}

bool CXMsg::SetOperationData(uint32_t value)
{
    if (!HasOperationData())
        return false;
    m_pWords[m_nOperationIndex + 1] = value;
    return true;
}

void CXMsg::AddOperationData(uint32_t value)
{
    // The data word sits right after the operation word, before the time stamp.
    if (!HasOperation() || (Header() & SYSX_HDR_HAS_DATA) || HasTimeStamp() || !FitsCapacity(GetLength() + 4u)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_pWords[0] |= SYSX_HDR_HAS_DATA;
    SetLength(GetLength() + 4u);
    m_pWords[m_nOperationIndex + 1] = value;
}

uint32_t CXMsg::TimeStampIndex() const
{
    return m_nOperationIndex + 1u + (HasOperationData() ? 1u : 0u);
}

bool CXMsg::GetTimeStamp(uint32_t& out) const
{
    if (!HasTimeStamp())
        return false;
    out = m_pWords[TimeStampIndex()];
    return true;
}

bool CXMsg::SetTimeStamp(uint32_t value)
{
    if (!HasTimeStamp())
        return false;
    m_pWords[TimeStampIndex()] = value;
    return true;
}

void CXMsg::AddTimeStamp(uint32_t value)
{
    if (!HasOperation() || (Header() & SYSX_HDR_HAS_TIMESTAMP) || !FitsCapacity(GetLength() + 4u)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_pWords[0] |= SYSX_HDR_HAS_TIMESTAMP;
    SetLength(GetLength() + 4u);
    m_pWords[TimeStampIndex()] = value;
}

void CXMsg::SetPayload(const void* source, uint16_t size)
{
    if (source == nullptr || size == 0 || m_pWords == nullptr || m_nChainWords == 0) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    const uint32_t offset = static_cast<uint32_t>(GetPayload() - reinterpret_cast<uint8_t*>(m_pWords));
    if (!FitsCapacity(offset + size)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    std::memmove(GetPayload(), source, size);
    SetLength(offset + size);
}

void CXMsg::SetPayloadLength(uint16_t size)
{
    if (m_pWords == nullptr || m_nChainWords == 0) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    if (size == 0)
        ReportAssert(kModule, __LINE__);
    const uint32_t offset = static_cast<uint32_t>(GetPayload() - reinterpret_cast<uint8_t*>(m_pWords));
    if (!FitsCapacity(offset + size)) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    SetLength(offset + size);
}

// --- Command predicates ------------------------------------------------------

bool CXMsg::IsAction() const
{
    return OperationCommandOrNone() == SysXAction;
}

bool CXMsg::IsBrowseFile() const
{
    return OperationCommandOrNone() == SysXUIBrowseFile;
}

bool CXMsg::IsBrowseGet() const
{
    const uint16_t cmd = OperationCommandOrNone();
    return cmd == SysXUIBrowseGet || cmd == SysXUIBrowseGetRecursive || cmd == SysXBrowseGetVarLenField;
}

bool CXMsg::IsBrowseGetOrReply() const
{
    const uint16_t cmd = OperationCommandOrNone();
    // 128 is the keep-alive of the TCP transport, which has no name in the command table.
    return IsBrowseGet() || cmd == SysXUIBrowseReply || cmd == 128;
}

bool CXMsg::NeedsSystemLock() const
{
    if (m_pOperation == nullptr)
        return false;
    const uint16_t cmd = OperationCommandOrNone();
    const uint16_t parameter = GetParameter();
    switch (cmd) {
    case SysXUIBrowseSet:
        return !(parameter != 0 && (parameter & 1) == 0);
    case SysXUIBrowseReply:
    case SysXPropagateHistory:
    case SysXBrowseSetVarLenField:
    case SysXUIBrowseSetLocalGroup:
    case SysXUIBrowseSetGlobalGroup:
    case SysXUIBrowseSetLocalGroupMembers:
    case SysXUIBrowseSetGlobalGroupMembers:
    // A swap re-parents nodes, whose parents readers find under the global lock.
    case SysXSwapNodeIDs:
        return true;
    default:
        return false;
    }
}

bool CXMsg::IsActionOrSubnetMessage() const
{
    if (IsAction())
        return true;
    if (GetApplicationState().IsStandAlone())
        return true;
    return IsContainerSubnet();
}

bool CXMsg::HasStatusFields() const
{
    return m_pOperation != nullptr && (GetParameter() & 0x4E00) != 0;
}

bool CXMsg::SetsField0() const
{
    const uint16_t cmd = OperationCommandOrNone();
    return (cmd == SysXUIBrowseSet || cmd == SysXUIBrowseFile) && (GetParameter() & 1) != 0;
}

bool CXMsg::SetsOnlyFields13And14() const
{
    return m_pOperation != nullptr && GetParameter() == 0x6000;
}

bool IsOutputCommand(uint32_t cmd)
{
    switch (cmd) {
    case 0: case 1: case 2: case 10: case 11: case 21: case 38: case 39:
    case 45: case 46: case 50: case 52: case 56: case 57: case 59: case 125:
        return true;
    default:
        return false;
    }
}
