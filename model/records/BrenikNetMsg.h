#pragma once
// BrenikNetMsg: a parsed query of the BrenikNet text protocol, as the protocol
// server hands it to the node it addresses. This is its first form: what the
// node model reads of it (the command word, the dotted address parts, the
// reply size of a command and the reply's error code). The server's parser
// fills it.
#include <array>
#include <initializer_list>
#include <cstdint>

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

    // The reply's error code: 0 until a node that cannot answer sets one.
    uint32_t GetErrorCode() const { return m_ErrorCode; }
    void SetErrorCode(uint32_t code) { m_ErrorCode = code; }

private:
    uint32_t m_FirstWord = 0;
    std::array<int32_t, kAddressParts> m_AddressParts{-1, -1, -1, -1};
    uint32_t m_ErrorCode = 0;
};
