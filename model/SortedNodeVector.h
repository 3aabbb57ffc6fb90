#pragma once
// The node vector of containers whose ids are sparse and large (the root's
// routers, group containers): only the present nodes are stored, in ascending
// id order and without holes, and found by binary search. Lowest and size keep
// the meanings of the plain vector; storage positions are 0 to count - 1.
#include "model/NodeVector.h"

class CSortedNodeVector : public CNodeVector {
public:
    CSortedNodeVector() = default;
    ~CSortedNodeVector() override;

    size_t GetStorageSize() const override;
    size_t Find(uint32_t id) override;
    CXNode* GetById(uint32_t id) const override;
    // The node at storage position index, null at count or beyond.
    CXNode* GetAt(size_t index) const override;
    bool Add(CXNode* node) override;
    CXNode* Remove(uint32_t id) override;
    // The neighbours of the node with the id in storage order; null when no
    // node has the id.
    CXNode* NextAfter(uint32_t id) const override;
    CXNode* PrevBefore(uint32_t id) const override;
    void Reserved() override;
    void Trim() override;
    void Copy(const CNodeVector& other) override;

private:
    // The first position whose node's id is not below id, and how many nodes
    // from there have the id.
    size_t LowerBound(uint32_t id) const;
    size_t CountAt(size_t position, uint32_t id) const;
};
