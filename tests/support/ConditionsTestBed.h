#pragma once
// The fixture of the condition tests: root (a capturing root) -> a design
// local domain (a CXDomain with the Design flag, the root's local domain) ->
// its condition container (a CConditions at 0xFFFC, no thread started: every
// message is handled at once on the caller's thread). Conditions and terms
// are made by the node factory, so the classes the control logic registers
// are the ones under test. The evaluation hook is installed for the bed's
// lifetime.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/WfmAction.h"
#include "tests/support/StandInNodes.h"

class CCondition;
class CConditions;
class CConditionTerm;
class CXDomain;
class CXEvent;
class CXEvents;
class CXNode;
class CXParent;

namespace conditionstest {

// The kinds of conditions and terms.
enum : uint32_t {
    kBoolean = 16,
    kAnd = 17,
    kNand = 18,
    kOr = 19,
    kNor = 20,
    kTimeRange = 21,
    kDaysOfWeek = 22,
    kDayAndMonth = 23,
    kAnnualDateRange = 24,
    kDateRange = 25,
    kAnalogue = 26,
    kSwitch = 27,
    kConditionRef = 28,
    kLastScene = 30,
    kLightLevel = 31
};

class ConditionsBed {
public:
    static constexpr uint32_t kDefaultAddress = 0xC0A80114; // 192.168.1.20

    // designFlag: the container carries node flag bit 2 (a local-domain container).
    explicit ConditionsBed(bool designFlag = true, uint32_t ipv4 = kDefaultAddress);
    ~ConditionsBed();
    ConditionsBed(const ConditionsBed&) = delete;
    ConditionsBed& operator=(const ConditionsBed&) = delete;

    // A condition of the kind made by the node factory, added to the container
    // at the id (null when it was refused or is not a CCondition).
    CXParent* AddConditionNode(uint32_t kind, uint32_t id, const std::string& name = {});
    // A term of the kind made by the node factory, its defaults set, added to
    // the condition at the id (null when refused).
    CXNode* AddTermNode(CXParent* condition, uint32_t kind, uint32_t id);

    // The typed forms; a test that calls them includes the class headers.
    template <class Condition = CCondition>
    Condition* AddCondition(uint32_t kind, uint32_t id, const std::string& name = {})
    {
        return dynamic_cast<Condition*>(AddConditionNode(kind, id, name));
    }
    template <class Term = CConditionTerm, class Condition>
    Term* AddTerm(Condition* condition, uint32_t kind, uint32_t id)
    {
        return dynamic_cast<Term*>(AddTermNode(condition, kind, id));
    }

    // The design domain's routing-entry container (made on first use) and an
    // entry in it that holds the condition reference.
    CXEvents* Routings();
    CXEvent* AddRoutingEntry(uint32_t id, uint32_t conditionRef);

    // A SysXAction message addressed to the container carrying the record,
    // delivered through the container's MessageIn; group: the message's group
    // (0 for none: an address message).
    void DeliverAction(const WfmAction& record, uint16_t group);
    // Any payload and operation (none when withOperation is false), addressed to the container.
    void Deliver(const void* payload, uint16_t size, uint16_t command, uint16_t parameter, bool withOperation = true);

    std::vector<standin::CapturedMessage>& Sent() { return tree.Sent(); }
    void ClearSent() { tree.Sent().clear(); }

    bool registered;
    standin::StandInTree tree;
    CXDomain* design = nullptr;
    CConditions* conditions = nullptr;
    CXEvents* routings = nullptr;
};

} // namespace conditionstest
