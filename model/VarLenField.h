#pragma once
// A variable-length field of a node: data whose length changes (group
// memberships, router lists, colour points). It travels as its own message
// (SysXBrowseSetVarLenField, its index the operation parameter) and is stored
// as its own design-file record after the node's. The field keeps its change
// state in m_flags and reports changes to its list, which reports to the node.
//
// m_flags: bits 0-13 the data length in bytes (a multiple of 4), bit 14 save
// pending, bit 15 modified since the last save, bit 25 set by construction,
// bit 30 changed and not yet sent.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CXMsg;
class CXNode;
class CVarLenFields;

class CVarLenField {
public:
    static constexpr uint32_t kLengthMask = 0x3FFF;
    static constexpr uint32_t kSavePending = 1u << 14;
    static constexpr uint32_t kModifiedSinceSave = 1u << 15;
    static constexpr uint32_t kFresh = 1u << 25;
    static constexpr uint32_t kChanged = 1u << 30;
    static constexpr uint32_t kInitialFlags = kFresh;

    CVarLenField();
    virtual ~CVarLenField();
    CVarLenField& operator=(const CVarLenField&) = delete;

    virtual size_t GetMemorySize() const;
    // Counts this field in its list unless it is already counted as changed;
    // the caller sets bit 30 afterwards.
    virtual void AddFieldsChanged();
    // The field's data; null when empty.
    virtual uint8_t* GetData();
    virtual const uint8_t* GetData() const;
    virtual void MessageIn(const CXMsg& msg);
    virtual void SetFromPacked(const void* source, uint32_t size, void* context);
    virtual void Hook(const void*, void*) {}
    virtual void Assign(const CVarLenField& other);
    virtual bool IsSameAs(const CVarLenField& other) const;
    virtual bool DiffersFrom(const CVarLenField& other) const;

    uint32_t GetLength() const { return m_flags & kLengthMask; }
    uint32_t GetFlags() const { return m_flags; }
    bool IsChanged() const { return (m_flags & kChanged) != 0; }
    bool IsModifiedSinceSave() const { return (m_flags & kModifiedSinceSave) != 0; }
    bool IsSavePending() const { return (m_flags & kSavePending) != 0; }

    // Stores a text (zero-terminated, zero-filled to a whole number of words);
    // returns the changed bit before.
    bool SetData(const void* source, uint32_t size, bool markChanged);
    // Sets bit 15, and bit 30 when asked; returns the changed bit before. It
    // does not count the field: callers pass the result to CheckAndAddFieldsChanged.
    bool MarkChanged(bool changed);
    void ClearChanged();
    void FieldSaved();
    bool CheckAndAddFieldsChanged(bool changedBefore);
    void ContributeToCRCCalc(uint32_t& crcRegister) const;

    // The data as 32-bit values separated by ",": kind 0 decimal, kind 1
    // "0x%08x", kind 2 dotted IPv4 texts.
    virtual std::string ToText(int kind) const;
    void Trace(uint32_t featureWord, const char* caller) const;
    void TraceMembers(uint32_t featureWord, const char* prefix, int kind, const CXNode* node) const;

    CVarLenFields* GetVarLenFields() const { return m_pVarLenFields; }
    CXNode* GetNode() const;

protected:
    // A copy starts fresh and outside any list; subclasses copy their data.
    CVarLenField(const CVarLenField& other);

    // The node's text of log lines, or "m_pNode==NULL".
    std::string NodeText() const;
    void SetLength(uint32_t bytes) { m_flags = (m_flags & ~kLengthMask) | (bytes & kLengthMask); }
    // AddFieldsChanged and bit 30.
    void MarkChangedAndCount();

    uint32_t m_flags = kInitialFlags;
    CVarLenFields* m_pVarLenFields = nullptr;
    uint32_t m_Own = 0;

private:
    friend class CVarLenFields;

    // The text stored by SetData (the base class's only data).
    std::vector<uint8_t> m_Text;
};
