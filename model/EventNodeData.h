#pragma once
// The field store of the routing and schedule entries (CXEventBase and its
// classes): the entry layout with every byte 0.
#include "model/NodeData.h"

class EventNodeData : public NodeDataWithBlock<352> {
public:
    explicit EventNodeData(CXNode* owner);
};
