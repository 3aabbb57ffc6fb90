#include "model/ChannelFilter.h"

#include "model/XNode.h"

bool IsOutsideFilterNode(const CXNode& parent, const ChannelFilter& filter)
{
    if ((filter.filterFlags & ChannelFilter::FilterByNode) == 0)
        return false;
    const CXNode* reference = filter.filterNode != nullptr ? filter.filterNode : CXNode::GetAppRoot();
    return reference != nullptr && IsNodeAlive(reference) != nullptr && reference != &parent &&
           reference->GetLevel() == parent.GetLevel();
}
