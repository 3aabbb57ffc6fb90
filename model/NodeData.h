#pragma once
// A node's field store: up to sixteen numbered fields in one byte block, laid
// out by the constant layout of the node's class and kept in the byte order in
// which they travel (multi-byte values big-endian). The same bytes are the
// payload of set-fields messages, browse replies and design-file records.
//
// Writes compare before they store, so an unchanged value tells the owner
// nothing and causes no message and no save. Every access stays inside the
// block: a field number above 15, a range or element past its field, or a
// field the layout lacks reports an assertion and reads the neutral value
// (0, all ones, null) or changes nothing.
//
// No lock of its own: the owner's threads hold the global system lock and the
// node's lock around every call.
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/NodeLayout.h"

class CXNode;

struct SetFieldResult {
    bool changed = false;
    uint16_t size = 0; // bytes of the range after clamping to the field
};

class NodeData {
public:
    // block: the layout's GetDataSize bytes that follow the record. Field 2,
    // when the layout has it, is set to all ones (no unique id yet).
    NodeData(CXNode* owner, const NodeLayout* layout, uint8_t* block);
    virtual ~NodeData() = default;
    // A copy would share the other store's block.
    NodeData(const NodeData&) = delete;
    NodeData& operator=(const NodeData&) = delete;

    // The lookups below are asked for every byte a node's defaults and records
    // write: the common case is answered inline, the reports out of line.
    uint16_t GetFieldLength(unsigned n) const
    {
        if (n > 15 || m_pLayout == nullptr)
            return GetFieldLengthChecked(n);
        return static_cast<uint16_t>(m_pLayout->ends[n] - (n == 0 ? 0 : m_pLayout->ends[n - 1]));
    }
    // Position of field n in the block plus offset. A field the layout lacks
    // is reported and logged, and still gives the place where it would start.
    uint16_t GetFieldOffset(unsigned n, uint16_t offset = 0) const;
    uint8_t* GetFieldData(unsigned n)
    {
        if (n > 15 || m_pLayout == nullptr || (m_pLayout->presentMask & (1u << n)) == 0)
            return GetFieldPtr(n, 0);
        return m_pBlock + (n == 0 ? 0 : m_pLayout->ends[n - 1]);
    }
    const uint8_t* GetFieldData(unsigned n) const { return const_cast<NodeData*>(this)->GetFieldData(n); }
    // Null past the field's end.
    uint8_t* GetFieldPtr(unsigned n, uint16_t offset);
    // Element i in host order; 0xFFFF / 0xFFFFFFFF when the field is too short.
    uint16_t GetFieldU16(unsigned n, unsigned i) const;
    uint32_t GetFieldU32(unsigned n, unsigned i) const;
    // The 8 bytes of field 2 as they are stored, the first word low (the
    // node's GetUniqueID gives host order); all ones without an 8-byte field 2.
    uint64_t GetUniqueID() const;
    uint8_t* GetUniqueIDPtr();

    // Copies the fields of the mask in ascending order, without padding, and
    // returns the bytes copied. With changedOnly only the part of each field
    // within the changed byte range. Stops at a field that has nothing in the
    // changed range or that would not fit within capacity, returning what was
    // copied before it (CheckPayloadSize tells whether the copy is whole).
    uint16_t GetFields(uint8_t* buffer, uint16_t mask, bool changedOnly, size_t capacity = 1500) const;
    bool EqualsLayoutAndData(const NodeData& other) const;
    // Whether a payload of payloadSize bytes is exactly the byte range (first
    // in the low 16 bits, last in the high 16 bits) of every field of the mask.
    // A range that misses a field of the mask is refused.
    bool CheckPayloadSize(uint16_t mask, uint32_t range, uint16_t payloadSize) const;
    // Narrows first..last (block positions) to field n and returns its size;
    // 0, with first and last left as they were, when nothing of it lies there.
    uint16_t ClampToField(unsigned n, uint16_t& first, uint16_t& last) const;

    // Writes source (the bytes of the clamped range) into field n over the
    // block positions first..last clamped to the field.
    SetFieldResult SetField(unsigned n, const void* source, bool send, uint16_t first, uint16_t last);
    // Field 0 with the text and its terminating zero, cut to the field.
    SetFieldResult SetFieldString(const std::string& text, bool send);
    // Writes size bytes as element i of field n (position i * size); returns
    // the field's bit when they changed, else 0.
    uint16_t SetFieldBytes(unsigned n, unsigned i, const void* source, bool send, uint16_t size);
    uint16_t SetFieldU32(unsigned n, unsigned i, uint32_t value, bool send);
    uint16_t SetFieldByte(unsigned n, unsigned i, uint8_t value, bool send);
    // Fills field n with 0xFF.
    void ClearField(unsigned n);

    // The change record; only the owner node writes it (CXNode::SetFieldsChanged / ClearModified).
    uint16_t m_ChangedMask = 0;
    uint16_t m_ChangedFirst = 0xFFFF;
    uint16_t m_ChangedLast = 0;
    uint16_t GetChangedMask() const { return m_ChangedMask; }
    uint16_t GetChangedFirst() const { return m_ChangedFirst; }
    uint16_t GetChangedLast() const { return m_ChangedLast; }
    void ResetChanges();

    const NodeLayout* GetLayout() const { return m_pLayout; }
    uint16_t GetPresentMask() const { return m_pLayout != nullptr ? m_pLayout->presentMask : 0; }
    uint16_t GetDataSize() const { return m_pLayout != nullptr ? m_pLayout->ends[15] : 0; }
    uint8_t* GetBlock() { return m_pBlock; }
    const uint8_t* GetBlock() const { return m_pBlock; }
    CXNode* GetOwner() const { return m_pOwner; }

protected:
    // For a store whose block is a member of the derived class: a layout
    // larger than blockSize is refused, and the block is left alone here (it
    // is not built yet); the derived constructor calls MarkUniqueIDUnset.
    NodeData(CXNode* owner, const NodeLayout* layout, uint8_t* block, size_t blockSize);
    void MarkUniqueIDUnset();

private:
    uint16_t GetFieldLengthChecked(unsigned n) const;
    // The bounds of field n (end exclusive) without any report; false for a
    // missing layout or n above 15.
    bool GetFieldBounds(unsigned n, uint16_t& start, uint16_t& end) const;
    // Whether the element of elementSize bytes at index i lies inside field n.
    bool HasElement(unsigned n, unsigned i, size_t elementSize) const;
    static const NodeLayout* CheckedLayout(const NodeLayout* layout, size_t blockSize);
    // The node's type name in field 0, read no further than the field.
    std::string GetTypeNameText() const;

    CXNode* m_pOwner;
    const NodeLayout* m_pLayout;
    uint8_t* m_pBlock;
};

// A store with its block inside: the class-specific stores are instances of
// this, their blocks sized by their layouts and cleared.
template <size_t N>
class NodeDataWithBlock : public NodeData {
public:
    static constexpr size_t kBlockSize = N;

    NodeDataWithBlock(CXNode* owner, const NodeLayout* layout) : NodeData(owner, layout, m_Block, N)
    {
        MarkUniqueIDUnset();
    }

private:
    uint8_t m_Block[N] = {};
};
