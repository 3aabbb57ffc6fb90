// The node side of device references: where a reference's walk starts, the
// walk itself, and the reference a node builds of itself. The value side
// (text, numbers, order) is foundation/DeviceRef.cpp.
#include <cstring>

#include "foundation/DeviceRef.h"
#include "foundation/Diagnostics.h"
#include "model/ApplicationState.h"
#include "model/SysXMsg.h"
#include "model/XNode.h"
#include "model/XParent.h"

namespace {

constexpr const char* kModule = "DeviceReferenceResolver";
// The router part of a "D" reference: the four numbers of its IPv4 address.
constexpr size_t kRouterNumbers = 4;

bool ResolvesLikeDevicePath(char kind)
{
    return kind == 'D' || kind == 'T';
}

} // namespace

CXNode* DeviceRef::GetStartNode(CXNode* root) const
{
    if (root == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    uint32_t container = 0;
    switch (m_Text[0]) {
    case 'D':
        return root;
    case 'T':
        // The other root kind's prefix: nothing but device paths is known of it.
        ReportAssert(kModule, __LINE__);
        return root;
    case 'C':
        container = SysXPseudoSubnetConditions;
        break;
    case 'R':
        container = SysXPseudoSubnetRoutingEntries;
        break;
    case 'S':
        container = SysXPseudoSubnetScheduler;
        break;
    default:
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    // The logic containers are those of the root's local router.
    CXNode* router = root->GetRouterNode();
    if (router == nullptr) {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    return router->GetChild(container);
}

CXNode* DeviceRef::Resolve(CXNode* node)
{
    if (m_Text[0] == '\0') {
        ReportAssert(kModule, __LINE__);
        return nullptr;
    }
    Parse();
    // A stand-alone application has a single router: the given node is the start.
    CXNode* current = GetApplicationState().IsStandAlone() ? node : GetStartNode(node);
    size_t next = 0;

    if (ResolvesLikeDevicePath(m_Text[0])) {
        const CXParent* start = dynamic_cast<const CXParent*>(current);
        if (start == nullptr) {
            ReportAssert(kModule, __LINE__);
            return nullptr;
        }
        // Without the whole router address no router is named: looking up a
        // partly packed address would find an unrelated router.
        if (m_Numbers.size() < kRouterNumbers) {
            ReportAssert(kModule, __LINE__);
            return nullptr;
        }
        // Routers are the root's children at the low 24 bits of their address.
        const uint32_t routerId = ((m_Numbers[1] & 0xFF) << 16) | ((m_Numbers[2] & 0xFF) << 8) | (m_Numbers[3] & 0xFF);
        current = start->GetChild(routerId);
        if (current == nullptr) {
            ReportAssert(kModule, __LINE__);
            return nullptr;
        }
        next = kRouterNumbers;
    }

    // Each further number is a child's id + 1.
    for (size_t i = next; i < m_Numbers.size(); ++i) {
        if (current == nullptr) {
            ReportAssert(kModule, __LINE__);
            continue;
        }
        const CXParent* parent = dynamic_cast<const CXParent*>(current);
        current = parent != nullptr ? parent->GetChild(m_Numbers[i] - 1) : nullptr;
    }
    return current;
}

std::string CXNode::GetIdentifierText() const
{
    if (!m_pDeviceReference) {
        ReportAssert(kModule, __LINE__);
        return std::string();
    }
    // Built once, under the global system lock the callers hold. A type path
    // too long for the field leaves the reference empty, and it is tried again.
    DeviceReferenceRecord& record = *m_pDeviceReference;
    if (record.text[0] == '\0') {
        const DeviceRef reference(GetTypePath(), DeviceRef::LongText::Quiet);
        CopyDeviceRefText(record.text, reference.GetText());
        record.numbers = reference.GetNumbers();
    }
    return std::string(record.text, ::strnlen(record.text, sizeof record.text));
}
