#pragma once
// What the node-data window shows, apart from its window: its title and one
// row per field the node stores, with the field's bytes as they are held
// (network byte order), in hex.
#include <cstdint>
#include <string>
#include <vector>

class CXNode;
class NodeData;

struct NodeDataRow {
    unsigned field = 0;
    std::string bytes; // "%02X" each, blank between, a line break after every 16
    bool operator==(const NodeDataRow&) const = default;
};

class GridE2DialogRules {
public:
    static constexpr const char* kTitleFormat = "Node Data for %s";
    // Column headers.
    static constexpr uint32_t kFieldHeader = 3138;
    static constexpr uint32_t kDataHeader = 731;
    static constexpr size_t kBytesPerLine = 16;

    static std::string Title(const std::string& fullName);
    // The present fields in ascending order; none without a store.
    static std::vector<NodeDataRow> Rows(const NodeData* data);
    // The bytes of one field as the row shows them.
    static std::string BytesText(const uint8_t* bytes, size_t count);

    // The title and rows of the node, read under the global system lock and
    // the node's lock. The caller has made sure the node is alive.
    struct Content {
        std::string title;
        std::vector<NodeDataRow> rows;
    };
    static Content Read(const CXNode& node);
};
