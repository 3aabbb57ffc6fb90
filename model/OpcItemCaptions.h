#pragma once
// The vendor properties that the OPC DA server offers on nodes. A property is
// addressed by the node's item ID followed directly by its placeholder
// ("...\<output level>"); the caption is the description a client sees.
#include <cstddef>
#include <cstdint>
#include <string_view>

// VARIANT types of the property values.
constexpr uint16_t kOpcTypeUI1 = 17;  // VT_UI1
constexpr uint16_t kOpcTypeUI4 = 19;  // VT_UI4
constexpr uint16_t kOpcTypeBstr = 8;  // VT_BSTR

// OPC access rights.
constexpr uint32_t kOpcReadable = 1;
constexpr uint32_t kOpcWriteable = 2;

// Which nodes have a property. The server answers each test on the node: a
// load is a DMX or serial-dimmer device, a DALI load with DALI device type 6,
// or a node of kind 78 to 82 or 84 to 91; a serial-dimmer unit a node of
// family 25; a light sensor a node of kind 131 or 134; an emergency node a
// node of kind 83.
enum class OpcNodeTest : uint8_t {
    None, // the end row
    Load,
    RVoxUnit,
    LightSensor,
    Emergency,
    EveryNode,
};

struct OpcItemRow {
    uint32_t id; // 5000 to 5018; 0 in the end row
    OpcNodeTest appliesTo;
    uint16_t dataType;
    const char* placeholder; // the caption in lower case between "<" and ">"
    const char* caption;
    uint32_t accessRights;
};

// 19 properties and the end row. Every scan stops at the end row (id 0) and
// never returns it.
constexpr size_t kOpcItemCaptionCount = 20;
extern const OpcItemRow kOpcItemCaptions[kOpcItemCaptionCount];

// The row of the property id, or nullptr.
const OpcItemRow* FindOpcItemById(uint32_t id);
// The id of the row whose placeholder equals the text exactly (case counts), or 0.
uint32_t FindOpcItemByPlaceholder(std::string_view placeholder);
// The first row whose placeholder occurs anywhere in the item ID, or nullptr.
const OpcItemRow* FindOpcItemInItemId(std::string_view itemId);
