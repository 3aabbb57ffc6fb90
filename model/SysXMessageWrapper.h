#pragma once
// CXMsg: the working view of one system message. It points at (or owns a copy
// of) the words, parses the header and the address chain once, and gives typed
// access to every part. Builders are called in order: address words, parse,
// operation word, operation data word, time-stamp word, payload.
#include <cstdint>

#include "model/SysXMsg.h"

class CXNode;
class CXParent;

class CXMsg {
public:
    CXMsg();
    explicit CXMsg(SysXMsg* words);
    CXMsg(const CXMsg& other);
    CXMsg& operator=(const CXMsg& other);
    virtual ~CXMsg();

    // Attaches a message (null detaches), copying it into a buffer of its own when
    // copy is true, and parses it. False when the message is refused: too short,
    // too long, an address chain deeper than ten words, two range bits, or parts
    // that run past its length. A refused message leaves nothing parsed (n = 0).
    bool ChangeTree(SysXMsg* words, bool copy);
    void UpdateOperationPointer();

    SysXMsg* GetWords() const { return m_pWords; }
    uint16_t GetLength() const { return m_pWords ? static_cast<uint16_t>(m_pWords[0] & SYSX_HDR_LENGTH) : 0; }
    uint16_t GetChainWordCount() const { return m_nChainWords; }
    uint16_t GetOperationIndex() const { return m_nOperationIndex; }
    uint16_t GetRangeLevel() const { return m_nRangeLevel; }
    bool OwnsBuffer() const { return m_bOwnsBuffer; }

    bool IsFromBrowseReply() const { return m_bFromBrowseReply; }
    void SetFromBrowseReply(bool on) { m_bFromBrowseReply = on; }
    uint32_t GetSenderAddress() const { return m_SenderAddress; }
    void SetSenderAddress(uint32_t address) { m_SenderAddress = address; }
    uint32_t GetExpectedReplies() const { return m_nExpectedReplies; }
    void SetExpectedReplies(uint32_t count) { m_nExpectedReplies = count; }

    // Header, sizes and payload.
    uint32_t GetDestinations() const;
    void SetDestinations(uint32_t destinations);
    bool IsLocallyOriginated() const;
    void SetLocallyOriginated(bool on = true);
    bool GetHeaderFlag18() const;
    void SetHeaderFlag18(bool on);
    bool IsGroupMessage() const;
    bool HasOperation() const;
    // The data and time-stamp words follow the operation word: without it there are none.
    bool HasOperationData() const;
    bool HasTimeStamp() const;
    uint16_t GetOperationPartSize() const;
    uint16_t GetPayloadSize() const;
    uint8_t* GetPayload() const;
    uint8_t* GetPayloadIfLong() const;
    bool HasRange() const { return m_nRangeLevel < m_nChainWords; }
    uint16_t GetRangeWordCount() const { return HasRange() ? m_nChainWords - m_nRangeLevel : 0; }

    // Address levels: level k is address word k.
    bool GetAddress(uint16_t level, uint32_t& start, uint32_t& end) const;
    bool GetRouterAddress(uint32_t& start, uint32_t& end) const;
    void GetRouterAddressNet(uint32_t& out) const;
    bool GetRouterAddressWord(uint32_t& start, uint32_t& end) const;
    uint32_t GetFirstRouterAddress() const;
    bool GetSubnetAddress(uint32_t& start, uint32_t& end) const;
    bool GetDeviceAddress(uint32_t& start, uint32_t& end) const;
    uint32_t GetGroup() const;
    bool IsRouterBroadcast() const;
    bool IsRealAddress() const;
    bool IsContainerSubnet() const;
    // Whether the message addresses a node of that node's level.
    bool IsAtNodeDepth(const CXNode* node) const;
    // The node the address chain names, searched from root; null without a
    // buffer or root, and when a level does not resolve (a broadcast value).
    CXNode* FindAddressedNode(CXNode* root) const;
    // The same, also handing back the last parent the walk passed through
    // (the subnet of a device that is gone); null when it passed none.
    CXNode* FindAddressedNode(CXNode* root, CXParent*& lastParent) const;
    bool SetAddressValue(uint16_t level, uint32_t value);
    void SetRouterAddress(uint32_t value);
    bool ClearLastLevel();

    // Operation, data and time-stamp words.
    uint32_t GetOperation() const;
    bool TryGetOperation(uint32_t& out) const;
    uint16_t GetCommand() const;
    // The command, or kNoCommand without an operation word (no report).
    uint16_t OperationCommandOrNone() const;
    static constexpr uint16_t kNoCommand = 0xFFFF;
    uint16_t GetParameter() const;
    void SetOperation(uint32_t word);
    void SetOperationWord(uint32_t word) { SetOperation(word); }
    void AddOperation(uint32_t word);
    void AddOperationWord(uint32_t word) { AddOperation(word); }
    void SetCommand(uint16_t cmd);
    void SetCommandAndParameter(uint16_t cmd, uint16_t parameter);
    bool GetOperationData(uint32_t& out) const;
    uint32_t GetOperationDataOrZero() const;
    bool SetOperationData(uint32_t value);
    void AddOperationData(uint32_t value);
    bool GetTimeStamp(uint32_t& out) const;
    bool SetTimeStamp(uint32_t value);
    void AddTimeStamp(uint32_t value);
    void SetPayload(const void* source, uint16_t size);
    void SetPayloadLength(uint16_t size);

    // Command predicates.
    bool IsAction() const;
    bool IsBrowseFile() const;
    bool IsBrowseGet() const;
    bool IsBrowseGetOrReply() const;
    bool NeedsSystemLock() const;
    bool IsActionOrSubnetMessage() const;
    bool HasStatusFields() const;
    bool SetsField0() const;
    bool SetsOnlyFields13And14() const;

    // A router's poll answer: the 16-bit index at payload byte 20 and the value
    // at byte 22 (network order in the payload, host order here). False, both
    // 0, when the index is 0 or the payload is too short to hold them.
    bool GetPollResult(uint16_t& index, uint16_t& value) const;

private:
    void Detach();
    uint32_t Header() const { return m_pWords[0]; }
    void SetLength(uint32_t bytes);
    bool FitsCapacity(uint32_t bytes) const { return bytes <= m_nCapacity && bytes <= SYSXMSGSIZE_MAX; }
    uint32_t TimeStampIndex() const;

    bool m_bFromBrowseReply = false;
    uint32_t m_SenderAddress = 0; // network order
    SysXMsg* m_pWords = nullptr;
    SysXMsg* m_pOperation = nullptr;
    uint16_t m_nChainWords = 0;     // n
    uint16_t m_nOperationIndex = 0; // o
    uint16_t m_nRangeLevel = 0xFFFF; // r
    bool m_bOwnsBuffer = false;
    uint32_t m_nExpectedReplies = 0;
    // Bytes the attached buffer can hold: an owned copy holds its own length; a
    // caller's buffer is taken to hold a whole message (SysXMsgBuffer).
    uint32_t m_nCapacity = 0;
};

// True for the commands that drive outputs.
bool IsOutputCommand(uint32_t cmd);
