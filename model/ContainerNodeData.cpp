#include "model/ContainerNodeData.h"

#include "model/NodeLayouts.h"

ContainerNodeData::ContainerNodeData(CXNode* owner) : NodeDataWithBlock<176>(owner, &kContainerLayout) {}
