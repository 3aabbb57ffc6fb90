/*
 * Binds the shared event layout to a 352-byte block.
 */
#include "model/EventNodeData.h"

#include "model/NodeLayouts.h"

EventNodeData::EventNodeData(CXNode* owner) : NodeDataWithBlock<352>(owner, &kEventLayout) {}
