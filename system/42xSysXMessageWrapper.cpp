#include "system/42xSysXMessageWrapper.h"

#include <cstring>

#include "foundation/Diagnostics.h"
#include "system/42xSysXRoot.h"

C42xSysXMessageWrapper::~C42xSysXMessageWrapper()
{
    Release();
}

void C42xSysXMessageWrapper::Release()
{
    delete[] m_pOwned;
    m_pOwned = nullptr;
    m_pWords = nullptr;
    m_nChainWords = 0;
    m_nRangeStart = k42xNoRange;
    m_nOperationIndex = 0;
    m_pOperation = nullptr;
}

bool C42xSysXMessageWrapper::Set(const uint32_t* words)
{
    Release();
    if (words == nullptr)
        return true;
    m_pWords = words;
    if (!Parse()) {
        Release();
        return false;
    }
    return true;
}

bool C42xSysXMessageWrapper::SetCopy(const uint32_t* words)
{
    Release();
    if (words == nullptr)
        return true;
    const size_t length = words[0] & k42xHdrLength;
    if (length < 4 || length > k42xRecordMax)
        return false;
    m_pOwned = new uint32_t[k42xRecordMaxWords]();
    std::memcpy(m_pOwned, words, length);
    m_pWords = m_pOwned;
    if (!Parse()) {
        Release();
        return false;
    }
    return true;
}

bool C42xSysXMessageWrapper::Parse()
{
    const size_t length = GetLength();
    if (length < 4 || length > k42xRecordMax)
        return false;
    const size_t available = length / 4; // whole words inside the record
    uint16_t n = 0;
    for (;;) {
        // Every chain word must lie inside the record.
        if (n >= available || n >= k42xMaxChainWords)
            return false;
        const uint32_t word = m_pWords[n];
        if (word & k42xHdrRangeStart) {
            if (m_nRangeStart != k42xNoRange)
                return false;
            m_nRangeStart = n;
        }
        ++n;
        if ((word & k42xHdrAddressFollows) == 0)
            break;
    }
    m_nChainWords = n;
    m_nOperationIndex = HasRange() ? static_cast<uint16_t>(2 * n - m_nRangeStart) : n;
    size_t dataStart = m_nOperationIndex;
    if (GetHeader() & k42xHdrHasOperation) {
        size_t needed = m_nOperationIndex + 1u + ((GetHeader() & k42xHdrHasData) ? 1u : 0u);
        if (needed > available)
            return false;
        m_pOperation = m_pWords + m_nOperationIndex;
        dataStart = needed;
    } else if (dataStart > available) {
        return false; // upper bounds past the end
    }
    return dataStart * 4 <= length;
}

bool C42xSysXMessageWrapper::GetAddress(unsigned level, uint32_t& lo, uint32_t& hi) const
{
    if (m_pWords == nullptr || level >= m_nChainWords)
        return false;
    lo = m_pWords[level] & k42xAddressMask;
    hi = lo;
    if (HasRange() && level >= m_nRangeStart)
        hi = m_pWords[m_nChainWords + (level - m_nRangeStart)] & k42xAddressMask;
    if (lo == k42xAllValues) {
        lo = 0;
        hi = k42xAllValues;
    }
    return true;
}

size_t C42xSysXMessageWrapper::DataStart() const
{
    size_t start = m_nOperationIndex;
    if (m_pOperation != nullptr)
        start += 1 + ((GetHeader() & k42xHdrHasData) ? 1 : 0);
    return start;
}

const uint8_t* C42xSysXMessageWrapper::GetData() const
{
    if (m_pWords == nullptr || GetDataLength() == 0)
        return nullptr;
    return reinterpret_cast<const uint8_t*>(m_pWords + DataStart());
}

uint16_t C42xSysXMessageWrapper::GetDataLength() const
{
    if (m_pWords == nullptr)
        return 0;
    const size_t start = DataStart();
    const size_t length = GetLength();
    return start * 4 < length ? static_cast<uint16_t>(length - start * 4) : 0;
}

bool C42xSysXMessageWrapper::IsContainerOrAllValues(unsigned level) const
{
    uint32_t lo = 0;
    uint32_t hi = 0;
    if (!GetAddress(level, lo, hi))
        return false;
    return hi == k42xRoutingsId || hi == k42xSchedulerId || hi == k42xConditionsId || hi == k42xAllValues;
}

bool C42xSysXMessageWrapper::SetParameter(uint16_t parameter)
{
    uint32_t* words = Writable();
    if (words == nullptr || m_pOperation == nullptr)
        return false;
    words[m_nOperationIndex] = (words[m_nOperationIndex] & 0xFFFF0000u) | parameter;
    return true;
}

bool C42xSysXMessageWrapper::SetOperation(uint32_t operation)
{
    uint32_t* words = Writable();
    if (words == nullptr)
        return false;
    if (m_pOperation == nullptr) {
        // The data moves up one word to make room.
        const size_t length = GetLength();
        if (length + 4 > k42xRecordMax)
            return false;
        uint8_t* bytes = reinterpret_cast<uint8_t*>(words);
        const size_t at = m_nOperationIndex * 4u;
        std::memmove(bytes + at + 4, bytes + at, length - at);
        words[0] = (words[0] & ~k42xHdrLength & ~k42xHdrHasData) | k42xHdrHasOperation |
                   static_cast<uint32_t>(length + 4);
        m_pOperation = words + m_nOperationIndex;
    }
    words[m_nOperationIndex] = operation;
    words[0] |= k42xHdrHasOperation;
    return true;
}

bool C42xSysXMessageWrapper::SetDataLength(uint16_t length)
{
    uint32_t* words = Writable();
    const size_t total = DataStart() * 4 + length;
    if (words == nullptr || total > k42xRecordMax)
        return false;
    words[0] = (words[0] & ~k42xHdrLength) | static_cast<uint32_t>(total);
    return true;
}

bool C42xSysXMessageWrapper::SetData(const uint8_t* bytes, uint16_t length)
{
    if ((bytes == nullptr && length != 0) || !SetDataLength(length))
        return false;
    if (length != 0)
        std::memcpy(reinterpret_cast<uint8_t*>(m_pOwned + DataStart()), bytes, length);
    return true;
}

bool C42xSysXMessageWrapper::SetHeaderField3(uint8_t value)
{
    uint32_t* words = Writable();
    if (words == nullptr)
        return false;
    words[0] = (words[0] & ~k42xHdrField3Bits) | ((static_cast<uint32_t>(value) << 23) & k42xHdrField3Bits);
    return true;
}

bool C42xSysXMessageWrapper::SetHeaderFlag27(bool on)
{
    uint32_t* words = Writable();
    if (words == nullptr)
        return false;
    words[0] = on ? (words[0] | k42xHdrFlag27) : (words[0] & ~k42xHdrFlag27);
    return true;
}

bool C42xSysXMessageWrapper::SetAddress(unsigned level, uint32_t address)
{
    uint32_t* words = Writable();
    // Level 0 is the header, whose low bits are the length.
    if (words == nullptr || level == 0 || level >= m_nChainWords)
        return false;
    address &= k42xAddressMask;
    words[level] = (words[level] & ~k42xAddressMask) | address;
    if (HasRange() && level >= m_nRangeStart) {
        uint32_t& bound = words[m_nChainWords + (level - m_nRangeStart)];
        bound = (bound & ~k42xAddressMask) | address;
    }
    return true;
}

unsigned C42xSysXMessageWrapper::GetContainerFlags() const
{
    uint32_t lo = 0;
    uint32_t hi = 0;
    if (!GetAddress(2, lo, hi))
        return 0;
    switch (hi) {
    case k42xRoutingsId: return 1;
    case k42xSchedulerId: return 2;
    case k42xConditionsId: return 4;
    default: return 0;
    }
}

size_t DecodeByteRuns(const uint8_t* source, size_t size, uint8_t* destination, size_t capacity)
{
    constexpr uint8_t kRunMark = 0xAA;
    size_t written = 0;
    for (size_t i = 0; i < size;) {
        if (source[i] != kRunMark) {
            if (written >= capacity)
                return capacity + 1;
            destination[written++] = source[i++];
            continue;
        }
        if (i + 2 >= size)
            break; // a run cut short codes nothing
        const size_t count = source[i + 1];
        const uint8_t value = source[i + 2];
        if (count > capacity - written)
            return capacity + 1;
        std::memset(destination + written, value, count);
        written += count;
        i += 3;
    }
    return written;
}

const uint32_t* ExpandLegacyRecord(const uint32_t* record, uint32_t* buffer)
{
    if (record == nullptr)
        return nullptr;
    const uint32_t header = record[0];
    if ((header & k42xHdrCompressed) == 0)
        return record;
    std::memset(buffer, 0, k42xRecordMax);
    const size_t length = header & k42xHdrLength;
    const size_t body = length > 4 ? length - 4 : 0;
    const size_t decoded = DecodeByteRuns(reinterpret_cast<const uint8_t*>(record + 1), body,
                                          reinterpret_cast<uint8_t*>(buffer + 1), k42xRecordMax - 4);
    if (decoded > k42xRecordMax - 4)
        return nullptr;
    buffer[0] = (header & ~(k42xHdrCompressed | k42xHdrLength)) | ((decoded + 4) & k42xHdrLength);
    return buffer;
}

uint32_t LegacyGroupAddress(uint32_t number, bool localGroups)
{
    const uint32_t limit = localGroups ? 256 : 0x4000;
    return number < limit ? 0x800000 + number : k42xAllValues;
}

uint32_t LegacyGroupNumber(uint32_t address, bool localGroups)
{
    const uint32_t limit = localGroups ? 256 : 0x4000;
    return address >= 0x800000 && address - 0x800000 < limit ? address - 0x800000 : 0xFFFF;
}

bool ReadLegacyRecords(std::FILE* file, C42xSysXRoot& root)
{
    if (file == nullptr)
        return false;
    uint32_t stored[k42xRecordMaxWords] = {};
    uint32_t expanded[k42xRecordMaxWords] = {};
    C42xSysXMessageWrapper record;
    long offset = std::ftell(file);
    for (unsigned index = 0;; ++index) {
        uint32_t header = 0;
        const size_t got = std::fread(&header, 1, sizeof header, file);
        if (got == 0)
            return true;
        if (got < sizeof header) {
            DIAG_LOG(DF_FILES, DL_ERROR, 0,
                     "ReadLegacyRecords - the file ends inside the header of record %u at offset %ld; the import stops",
                     index, offset);
            return false;
        }
        const size_t length = header & k42xHdrLength;
        if (length < 4)
            return true;
        if (length > k42xRecordMax) {
            DIAG_LOG(DF_FILES, DL_ERROR, 0,
                     "ReadLegacyRecords - record %u at offset %ld claims %u bytes; the import stops", index, offset,
                     static_cast<unsigned>(length));
            return false;
        }
        std::memset(stored, 0, sizeof stored);
        stored[0] = header;
        const size_t rest = length - 4;
        if (rest > 0 && std::fread(stored + 1, 1, rest, file) < rest) {
            DIAG_LOG(DF_FILES, DL_ERROR, 0,
                     "ReadLegacyRecords - the file ends inside record %u at offset %ld (%u bytes); the import stops",
                     index, offset, static_cast<unsigned>(length));
            return false;
        }
        const uint32_t* words = ExpandLegacyRecord(stored, expanded);
        if (words == nullptr) {
            DIAG_LOG(DF_FILES, DL_ERROR, 0,
                     "ReadLegacyRecords - record %u at offset %ld does not expand within %u bytes; the import stops",
                     index, offset, static_cast<unsigned>(k42xRecordMax));
            return false;
        }
        if (!record.Set(words)) {
            DIAG_LOG(DF_FILES, DL_ERROR, 0, "ReadLegacyRecords - record %u at offset %ld does not parse; the import stops",
                     index, offset);
            return false;
        }
        root.FeedRecord(record);
        record.Set(nullptr);
        offset += static_cast<long>(length);
    }
}
