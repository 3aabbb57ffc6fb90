#pragma once
// C42xSysXMessageWrapper: the parser through which every record of a version
// 4.2x design file is seen. The records are an older form of the system
// message: host-order words, an address chain of at most 11 words whose range
// start is bit 30, an optional operation word and data word, then the data.
// Read only; the import never writes this form.
#include <cstddef>
#include <cstdint>
#include <cstdio>

class C42xSysXRoot;

constexpr size_t k42xRecordMax = 1500;      // bytes, header included
constexpr size_t k42xRecordMaxWords = k42xRecordMax / 4;
constexpr unsigned k42xMaxChainWords = 11;  // header included

constexpr uint32_t k42xHdrLength = 0x7FF;
constexpr uint32_t k42xHdrCompressed = 1u << 19;
constexpr uint32_t k42xHdrHasData = 1u << 21;
constexpr uint32_t k42xHdrHasOperation = 1u << 22;
constexpr uint32_t k42xHdrField3Bits = 7u << 23;
constexpr uint32_t k42xHdrFlag27 = 1u << 27;
constexpr uint32_t k42xHdrRangeStart = 1u << 30;
constexpr uint32_t k42xHdrAddressFollows = 1u << 31;

constexpr uint32_t k42xAddressMask = 0xFFFFFF;
constexpr uint32_t k42xAllValues = 0xFFFFFF;
constexpr uint16_t k42xNoRange = 0xFFFF;

// The commands that carry node fields.
constexpr uint16_t k42xBrowseSet = 6;
constexpr uint16_t k42xBrowseFile = 22;

// The container ids of a legacy router.
constexpr uint32_t k42xRoutingsId = 0xFFF3;
constexpr uint32_t k42xSchedulerId = 0xFFF4;
constexpr uint32_t k42xConditionsId = 0xFFF5;
constexpr uint32_t k42xGlobalGroupsId = 0xFFF6;
constexpr uint32_t k42xLocalGroupsId = 0xFFF7;

class C42xSysXMessageWrapper {
public:
    C42xSysXMessageWrapper() = default;
    C42xSysXMessageWrapper(const C42xSysXMessageWrapper&) = delete;
    C42xSysXMessageWrapper& operator=(const C42xSysXMessageWrapper&) = delete;
    virtual ~C42xSysXMessageWrapper();

    // Parses the record (borrowed; it must hold the length its header gives).
    // False for a record longer than 1500 bytes, a chain of more than 11
    // words, a second range start, or parts that run past the record. Null
    // clears the wrapper.
    bool Set(const uint32_t* words);
    // Parses a copy of the record, owned by the wrapper.
    bool SetCopy(const uint32_t* words);

    bool IsEmpty() const { return m_pWords == nullptr; }
    uint32_t GetHeader() const { return m_pWords ? m_pWords[0] : 0; }
    uint16_t GetLength() const { return static_cast<uint16_t>(GetHeader() & k42xHdrLength); }

    // The bounds of a level (0 the header); false when the chain has no word
    // there. A lower bound of "all values" is given as 0.
    bool GetAddress(unsigned level, uint32_t& lo, uint32_t& hi) const;

    bool HasOperation() const { return m_pOperation != nullptr; }
    uint16_t GetCommand() const { return static_cast<uint16_t>(GetOperation() >> 16); }
    bool IsCommand(uint16_t command) const { return HasOperation() && GetCommand() == command; }
    bool IsBrowseSet() const { return IsCommand(k42xBrowseSet); }
    // Command 6 or 22: the record carries node fields.
    bool CarriesFields() const { return IsCommand(k42xBrowseSet) || IsCommand(k42xBrowseFile); }
    uint16_t GetParameter() const { return static_cast<uint16_t>(GetOperation() & 0xFFFF); }
    uint32_t GetOperation() const { return m_pOperation ? *m_pOperation : 0; }

    const uint8_t* GetData() const;
    uint16_t GetDataLength() const;

    uint8_t GetHeaderField3() const { return static_cast<uint8_t>((GetHeader() & k42xHdrField3Bits) >> 23); }
    bool GetHeaderFlag27() const { return (GetHeader() & k42xHdrFlag27) != 0; }
    uint16_t GetChainWords() const { return m_nChainWords; }
    bool HasRange() const { return m_nRangeStart != k42xNoRange; }
    // The levels the range covers: from its start to the end of the chain.
    uint16_t GetRangeLevels() const { return HasRange() ? static_cast<uint16_t>(m_nChainWords - m_nRangeStart) : 0; }
    // The level-2 upper bound as container flags: 1 for 0xFFF3, 2 for 0xFFF4, 4 for 0xFFF5.
    unsigned GetContainerFlags() const;
    // Whether the level's upper bound is one of those container ids or all values.
    bool IsContainerOrAllValues(unsigned level) const;

    // Writing, only into a copy the wrapper owns (SetCopy): a borrowed record
    // is read only, and every setter answers false for it, as for a record
    // that would outgrow 1500 bytes.
    bool SetParameter(uint16_t parameter);
    // Also sets header bit 22; a record without an operation word gets one
    // in front of its data.
    bool SetOperation(uint32_t operation);
    // The data area: the bytes copied behind the operation part, the header's
    // length bits set to match.
    bool SetData(const uint8_t* bytes, uint16_t length);
    bool SetDataLength(uint16_t length);
    bool SetHeaderField3(uint8_t value);
    bool SetHeaderFlag27(bool on);
    // The low 24 bits of the level's chain word, and of its upper bound when
    // the level lies in the range.
    bool SetAddress(unsigned level, uint32_t address);

private:
    bool Parse();
    void Release();
    // The index of the first data word (behind the operation part).
    size_t DataStart() const;
    uint32_t* Writable() const { return m_pOwned != nullptr && m_pWords == m_pOwned ? m_pOwned : nullptr; }

    const uint32_t* m_pWords = nullptr;
    uint32_t* m_pOwned = nullptr;
    uint16_t m_nChainWords = 0;
    uint16_t m_nRangeStart = k42xNoRange;
    uint16_t m_nOperationIndex = 0;
    const uint32_t* m_pOperation = nullptr;
};

// Byte-run decoding: 0xAA, a count and a value write the value count times;
// any other byte is copied. Writes at most capacity bytes; returns the number
// written, or capacity + 1 when the output would not fit (nothing is written
// past the buffer). A run cut short by the end of the input is dropped.
size_t DecodeByteRuns(const uint8_t* source, size_t size, uint8_t* destination, size_t capacity);

// The record itself when header bit 19 is clear; else the record expanded into
// buffer (k42xRecordMax bytes, cleared first), or null when its body does not
// expand within the buffer.
const uint32_t* ExpandLegacyRecord(const uint32_t* record, uint32_t* buffer);

// Group numbers and their addresses: 0x800000 + n for n below 256 (local
// groups) or 0x4000 (global groups); 0xFFFFFF (address) and 0xFFFF (number)
// stand for no group.
uint32_t LegacyGroupAddress(uint32_t number, bool localGroups);
uint32_t LegacyGroupNumber(uint32_t address, bool localGroups);

// Reads the records that follow the header of an open 4.2x file into the legacy
// root. True when the file ended cleanly (or with a record length below 4);
// false, after a log line naming the record, when a record is cut off, does
// not expand or does not parse: the records before it stay in the tree.
bool ReadLegacyRecords(std::FILE* file, C42xSysXRoot& root);
