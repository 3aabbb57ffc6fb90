#pragma once
// The items at the root of the OPC DA namespace that stand for no node: scene
// recalls, the last scene of a block, the emergency tests and the server's
// status. A tag for an item ID that names no node takes its kind from here.
#include <cstddef>
#include <cstdint>
#include <string_view>

// The kind of an OPC tag. 1 and 2 belong to node tags and have no root item.
enum OpcTagKind : uint32_t {
    OpcTag_None = 0,
    OpcTag_OutputLevel = 1,       // a device node of family 20, 21 or 25
    OpcTag_DaliControlReading = 2, // a DALI control node (family 22)
    OpcTag_SceneRecall = 3,
    OpcTag_LastSceneInBlock = 4,
    OpcTag_GbsRecall = 5,
    OpcTag_SoftwareVersion = 6,
    OpcTag_Online = 7,
    OpcTag_Live = 8,
    OpcTag_Heartbeat = 9,
    OpcTag_SceneRecallCL = 10,
    OpcTag_GbsRecallCL = 11,
    OpcTag_EmergencyFunctionTest = 12,
    OpcTag_EmergencyDurationTest = 13,
};

struct OpcStatusItemRow {
    const char* name; // also the item ID at the root; empty in the end row
    uint32_t code;    // the item's OpcTagKind; 0 in the end row
    bool listed;      // a browse of the root lists it as a leaf
};

// 11 items and the end row. Every scan stops at the end row (code 0) and
// never returns it.
constexpr size_t kOpcStatusItemCount = 12;
extern const OpcStatusItemRow kOpcStatusItemNames[kOpcStatusItemCount];

// The first row whose name begins the text, or nullptr.
const OpcStatusItemRow* FindOpcStatusItem(std::string_view text);
