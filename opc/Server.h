#pragma once
// The address space as one bus client sees it: browsing, item resolution,
// properties and the queued reads and writes. The namespace is not stored: every
// call works on the loaded system (CXNode::GetAppRoot) at that moment, under
// the global system lock. One CServer per client; it keeps only that client's
// browse position.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "opc/OpcRequest.h"
#include "opc/OpcValue.h"

class COpcItem;
class CProperty;
class CTag;
class CXNode;

struct OpcBrowseElement {
    std::string name;
    std::string itemId;
    uint32_t flags = 0; // kOpcElementHasChildren, kOpcElementIsItem
    bool operator==(const OpcBrowseElement&) const = default;
};

struct OpcPropertyData {
    uint32_t id = 0;
    uint16_t dataType = 0;
    std::string description;
    bool operator==(const OpcPropertyData&) const = default;
};

class CServer {
public:
    // ---- Item IDs ----------------------------------------------------------
    // No item ID is longer: one names at most a node five levels down and a
    // property, each level a name of at most 63 bytes (or a catalogue type
    // name) and an address of a few numbers. A longer one names nothing and
    // is answered as unknown at once, before anything is made for it.
    static constexpr size_t kMaxItemIdLength = 4096;
    static bool IsOverlong(const std::string& itemId) { return itemId.size() > kMaxItemIdLength; }

    // The node the item ID names below the node (a property item ID names its
    // node), or null. The caller holds the global system lock.
    static CXNode* FindNodeByItemPath(const std::string& itemId, CXNode* node);
    // The name of a node in item IDs.
    static std::string GetItemName(const CXNode& node);

    bool IsTagName(const std::string& itemId) const;
    bool IsNodeName(const std::string& itemId) const;
    uint16_t GetTagDatatype(const std::string& itemId) const;
    uint32_t GetAccessRightsByItemId(const std::string& itemId) const;
    // S_OK with the item (tag or property); kOpcUnknownItemId when a property
    // item ID names no property.
    uint32_t GetItemElement(const std::string& itemId, std::shared_ptr<COpcItem>& element);
    // The property of the parent item, made on first use; null without a parent.
    std::shared_ptr<CProperty> CreateProperty(const std::string& parentItemId, uint32_t propertyId);

    // ---- Properties --------------------------------------------------------
    std::vector<OpcPropertyData> GetItemProperties(const std::string& itemId) const;
    static bool IsKnownPropertyId(uint32_t propertyId);
    // S_OK with the property's item ID; kOpcInvalidPropertyId for an id without
    // a row, kOpcUnknownItemId for an over-long item ID.
    static uint32_t GetPropertyItemId(const std::string& itemId, uint32_t propertyId, std::string& out);
    // The id of the row with exactly that item name ("<output level>"), else 0.
    static uint32_t GetPropertyIdByItemName(const std::string& itemId, const std::string& propertyName);

    // ---- Browsing ----------------------------------------------------------
    // The names below the item ID ("" the root) of the browse type
    // (kOpcBrowseBranches, kOpcBrowseLeaves, kOpcBrowseBoth) that the filter accepts.
    std::vector<std::string> GetChildNamesOfNode(const std::string& itemId, uint32_t browseType,
                                                 const std::string& filter) const;
    std::vector<std::string> Browse(const std::string& parentPath, uint32_t browseType, const std::string& filter) const
    {
        return GetChildNamesOfNode(parentPath, browseType, filter);
    }
    // The elements below the item ID of the flags (kOpcBrowseFlag...), at most
    // maximum; moreElements tells that the maximum was reached.
    std::vector<OpcBrowseElement> BrowseChildren(const std::string& itemId, uint32_t flags,
                                                 const std::string& filter, uint32_t maximum,
                                                 bool& moreElements) const;
    uint32_t ChangeBrowsePosition(uint32_t direction, const std::string& name);
    std::string GetBrowsePosition() const;
    // The item ID of the name at the browse position; false when it names no tag or node.
    bool GetQualifiedItemId(const std::string& name, std::string& out) const;
    // Whether the filter (CNameFilter's wildcards) accepts the name; an empty
    // filter accepts every name.
    static bool MatchesFilter(const std::string& name, const std::string& filter);

    // ---- Start-up ------------------------------------------------------------
    // Waits for the loaded system before a client uses the address space
    // (sleeps through COpcServerApp's sleep); S_OK or E_FAIL. A wait that
    // finds cancelled set before a pause gives up with E_FAIL.
    uint32_t WaitForNameSpaceStartup(const std::atomic<bool>* cancelled = nullptr);
    // Whether that wait would answer S_OK at once, without a pause or a
    // question to the main window.
    static bool IsNameSpaceReady();

    // ---- Reads and writes ----------------------------------------------------
    // Queues a read of the item into the server's request list; completion runs
    // on the I/O thread once served. S_OK when queued; kOpcUnknownItemId when the
    // item ID names nothing, kOpcBadRights when the item cannot be read (the
    // completion is not called then).
    uint32_t Read(const std::string& itemId, COpcRequest::Completion completion);
    uint32_t Write(const std::string& itemId, const OpcValue& value, COpcRequest::Completion completion);
    // Queues a read of a property of the item: a standard item property (ids
    // 1 to 6) of a tag, or a vendor property as its own item would read.
    // kOpcInvalidPropertyId for an id the item has no property of.
    uint32_t ReadProperty(const std::string& itemId, uint32_t propertyId, COpcRequest::Completion completion);

private:
    uint32_t Queue(const std::string& itemId, COpcRequest::Operation operation, const OpcValue& value,
                   COpcRequest::Completion completion);

    mutable std::mutex m_PositionMutex;
    std::string m_Position; // the classic browse position; empty at the root
};
