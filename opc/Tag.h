#pragma once
// The item of every item ID except a property's: a node's level or control
// reading, a status item, a scene recall or a "Last Scene In Block" item.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "model/OpcStatusItemNames.h"
#include "opc/NodeAccess.h"
#include "opc/OpcItem.h"

class CProperty;

class CTag : public COpcItem {
public:
    explicit CTag(const std::string& itemId);

    // Sets kind, type, rights and the node binding from the item ID.
    void InitFromItemId();

    OpcTagKind GetKind() const { return m_Kind; }
    uint32_t GetGroup() const { return m_Group; }
    uint32_t GetBlock() const { return m_Block; }
    const CNodeAccess& GetNodeAccess() const { return m_Node; }

    // The property of the id among the tag's elements, made on first use; null
    // when the id has no row of the property table.
    std::shared_ptr<CProperty> GetOrAddProperty(uint32_t id);

    // Reads and writes by kind (I/O thread).
    bool Read(OpcValue& value, uint16_t& quality) override;
    bool Write(const OpcValue& value, uint16_t& quality) override;

    // How many heartbeats have been read in this process.
    static uint32_t GetHeartbeatCount();

private:
    OpcTagKind m_Kind = OpcTag_None;
    uint32_t m_Group = 0;
    uint32_t m_Block = 0;
    CNodeAccess m_Node;
    std::mutex m_PropertiesMutex;
    std::map<uint32_t, std::shared_ptr<CProperty>> m_Properties;
};
