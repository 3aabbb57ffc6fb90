#pragma once
// The field store of the container nodes (CDiagnostics, CHistoryBaseDE,
// CWorkgroup, CXGroups, CXEvents, CConditions and CDisco): the container
// layout with every byte 0.
#include "model/NodeData.h"

class ContainerNodeData : public NodeDataWithBlock<176> {
public:
    explicit ContainerNodeData(CXNode* owner);
};
