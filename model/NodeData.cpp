/*
 * Keeps the fields of a node as up to 16 slices of one byte block, cut by the end offsets of a
 * layout. Access goes through the bounds of a field, and a request outside them gives a fallback
 * value instead of touching the block. SetField and SetFieldBytes compare before they store, then
 * tell the owner which bytes were written and which field bits changed. Numbers are stored with
 * the high byte first, except the unique ID, which has its low byte first.
 */
#include "model/NodeData.h"

#include <cstring>

#include "foundation/Diagnostics.h"
#include "model/XNode.h"

namespace {

constexpr const char* kModule = "NodeData";

uint16_t FieldBit(unsigned n)
{
    return static_cast<uint16_t>(1u << n);
}

} // namespace

// SIZE_MAX makes the size test in CheckedLayout pass for any layout, so the caller must supply a
// block of at least ends[15] bytes. This form also fills the unique ID; the one below leaves the
// block's bytes alone.
NodeData::NodeData(CXNode* owner, const NodeLayout* layout, uint8_t* block) : NodeData(owner, layout, block, SIZE_MAX)
{
    MarkUniqueIDUnset();
}

NodeData::NodeData(CXNode* owner, const NodeLayout* layout, uint8_t* block, size_t blockSize)
    : m_pOwner(owner), m_pLayout(CheckedLayout(layout, blockSize)), m_pBlock(block)
{
    if (owner == nullptr || layout == nullptr)
        ReportAssert(kModule, __LINE__);
    // Dropping the layout along with a missing block means that, after construction, a layout
    // implies a block. The accessors rely on this and test only the layout.
    if (block == nullptr && m_pLayout != nullptr) {
        ReportAssert(kModule, __LINE__);
        m_pLayout = nullptr;
    }
}

// A layout whose offsets fall back, or that would not fit the block, would
// let accesses leave the block: such a store works as one without layout.
const NodeLayout* NodeData::CheckedLayout(const NodeLayout* layout, size_t blockSize)
{
    if (layout == nullptr)
        return nullptr;
    // Each end is also the start of the next field, so the ends may repeat (an empty field) but
    // not fall; a fall would make a length negative.
    for (unsigned n = 1; n < 16; ++n) {
        if (layout->ends[n] < layout->ends[n - 1]) {
            ReportAssert(kModule, __LINE__);
            return nullptr;
        }
    }
    // The ends do not fall, so the last one is the largest and one comparison covers all fields.
    if (layout->ends[15] > blockSize) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    return layout;
}

// Fills field 2 with 0xFF, so that GetUniqueID reads all ones from it.
void NodeData::MarkUniqueIDUnset()
{
    uint16_t start = 0;
    uint16_t end = 0;
    if (GetFieldBounds(2, start, end) && end > start)
        std::memset(m_pBlock + start, 0xFF, end - start);
    if (m_pOwner != nullptr)
        m_pOwner->FieldBytesWritten(start, static_cast<uint16_t>(end - 1));
}

// Gives the half-open range start to end of field n. With ends 32, 34, 42, field 2 covers bytes 34
// to 41 and its length is 42 - 34 = 8. On false the outputs keep their old values, which is why
// callers set them to 0 first.
bool NodeData::GetFieldBounds(unsigned n, uint16_t& start, uint16_t& end) const
{
    if (m_pLayout == nullptr || n > 15)
        return false;
    start = n == 0 ? 0 : m_pLayout->ends[n - 1];
    end = m_pLayout->ends[n];
    return true;
}

bool NodeData::HasElement(unsigned n, unsigned i, size_t elementSize) const
{
    uint16_t start = 0;
    uint16_t end = 0;
    // 1ull widens the sum to 64 bits, so the largest index cannot wrap to 0. A field of 7 bytes
    // has two-byte elements 0 to 2; element 3 would need 8 bytes.
    return GetFieldBounds(n, start, end) && (i + 1ull) * elementSize <= static_cast<size_t>(end - start);
}

uint16_t NodeData::GetFieldLengthChecked(unsigned n) const
{
    if (n > 15) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    uint16_t start = 0;
    uint16_t end = 0;
    if (!GetFieldBounds(n, start, end))
        return 0;
    return static_cast<uint16_t>(end - start);
}

// Turns a field offset into a block position without comparing offset with the field's length;
// callers check that themselves.
uint16_t NodeData::GetFieldOffset(unsigned n, uint16_t offset) const
{
    uint16_t start = 0;
    uint16_t end = 0;
    if (!GetFieldBounds(n, start, end)) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    // A field absent from the mask is only reported; its position is still returned below.
    if ((m_pLayout->presentMask & FieldBit(n)) == 0) {
        ReportAssert(kModule, __LINE__);
        const std::string address = m_pOwner != nullptr ? m_pOwner->GetAddressPath() : std::string();
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "AddrID = %s, Asked for a field that didn't exist!", address.c_str());
    }
    return static_cast<uint16_t>(start + offset);
}

uint8_t* NodeData::GetFieldPtr(unsigned n, uint16_t offset)
{
    uint16_t start = 0;
    uint16_t end = 0;
    // An offset equal to the length passes and gives the position just past the field: with 8
    // bytes, 8 is accepted and 9 gives null.
    if (GetFieldBounds(n, start, end) && offset > end - start) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    const uint16_t position = GetFieldOffset(n, offset);
    // GetFieldOffset has reported the failure but returned 0, which is also a real position, so
    // the failure is tested again here.
    if (m_pLayout == nullptr || n > 15)
        return nullptr;
    return m_pBlock + position;
}

// Reads element i, counted in two-byte steps. The fallback 0xFFFF equals what a field filled by
// ClearField reads as, so the value alone does not show a failure.
uint16_t NodeData::GetFieldU16(unsigned n, unsigned i) const
{
    if (!HasElement(n, i, 2)) {
        ReportAssert(kModule, __LINE__);
        return 0xFFFF;
    }
    const uint8_t* bytes = m_pBlock + GetFieldOffset(n, static_cast<uint16_t>(i * 2));
    return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
}

uint32_t NodeData::GetFieldU32(unsigned n, unsigned i) const
{
    if (!HasElement(n, i, 4)) {
        ReportAssert(kModule, __LINE__);
        return 0xFFFFFFFF;
    }
    const uint8_t* bytes = m_pBlock + GetFieldOffset(n, static_cast<uint16_t>(i * 4));
    return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
           (static_cast<uint32_t>(bytes[2]) << 8) | bytes[3];
}

uint64_t NodeData::GetUniqueID() const
{
    if (GetFieldLength(2) < 8) {
        ReportAssert(kModule, __LINE__);
        return ~0ull;
    }
    const uint8_t* bytes = m_pBlock + GetFieldOffset(2);
    uint64_t value = 0;
    // Runs from byte 7 down to byte 0, so byte 0 ends up lowest: 01 followed by seven zero bytes
    // reads as 1.
    for (unsigned k = 8; k-- > 0;)
        value = (value << 8) | bytes[k];
    return value;
}

uint8_t* NodeData::GetUniqueIDPtr()
{
    if (GetFieldLength(2) < 8) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    return m_pBlock + GetFieldOffset(2);
}

// Packs the chosen fields into buffer in ascending field order, with no gaps or markers, and
// returns the number of bytes copied. The receiver needs the mask and layout to split them again.
// After a failure the fields already copied stay counted.
uint16_t NodeData::GetFields(uint8_t* buffer, uint16_t mask, bool changedOnly, size_t capacity) const
{
    if (buffer == nullptr || mask == 0) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    size_t copied = 0;
    for (unsigned n = 0; n < 16; ++n) {
        uint16_t start = 0;
        uint16_t end = 0;
        if ((mask & FieldBit(n)) == 0 || !GetFieldBounds(n, start, end) || end == start)
            continue;
        uint16_t first = start;
        uint16_t last = static_cast<uint16_t>(end - 1);
        if (changedOnly) {
            // Nothing of the field changed: the mask and the range disagree.
            if (m_ChangedFirst > last || m_ChangedLast < first || m_ChangedFirst > m_ChangedLast) {
                ReportAssert(kModule, __LINE__);
                break;
            }
            // Cuts the field to the changed range: field bytes 40 to 49 with changes 45 to 60 give
            // 45 to 49, five bytes.
            if (m_ChangedFirst > first)
                first = m_ChangedFirst;
            if (m_ChangedLast < last)
                last = m_ChangedLast;
        }
        const size_t size = static_cast<size_t>(last - first) + 1;
        // copied never exceeds capacity, so the subtraction cannot wrap, as adding size to copied
        // might.
        if (size > capacity - copied) {
            ReportAssert(kModule, __LINE__);
            break;
        }
        std::memcpy(buffer + copied, m_pBlock + first, size);
        copied += size;
    }
    return static_cast<uint16_t>(copied);
}

bool NodeData::EqualsLayoutAndData(const NodeData& other) const
{
    // Without a layout there is nothing to compare, so two such stores count as unequal.
    if (m_pLayout == nullptr || other.m_pLayout == nullptr)
        return false;
    // Equal ends must come first: they make the byte comparison below cover the same fields on
    // both sides.
    if (std::memcmp(m_pLayout->ends, other.m_pLayout->ends, sizeof(m_pLayout->ends)) != 0)
        return false;
    return std::memcmp(m_pBlock, other.m_pBlock, GetDataSize()) == 0;
}

// Checks that a payload has exactly the bytes that the masked fields share with the range. The low
// half of range is the first position, the high half the last: 0x00290022 means 34 to 41, so a
// field at 34 to 41 needs 8 bytes.
bool NodeData::CheckPayloadSize(uint16_t mask, uint32_t range, uint16_t payloadSize) const
{
    if (mask == 0) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    const uint16_t rangeFirst = static_cast<uint16_t>(range & 0xFFFF);
    const uint16_t rangeLast = static_cast<uint16_t>(range >> 16);
    uint32_t sum = 0;
    for (unsigned n = 0; n < 16; ++n) {
        if ((mask & FieldBit(n)) == 0)
            continue;
        // ClampToField narrows its arguments, so each field starts from a fresh copy of the range.
        uint16_t first = rangeFirst;
        uint16_t last = rangeLast;
        const uint16_t size = ClampToField(n, first, last);
        if (size == 0) {
            const std::string address = m_pOwner != nullptr ? m_pOwner->GetAddressPath() : std::string();
            DIAG_LOG(DF_INFO, DL_ERROR, 0, "CheckPayloadSize - AddrID = %s, range %u..%u lies outside field %u",
                     address.c_str(), static_cast<unsigned>(rangeFirst), static_cast<unsigned>(rangeLast), n);
            return false;
        }
        sum += size;
    }
    if (sum != payloadSize) {
        DIAG_LOG(DF_INFO, DL_ERROR, 0, "Size(%u) != (%u)PayloadSz\n", sum, static_cast<unsigned>(payloadSize));
        return false;
    }
    return true;
}

// Narrows an inclusive range of block positions to field n and returns its size. For a field at 34
// to 41, the range 0 to 0xFFFF becomes 34 to 41, size 8, while 50 to 60 gives 0. On 0 the
// arguments stay unchanged.
uint16_t NodeData::ClampToField(unsigned n, uint16_t& first, uint16_t& last) const
{
    uint16_t start = 0;
    uint16_t end = 0;
    if (!GetFieldBounds(n, start, end) || end == start) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    const uint16_t fieldLast = static_cast<uint16_t>(end - 1);
    const uint16_t newLast = last > fieldLast ? fieldLast : last;
    const uint16_t newFirst = first < start ? start : first;
    // Covers a range past the field and one wholly before it (which, with
    // only the end narrowed, would otherwise give a wrapped size).
    if (newLast < newFirst) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    first = newFirst;
    last = newLast;
    return static_cast<uint16_t>(newLast - newFirst + 1);
}

SetFieldResult NodeData::SetField(unsigned n, const void* source, bool send, uint16_t first, uint16_t last)
{
    SetFieldResult result;
    if (source == nullptr) {
        ReportAssert(kModule, __LINE__);
        return result;
    }
    result.size = ClampToField(n, first, last);
    if (result.size == 0)
        return result;
    const uint8_t* from = static_cast<const uint8_t*>(source);
    uint8_t* to = m_pBlock + first;
    const uint16_t bit = FieldBit(n);
    if (send) {
        // Each changed byte is reported on its own, so the owner's range grows
        // to exactly the bytes that differ.
        for (uint16_t k = 0; k < result.size; ++k) {
            if (to[k] == from[k])
                continue;
            to[k] = from[k];
            result.changed = true;
            if (m_pOwner != nullptr)
                m_pOwner->SetFieldsChanged(bit, static_cast<uint16_t>(first + k), static_cast<uint16_t>(first + k));
        }
    } else {
        result.changed = std::memcmp(to, from, result.size) != 0;
    }
    if (!result.changed)
        return result;
    // Without send this is the only store; with send the loop has already stored the same bytes.
    std::memmove(to, from, result.size);
    if (m_pOwner != nullptr)
        m_pOwner->FieldBytesWritten(first, last);

    uint16_t mask = send ? bit : 0;
    // A field outside the owner's default mask loses its bit, yet the owner is still told the
    // range below.
    if (send && m_pOwner != nullptr && (m_pOwner->GetDefaultFieldMask() & bit) == 0) {
        DIAG_LOG(DF_SYSTEM, DL_ERROR, 0, "SetField - Not Saving to flash - %s FieldMask:%04x, FieldNumber:%u",
                 GetTypeNameText().c_str(), static_cast<unsigned>(mask), n);
        mask = 0;
    }
    if (m_pOwner != nullptr)
        m_pOwner->SetFieldsChanged(mask, first, last);
    return result;
}

SetFieldResult NodeData::SetFieldString(const std::string& text, bool send)
{
    // The range includes the terminating zero; a longer text is cut to the field.
    const uint16_t last = text.size() > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(text.size());
    // Field 0 starts at position 0, so text indexes are block positions: "Hall" has last 4 and
    // writes 5 bytes. Bytes behind the terminator keep their old content.
    return SetField(0, text.c_str(), send, 0, last);
}

// Writes element i, counted in steps of size bytes, and returns the field's bit if a byte changed,
// otherwise 0. The bit is returned even without send; only the mask given to the owner depends on
// it.
uint16_t NodeData::SetFieldBytes(unsigned n, unsigned i, const void* source, bool send, uint16_t size)
{
    if (source == nullptr || !HasElement(n, i, size)) {
        ReportAssert(kModule, __LINE__);
        return 0;
    }
    // Size 0 passes HasElement, and the last position computed below would fall before the first.
    if (size == 0)
        return 0;
    uint8_t* to = m_pBlock + GetFieldOffset(n, static_cast<uint16_t>(i * size));
    if (std::memcmp(to, source, size) == 0)
        return 0;
    std::memmove(to, source, size);
    const uint16_t bit = FieldBit(n);
    const uint16_t first = static_cast<uint16_t>(to - m_pBlock);
    if (m_pOwner != nullptr) {
        m_pOwner->FieldBytesWritten(first, static_cast<uint16_t>(first + size - 1));
        m_pOwner->SetFieldsChanged(send ? bit : 0, first, static_cast<uint16_t>(first + size - 1));
    }
    return bit;
}

uint16_t NodeData::SetFieldU32(unsigned n, unsigned i, uint32_t value, bool send)
{
    // High byte first, as GetFieldU32 reads it: 0x01020304 is stored as 01 02 03 04.
    const uint8_t bytes[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                              static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    return SetFieldBytes(n, i, bytes, send, 4);
}

uint16_t NodeData::SetFieldByte(unsigned n, unsigned i, uint8_t value, bool send)
{
    return SetFieldBytes(n, i, &value, send, 1);
}

// Cleared means 0xFF in every byte, not 0. The owner learns of the written bytes, but no field is
// reported as changed.
void NodeData::ClearField(unsigned n)
{
    uint16_t start = 0;
    uint16_t end = 0;
    if (!GetFieldBounds(n, start, end) || end == start) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    std::memset(m_pBlock + start, 0xFF, end - start);
    if (m_pOwner != nullptr)
        m_pOwner->FieldBytesWritten(start, static_cast<uint16_t>(end - 1));
}

void NodeData::ResetChanges()
{
    m_ChangedMask = 0;
    // First above last marks an empty range, which GetFields recognises as nothing changed.
    m_ChangedFirst = 0xFFFF;
    m_ChangedLast = 0;
}

std::string NodeData::GetTypeNameText() const
{
    const uint16_t length = GetFieldLength(0);
    if (length == 0)
        return std::string();
    const char* text = reinterpret_cast<const char*>(m_pBlock);
    // strnlen stops at the field's end, because a text cut to the field has no terminating zero.
    return std::string(text, strnlen(text, length));
}
