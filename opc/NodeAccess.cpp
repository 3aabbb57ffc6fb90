/*
 * Turns a stored address back into a node for each read or write, so no call relies on a node
 * found earlier. Binding encodes the node's address into message words; FindNode decodes them and
 * walks down from the current root. The level and lamp calls then need a CDevice whose router is
 * present, while the emergency test takes any node found. A false return leaves the caller's
 * output value untouched.
 */
#include "opc/NodeAccess.h"

#include "devices/Device.h"
#include "foundation/ColourValue.h"
#include "model/SysXMessageWrapper.h"
#include "model/XNode.h"
#include "opc/Server.h"

namespace {

constexpr uint32_t kRouterStatusMissing = 0x4;
// The fade word the level writes carry.
constexpr uint32_t kLevelWriteFade = 15;
constexpr uint32_t kEmergencyTestStop = 75;
constexpr uint32_t kEmergencyTestDestinations = 7;

} // namespace

bool CNodeAccess::BindToItemPath(const std::string& itemPath)
{
    // A path that names no node leaves an earlier binding in place.
    const CXNode* node = CServer::FindNodeByItemPath(itemPath, CXNode::GetAppRoot());
    if (node == nullptr)
        return false;
    BindToNode(*node);
    return true;
}

void CNodeAccess::BindToNode(const CXNode& node)
{
    SysXMsgBuffer buffer{};
    node.BuildAddress(buffer.data(), false);
    // The length is rounded up to whole 32-bit words: 10 gives (10 + 3) / 4 = 3. The cap below
    // keeps the copy inside the buffer.
    const size_t words = ((buffer[0] & SYSX_HDR_LENGTH) + 3) / 4;
    m_Address.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(std::min(words, buffer.size())));
}

CXNode* CNodeAccess::FindNode() const
{
    CXNode* root = CXNode::GetAppRoot();
    if (m_Address.empty() || root == nullptr)
        return nullptr;
    // The message points into a copy of its own: the walk must not share the
    // stored words with another thread's walk.
    std::vector<SysXMsg> words = m_Address;
    CXMsg msg;
    if (!msg.ChangeTree(words.data(), false))
        return nullptr;
    return msg.FindAddressedNode(root);
}

bool CNodeAccess::IsRouterMissing(const CXNode& node)
{
    uint32_t status = 0;
    // A status that cannot be read counts as not missing, so the access goes on.
    return node.GetRouterStatus(status) && (status & kRouterStatusMissing) != 0;
}

bool CNodeAccess::ReadLevel(uint32_t& value) const
{
    const CXNode* node = FindNode();
    const auto* device = dynamic_cast<const CDevice*>(node);
    // The cast gives null both for no node and for a node that is no device.
    if (device == nullptr || IsRouterMissing(*device))
        return false;
    const uint16_t level = device->GetCurrentLevel();
    // Whole-number division drops any part of a per cent.
    value = level > CDevice::kLevelFull ? level : level / CDevice::kLevelsPerPercent;
    return true;
}

bool CNodeAccess::WriteLevel(uint32_t percent) const
{
    // A level is a per cent of 0 to 100; anything else would wrap into a
    // wrong level once scaled into 16 bits.
    if (percent > 100)
        return false;
    CXNode* node = FindNode();
    auto* device = dynamic_cast<CDevice*>(node);
    if (device == nullptr || IsRouterMissing(*device))
        return false;
    return device->SendLevel(static_cast<uint16_t>(device->PercentToLevel(percent)), ColourValue(),
                             kLevelWriteFade);
}

bool CNodeAccess::ReadLampFailure(uint32_t& value) const
{
    const auto* device = dynamic_cast<const CDevice*>(FindNode());
    if (device == nullptr || IsRouterMissing(*device))
        return false;
    value = device->GetStatusFlags() != 0 ? 1 : 0;
    return true;
}

bool CNodeAccess::SendEmergencyTest(uint32_t command, uint32_t value) const
{
    CXNode* node = FindNode();
    if (node == nullptr)
        return false;
    // Value 0 replaces any command with the stop: command 73 sends 73 for value 1, but 75 for
    // value 0.
    node->SendToMe(static_cast<uint16_t>(value != 0 ? command : kEmergencyTestStop), 0, 0,
                   kEmergencyTestDestinations, -1);
    return true;
}
