#pragma once
// The filter a walk for output channels applies (CXNode::GetChannels): a copy
// of the scene views' filter record, taken by the caller, plus whether only
// devices with a level in the scene count. Plain data; the walk reads only the
// copy, so the views' record may change while a walk runs.
#include <cstdint>

class CXNode;

struct ChannelFilter {
    static constexpr uint16_t FilterByGroup = 0x1; // only devices of the scene context's group
    static constexpr uint16_t FilterByNode = 0x2;  // only devices below the filter node
    static constexpr uint32_t kNoFamily = 27;      // the family table's end marker: no filter node
    static constexpr uint32_t kNoScene = 0xFFFFFFFF;

    uint16_t filterFlags = 0;
    uint32_t filterNodeKind = kNoFamily;
    uint32_t sceneContext = kNoScene; // group in bytes 2-3, block and scene in byte 1
    uint8_t groupOnly = 0;
    uint8_t editing = 0;
    CXNode* filterNode = nullptr; // never owned; checked against the node registry
    uint8_t onlyWithLevel = 0;    // only devices with a pending or a stored level in the scene
};

// With FilterByNode, a parent at the filter node's address level that is not
// the filter node holds none of the channels shown. The reference is the
// filter node, or the application root without one; one no longer registered
// skips nothing.
bool IsOutsideFilterNode(const CXNode& parent, const ChannelFilter& filter);
