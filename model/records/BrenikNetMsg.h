#pragma once
// BrenikNetMsg: a parsed message of the BrenikNet text protocol: the ten
// 32-bit words of the record (host order here; the raw wire form is the same
// 40 bytes in network order), plus what the node model reads of a query (the
// dotted address parts, the group, the reply's error code), which the parser
// fills from the words.
#include <array>
#include <cstddef>
#include <initializer_list>
#include <cstdint>
#include <string>

#include "foundation/ColourValue.h"

class ReplyBuffer;

class BrenikNetMsg {
public:
    // The dotted address after the at sign holds at most this many numbers.
    static constexpr unsigned kAddressParts = 4;
    // The node level of the first address number (the router); the following
    // numbers address levels 3 (subnet), 4 (device) and 5 (sub-device).
    static constexpr uint32_t kFirstAddressLevel = 2;

    explicit BrenikNetMsg(uint32_t firstWord = 0) { m_Words[0] = firstWord; }

    // ---- The record ----------------------------------------------------------------
    static constexpr unsigned kWords = 10;
    static constexpr size_t kRawSize = kWords * sizeof(uint32_t);
    // Word 0: command (bits 0-15), version (16-22), reply required (23), type (24-31).
    static constexpr uint32_t kReplyRequiredBit = 1u << 23;
    // The level of word 6 when a message gives none.
    static constexpr float kNoLevel = 51202.0f;

    uint32_t GetFirstWord() const { return m_Words[0]; }
    // An index past the record reports an assertion and reads 0 / writes nothing.
    uint32_t GetWord(unsigned index) const;
    void SetWord(unsigned index, uint32_t value);
    // The text-protocol command number: the low 16 bits of the first word.
    uint16_t GetCommand() const { return static_cast<uint16_t>(m_Words[0] & 0xFFFF); }
    void SetCommand(uint16_t command) { m_Words[0] = (m_Words[0] & 0xFFFF0000u) | command; }
    // The version field as stored (0 counts as 2 where it is used).
    uint8_t GetVersionField() const { return static_cast<uint8_t>((m_Words[0] >> 16) & 0x7F); }
    void SetVersionField(uint8_t version) { m_Words[0] = (m_Words[0] & ~(0x7Fu << 16)) | ((version & 0x7Fu) << 16); }
    bool IsReplyRequired() const { return (m_Words[0] & kReplyRequiredBit) != 0; }
    void SetReplyRequired(bool required)
    {
        m_Words[0] = required ? (m_Words[0] | kReplyRequiredBit) : (m_Words[0] & ~kReplyRequiredBit);
    }
    // The message type (AVMessageType) in bits 24-31 of word 0.
    uint8_t GetType() const { return static_cast<uint8_t>(m_Words[0] >> 24); }
    void SetType(uint8_t type) { m_Words[0] = (m_Words[0] & 0x00FFFFFFu) | (static_cast<uint32_t>(type) << 24); }
    // Word 6 as the 32-bit float level in percent.
    float GetLevelPercent() const;
    void SetLevelPercent(float level);
    // The sequence number of an internal message (word 8, bits 0-15).
    uint16_t GetSequence() const { return static_cast<uint16_t>(m_Words[8] & 0xFFFF); }
    // The data length of a reply of variable size (word 9, bits 0-15).
    uint16_t GetDataLength() const { return static_cast<uint16_t>(m_Words[9] & 0xFFFF); }
    void SetDataLength(uint16_t length) { m_Words[9] = (m_Words[9] & 0xFFFF0000u) | length; }

    // All words and the query view back to their zero state.
    void Clear();

    // Parses one text message at the start of text (at most length bytes)
    // into the record, which it clears first; consumed gets the bytes up to
    // and including the terminator. baseAddress is the local router's IPv4
    // address word in network order, whose octets an address overrides.
    // Returns the protocol error number: 0, 14, 15, 16, 17 or 18.
    static uint32_t Parse(const char* text, size_t length, BrenikNetMsg& msg, size_t& consumed, uint32_t baseAddress);

    // The raw form: the record's words in network order. ReadRaw takes at
    // most kRawSize bytes (fewer words when fewer bytes are given, the rest 0).
    void ReadRaw(const uint8_t* bytes, size_t length);
    void WriteRaw(uint8_t* bytes) const;
    // In-place conversions of up to ten words (fewer when length is shorter).
    static void WordsToHost(uint8_t* bytes, size_t length);
    static void WordsToNetwork(uint8_t* bytes, size_t length);

    // The colour of words 4 and 5: ignore, xy, colour temperature or none.
    ColourValue GetColour() const;
    // Word 6 on the system's level scale (0-51200, 51201, 51202); a level
    // out of 0..100 is clamped in the record too.
    uint16_t GetSysXLevel();
    // The display name of the command; empty when it has none.
    std::string GetCommandName() const;
    // The name of a "Set Factory Parameters" message, as the parser read it.
    const std::string& GetNameParameter() const { return m_NameParameter; }
    void SetNameParameter(const std::string& name) { m_NameParameter = name; }

    // The zero-based address parts of the words (levels 3 subnet, 4 device,
    // 5 sub-device); -1 when not given. Other levels report an assertion.
    int32_t GetRecordAddressPart(uint32_t level) const;
    // The node-model view (address parts, group, version, DALI frame, ...)
    // filled from the words; the parser calls it.
    void FillQueryView();

    // ---- The query view of the node model ------------------------------------------

    // The zero-based address components, first level first; -1 marks a
    // component that the query does not give. Components past kAddressParts
    // are ignored.
    void SetAddressParts(std::initializer_list<int32_t> parts);
    // The zero-based component at that node level; -1 when it is not given.
    int32_t GetAddressPart(uint32_t level) const;

    // The byte size of the reply data of the query's command; kVariableReply
    // for the replies whose length travels in word 9.
    static constexpr uint32_t kVariableReply = 0xFFFFFFFFu;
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
    std::array<uint32_t, kWords> m_Words{};
    std::string m_NameParameter;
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
