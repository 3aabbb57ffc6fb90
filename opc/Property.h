#pragma once
// A property of an item: a vendor property of a node ("<output level>",
// "<default description>", ...), one row of kOpcItemCaptions bound to the node
// of the item it belongs to; or one of OPC DA's standard item properties
// (data type, value, quality, time stamp, rights, scan rate) of a tag.
#include <cstdint>
#include <memory>
#include <string>

#include "opc/NodeAccess.h"
#include "opc/OpcItem.h"

struct OpcItemRow;
class CTag;

class CProperty : public COpcItem {
public:
    // The row of the id must exist (FindOpcItemById); the item ID is the
    // parent's item ID followed directly by the row's item name.
    CProperty(const OpcItemRow& row, const std::string& parentItemId, const CNodeAccess& node);
    // A standard item property of the tag; the id must be one (IsStandardId).
    CProperty(uint32_t standardId, std::shared_ptr<CTag> tag);

    // OPC DA's standard item properties, ids 1 to 6 in that order.
    static constexpr uint32_t kFirstStandardId = 1;
    static constexpr uint32_t kLastStandardId = 6;
    static bool IsStandardId(uint32_t id) { return id >= kFirstStandardId && id <= kLastStandardId; }
    static const char* GetStandardDescription(uint32_t id);
    // The type a standard property of the tag reads in.
    static uint16_t GetStandardDataType(uint32_t id, const COpcItem& tag);
    // The update rate the server serves items at, in milliseconds.
    static constexpr uint32_t kServerScanRate = 1000;

    uint32_t GetId() const { return m_Id; }
    const std::string& GetDescription() const { return m_Description; }
    const CNodeAccess& GetNodeAccess() const { return m_Node; }

    bool Read(OpcValue& value, uint16_t& quality) override;
    bool Write(const OpcValue& value, uint16_t& quality) override;

private:
    bool ReadStandard(OpcValue& value, uint16_t& quality);

    uint32_t m_Id;
    std::string m_Description;
    CNodeAccess m_Node;
    std::shared_ptr<CTag> m_pTag; // a standard property's tag
};
