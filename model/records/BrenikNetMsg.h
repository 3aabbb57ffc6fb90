#pragma once
// BrenikNetMsg: a parsed query of the BrenikNet text protocol, as the protocol
// server hands it to the node it addresses. This is its first form: what the
// node model reads of it (the command word, the dotted address parts, the
// reply size of a command and the reply's error code). The server's parser
// fills it.
#include <array>
#include <initializer_list>
#include <cstdint>

class ReplyBuffer;

class BrenikNetMsg {
public:
    // The dotted address after the at sign holds at most this many numbers.
    static constexpr unsigned kAddressParts = 4;
    // The node level of the first address number (the router); the following
    // numbers address levels 3 (subnet), 4 (device) and 5 (sub-device).
    static constexpr uint32_t kFirstAddressLevel = 2;

    explicit BrenikNetMsg(uint32_t firstWord = 0) : m_FirstWord(firstWord) {}

    uint32_t GetFirstWord() const { return m_FirstWord; }
    // The text-protocol command number: the low 16 bits of the first word.
    uint16_t GetCommand() const { return static_cast<uint16_t>(m_FirstWord & 0xFFFF); }

    // The zero-based address components, first level first; -1 marks a
    // component that the query does not give. Components past kAddressParts
    // are ignored.
    void SetAddressParts(std::initializer_list<int32_t> parts);
    // The zero-based component at that node level; -1 when it is not given.
    int32_t GetAddressPart(uint32_t level) const;

    // The byte size of the reply data of the query's command.
    static uint32_t GetReplySize(const BrenikNetMsg& query);

    // The group of a group query (G).
    uint32_t GetGroup() const { return m_Group; }
    void SetGroup(uint32_t group) { m_Group = group; }
    // The device category of the group query: 0 every device, 1 loads, 2 control devices.
    uint8_t GetCategory() const { return m_Category; }
    void SetCategory(uint8_t category) { m_Category = category; }
    // The version byte; the protocol version is its low 7 bits.
    void SetVersionByte(uint8_t version) { m_VersionByte = version; }
    uint8_t GetVersion() const { return static_cast<uint8_t>(m_VersionByte & 0x7F); }
    // The growable reply of the answers that are texts (the devices of a
    // group, the children of a device); null when the server gives none, and
    // then such a text goes into the fixed reply as far as it fits.
    ReplyBuffer* GetTextReply() const { return m_pTextReply; }
    void SetTextReply(ReplyBuffer* reply) { m_pTextReply = reply; }

    // The reply's code when a node answers with one other than the command's
    // own (a router's name query answers 165); 0 until set.
    uint32_t GetReplyCode() const { return m_ReplyCode; }
    void SetReplyCode(uint32_t code) { m_ReplyCode = code; }

    // The subnet field of the query: 0 when not given, else the subnet's id + 1.
    uint32_t GetSubnetField() const { return m_SubnetField; }
    void SetSubnetField(uint32_t subnet) { m_SubnetField = subnet; }
    // The query's parameter value.
    uint32_t GetParameter() const { return m_Parameter; }
    void SetParameter(uint32_t value) { m_Parameter = value; }
    // The kind of the message: a query, or a reply (kind 11) that nodes do not answer.
    static constexpr uint32_t kReplyKind = 11;
    uint32_t GetKind() const { return m_Kind; }
    void SetKind(uint32_t kind) { m_Kind = kind; }
    // The DALI message of a "Direct DALI Message": a length byte and at most
    // 30 bytes, as the parser read them.
    static constexpr unsigned kDaliMessageBytes = 31;
    const uint8_t* GetDaliMessage() const { return m_DaliMessage.data(); }
    // Bytes past 30 are not taken.
    void SetDaliMessage(const uint8_t* bytes, uint8_t length);

    // The reply's error code: 0 until a node that cannot answer sets one.
    uint32_t GetErrorCode() const { return m_ErrorCode; }
    void SetErrorCode(uint32_t code) { m_ErrorCode = code; }

private:
    uint32_t m_FirstWord = 0;
    std::array<int32_t, kAddressParts> m_AddressParts{-1, -1, -1, -1};
    uint32_t m_ErrorCode = 0;
    uint32_t m_ReplyCode = 0;
    uint32_t m_Group = 0;
    uint8_t m_Category = 0;
    uint8_t m_VersionByte = 0;
    ReplyBuffer* m_pTextReply = nullptr;
    uint32_t m_SubnetField = 0;
    uint32_t m_Parameter = 0;
    uint32_t m_Kind = 0;
    std::array<uint8_t, kDaliMessageBytes> m_DaliMessage{};
};
