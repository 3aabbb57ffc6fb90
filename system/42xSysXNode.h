#pragma once
// C42xSysXNode: one node of the in-memory model of a version 4.2x design, the
// base of every legacy class. It holds the node's old field images exactly as
// the file carried them (16 fields laid out by its class's table, words in
// network order) and offers them to the conversion through C42xNode.
//
// A legacy class is described by its C42xClassInfo (fields, level, capacity,
// the parents it accepts, how its variant is read); the C++ classes differ
// only where the old classes' behaviour does.
#include <cstdint>
#include <vector>

#include "model/Legacy42xNode.h"

class C42xSysXMessageWrapper;
class C42xSysXParent;
class C42xSysXRoot;

constexpr uint16_t k42xUnsetType = 0xFFFE;
constexpr uint16_t k42xUnknownType = 0xFFFD;
constexpr uint16_t k42xUnsetId = 0xFFFF;
constexpr unsigned k42xFieldCount = 16;
constexpr uint32_t k42xFieldsApplied = 0x40; // flag word bit 6

// Where a class's variant comes from.
enum class C42xVariantSource : uint8_t {
    None,        // 255
    EntryKind,   // field-2 word 7
    TermKind,    // field-2 word 0
    KeyRecord,   // field-2 word at byte 108
    LoadByte,    // field 2 byte 11
    DeviceCode,  // field 10 byte 12, or field 2 byte 8 while that is 0
};

struct C42xClassInfo {
    const char* name;
    uint16_t lengths[k42xFieldCount];
    uint8_t level;       // 1 root ... 5 keys and terms
    uint32_t capacity;   // child ids at or above it are refused; 0 for no parent
    uint16_t parentLow;  // accepted parent product types (inclusive); 0..270 any
    uint16_t parentHigh;
    uint16_t parentAlt;  // a second accepted type, 0xFFFF for none
    C42xVariantSource variant;
    bool isLoad;
    bool isDaliLoad;
    bool isControl;
};

class C42xSysXNode : public C42xNode {
public:
    explicit C42xSysXNode(const C42xClassInfo& info);
    C42xSysXNode(const C42xSysXNode&) = delete;
    C42xSysXNode& operator=(const C42xSysXNode&) = delete;
    ~C42xSysXNode() override = default;

    // ---- What the conversion reads (C42xNode) -------------------------------------------
    bool IsValid() const override { return true; }
    // The child slots: the conversion walks the ids below it.
    uint16_t GetChildCount() const override { return static_cast<uint16_t>(GetChildSlots()); }
    const C42xNode* GetChild(uint16_t index) const override { return FindChild(index); }
    uint16_t GetFieldLength(unsigned n) const override;
    // Bytes first..last of field n; false when they do not all lie in it.
    bool GetFieldData(unsigned n, uint16_t first, uint16_t last, uint8_t* out) const override;
    bool GetProductNumber(uint8_t (&bcd)[8]) const override;
    uint8_t GetVariant() const override { return static_cast<uint8_t>(GetVariantValue() & 0xFF); }
    uint32_t GetAddress() const override { return m_Id; }

    // ---- The legacy operations ---------------------------------------------------------
    const C42xClassInfo& GetClassInfo() const { return m_Info; }
    bool IsLoad() const { return m_Info.isLoad; }
    bool IsDaliLoad() const { return m_Info.isDaliLoad; }
    bool IsControlDevice() const { return m_Info.isControl; }
    virtual bool IsParent() const { return false; }
    virtual uint32_t GetChildSlots() const { return 0; }
    uint32_t GetChildCapacity() const { return m_Info.capacity ? m_Info.capacity : 0xFFFF; }
    virtual C42xSysXNode* FindChild(uint32_t /*id*/) const { return nullptr; }
    virtual uint32_t GetVariantValue() const;
    bool IsAllowedUnder(uint16_t parentType) const;
    uint8_t GetLevel() const { return m_Info.level; }

    uint16_t GetProductType() const { return m_ProductType; }
    void SetProductType(uint16_t type) { m_ProductType = type; }
    uint32_t GetId() const { return m_Id; }
    virtual bool SetId(uint32_t id);
    C42xSysXParent* GetParent() const { return m_pParent; }
    void SetParent(C42xSysXParent* parent) { m_pParent = parent; }
    C42xSysXRoot* GetLegacyRoot() const { return m_pRoot; }
    void SetLegacyRoot(C42xSysXRoot* root) { m_pRoot = root; }
    uint32_t GetFlags() const { return m_Flags; }

    uint16_t GetFieldMask() const;
    uint16_t GetFieldOffset(unsigned n) const;
    uint32_t GetDataSize() const { return static_cast<uint32_t>(m_Data.size()); }
    const uint8_t* GetFieldPtr(unsigned n, uint16_t position = 0) const;
    // The word at byte 4n of the field in host order; 0xFFFFFFFF when the
    // field is shorter than 4n + 4 bytes.
    uint32_t GetFieldWord(unsigned field, unsigned n) const;
    bool SetFieldByte(unsigned field, uint16_t position, uint8_t value);
    // Copies bytes first..last (clipped to the field) of source into field n;
    // changed tells whether any byte differed. The bytes copied.
    virtual uint16_t WriteField(bool& changed, unsigned n, const uint8_t* source, uint16_t first, uint16_t last);
    // The first node of that level up from this one (the root answers level 2
    // with its local router); null when there is none.
    C42xSysXNode* GetParentOfType(unsigned level) const;

    // Applies a record addressed to this node or below it.
    virtual void ApplyRecord(const C42xSysXMessageWrapper& record, uint32_t flags);
    // The record's fields that this class has, when their lengths add up to the
    // record's data: true when they were taken.
    bool ApplyFields(const C42xSysXMessageWrapper& record);

protected:
    void FillField(unsigned n, uint8_t value);

    const C42xClassInfo& m_Info;
    uint16_t m_ProductType = k42xUnsetType;
    uint32_t m_Id = k42xUnsetId;
    C42xSysXParent* m_pParent = nullptr;
    C42xSysXRoot* m_pRoot = nullptr;
    uint32_t m_Flags = 0;
    std::vector<uint8_t> m_Data;
};
