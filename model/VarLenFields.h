#pragma once
// The list of a node's variable-length fields. A field's position is its index
// in messages and design-file records. The list counts the fields whose change
// is not yet sent and those whose save is pending, and tells the node (and so
// its parent) when the first change begins and the last one ends.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CXMsg;
class CXNode;
class CVarLenField;

class CVarLenFields {
public:
    CVarLenFields();
    virtual ~CVarLenFields();
    CVarLenFields(const CVarLenFields&) = delete;
    CVarLenFields& operator=(const CVarLenFields&) = delete;

    virtual size_t GetMemorySize() const;
    // Sends every changed field as its own message; returns the number of fields.
    virtual int SendChangedFields(bool stampNow, bool updateVersions);
    virtual void MessageIn(const CXMsg& msg);

    void SetNode(CXNode* node) { m_pNode = node; }
    CXNode* GetNode() const { return m_pNode; }

    // Takes ownership.
    void AddField(CVarLenField* field);
    CVarLenField* GetField(size_t index) const;
    size_t GetCount() const { return m_Fields.size(); }

    uint32_t GetFieldsChanged() const { return m_nFieldsChanged; }
    uint32_t GetPendingSaves() const { return m_nPendingSaves; }

    void AddFieldsChanged();
    void MarkAllChanged();
    void ClearAllChanged();
    void AssignFrom(const CVarLenFields& other);
    bool IsSameAs(const CVarLenFields& other) const;
    uint32_t ComputeCRC() const;
    void PrepareSave();
    void FieldSaved();
    bool SaveToFlashStep();

    // One counted change was sent or dropped (CVarLenField::ClearChanged).
    void OneChangeSent();

private:
    std::vector<std::unique_ptr<CVarLenField>> m_Fields;
    CXNode* m_pNode = nullptr;
    uint32_t m_nFieldsChanged = 0;
    uint32_t m_nPendingSaves = 0;
};
