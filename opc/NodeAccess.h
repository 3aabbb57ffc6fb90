#pragma once
// The binding of an item to a model node: the node's address words, never a
// pointer. Every access finds the node again from the current application
// root, so a deleted node or a closed system makes the access fail instead of
// touching freed memory. Callers hold the global system lock while they use
// the node found.
#include <cstdint>
#include <string>
#include <vector>

#include "model/SysXMsg.h"

class CXNode;

class CNodeAccess {
public:
    // Stores the address of the node the item path names from the
    // application root; false (and nothing stored) when it names none.
    bool BindToItemPath(const std::string& itemPath);
    void BindToNode(const CXNode& node);
    bool IsBound() const { return !m_Address.empty(); }

    // The node at the stored address under the current application root, or null.
    CXNode* FindNode() const;

    // Node reads and writes shared by tags and properties.
    // The level in per cent (a special level above 51200 unchanged); false
    // when there is no node or its router is missing.
    bool ReadLevel(uint32_t& value) const;
    // Sends a level of the per cent; false when there is no node or its
    // router is missing.
    bool WriteLevel(uint32_t percent) const;
    // 1 when the device reports any status flag.
    bool ReadLampFailure(uint32_t& value) const;
    // The emergency test command for the property (73 function, 74 duration;
    // 75 stops a test when value is 0).
    bool SendEmergencyTest(uint32_t command, uint32_t value) const;

    // The router above the node is missing (status bit 2 of the router's word).
    static bool IsRouterMissing(const CXNode& node);

private:
    std::vector<SysXMsg> m_Address; // a message holding only the address chain
};
