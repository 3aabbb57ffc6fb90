#pragma once
// A parent's children, indexed by their id: entry i holds the child with id i
// or null, so a child is found by its address in one step. Containers with
// sparse, large ids use CSortedNodeVector instead, which shares this interface.
//
// The vector does not own its nodes (the parent deletes them) and has no lock:
// the parent's node lock guards it.
#include <cstddef>
#include <cstdint>
#include <vector>

class CXNode;

class CNodeVector {
public:
    // The lowest and last-key value of a vector that never had a node.
    static constexpr uint32_t kNone = 0xFFFFFFFF;

    CNodeVector() = default;
    virtual ~CNodeVector();
    // Nodes belong to one parent: a vector is never copied by value.
    CNodeVector(const CNodeVector&) = delete;
    CNodeVector& operator=(const CNodeVector&) = delete;

    // The number of storage entries: size here, count in the sorted vector.
    virtual size_t GetStorageSize() const;
    // The storage position of the node with the id, else GetEnd(); the id is
    // kept as the last key.
    virtual size_t Find(uint32_t id);
    // The first node whose unique id (field 13, compared in host order) is guid.
    virtual CXNode* FindByGuid(uint64_t guid) const;
    virtual CXNode* GetById(uint32_t id) const;
    virtual CXNode* GetAt(size_t index) const;
    // False, changing nothing, for a null node or an id already present.
    virtual bool Add(CXNode* node);
    // The removed node, or null when no node has the id.
    virtual CXNode* Remove(uint32_t id);
    // The next node in id order; NextAfter(kNone) gives the first node.
    virtual CXNode* NextAfter(uint32_t id) const;
    virtual CXNode* PrevBefore(uint32_t id) const;
    // A spare slot of the operation table; does nothing.
    virtual void Reserved();
    // Gives back the storage not in use.
    virtual void Trim();
    // Children are never copied through their vector: reports and copies nothing.
    virtual void Copy(const CNodeVector& other);

    uint32_t GetLowest() const { return m_lowest; }
    uint32_t GetSize() const { return m_size; }
    uint32_t GetCount() const { return m_count; }
    uint32_t GetLastKey() const { return m_lastKey; }
    // The position Find gives for an absent id.
    size_t GetEnd() const { return m_storage.size(); }
    // The length of the storage itself (for checks of the trimming).
    size_t GetStorageLength() const { return m_storage.size(); }

protected:
    std::vector<CXNode*> m_storage;
    uint32_t m_lowest = kNone; // lowest id present
    uint32_t m_size = 0;       // highest id present + 1
    uint32_t m_count = 0;      // nodes present
    uint32_t m_lastKey = kNone; // id of the last Find

private:
    // Storage and size disagree only after a fault elsewhere; reported, never fatal.
    void CheckConsistency() const;
    // The entry at index, null beyond the storage.
    CXNode* EntryAt(uint64_t index) const;
    // Index forms of NextAfter and PrevBefore; kNoIndex when there is none.
    static constexpr uint64_t kNoIndex = UINT64_MAX;
    uint64_t NextIndexAfter(uint32_t id) const;
    uint64_t PrevIndexBefore(uint32_t id) const;
};
