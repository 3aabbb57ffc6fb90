#pragma once
// A vendor property of a node ("<output level>", "<default description>", ...):
// one row of kOpcItemCaptions bound to the node of the item it belongs to.
#include <cstdint>
#include <string>

#include "opc/NodeAccess.h"
#include "opc/OpcItem.h"

struct OpcItemRow;

class CProperty : public COpcItem {
public:
    // The row of the id must exist (FindOpcItemById); the item ID is the
    // parent's item ID followed directly by the row's item name.
    CProperty(const OpcItemRow& row, const std::string& parentItemId, const CNodeAccess& node);

    uint32_t GetId() const { return m_Id; }
    const std::string& GetDescription() const { return m_Description; }
    const CNodeAccess& GetNodeAccess() const { return m_Node; }

    bool Read(OpcValue& value, uint16_t& quality) override;
    bool Write(const OpcValue& value, uint16_t& quality) override;

private:
    uint32_t m_Id;
    std::string m_Description;
    CNodeAccess m_Node;
};
