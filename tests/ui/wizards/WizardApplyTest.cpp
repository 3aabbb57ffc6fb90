// What the generator's Apply changes in the model and what it leaves: the
// limits the summary warns of, the control devices moved into their target
// groups, and a run cancelled or without a container.
#include "tests/ui/wizards/WizardDesignTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "devices/BaseDaliDE.h"
#include "model/XNode.h"
#include "products/RoutingEntries.h"
#include "settings/JSONObject.h"
#include "settings/MachineProfile.h"

namespace {

constexpr int32_t kGroupRedirect = 2;

// Adds fillers and lookups to the design fixture. The helpers that use ASSERT return void, as the
// macro requires, and a failure there leaves only the helper, not the test that called it.
class WizardApplyTest : public WizardDesignTest {
protected:
    // Fills the container with routing entries up to the count.
    void FillRoutings(uint32_t count)
    {
        // Held to the end of the function, so the counts and the creation see the same container.
        CCSLockGuard guard(&CXNode::GetGlobalLock(), "test");
        // Checked before the subtraction below, which is unsigned and would wrap round to a huge
        // number if there were already more entries than asked for.
        ASSERT_LE(routings->GetChildCount(), count);
        uint32_t address = 0xFFFF;
        const uint32_t more = count - routings->GetChildCount();
        if (more > 0) {
            ASSERT_NE(CreateRoutingEntry(kGroupRedirect, routings, address, more, "filler"), nullptr);
        }
        ASSERT_EQ(routings->GetChildCount(), count);
    }
    void FillConditions(uint32_t count)
    {
        // The assertion also ends the loop: if an insertion failed without it, the count would
        // never grow and the loop would not stop.
        while (conditions->GetChildCount() < count)
            ASSERT_NE(conditions->InsertNodeAtAvailableAddress(CProductId(17), std::string()), nullptr);
        ASSERT_EQ(conditions->GetChildCount(), count);
    }
    // A document of the form given with count empty operations.
    static void FillDocument(rapidjson::Document& document, const char* type, uint32_t count)
    {
        // Drops whatever the document held before, so a document can be filled again.
        document.SetObject();
        // The values have to be built with the document's own allocator, which owns their memory.
        auto& allocator = document.GetAllocator();
        JSONObject::AddStringCopy(document, "type", type, allocator);
        rapidjson::Value operations(rapidjson::kArrayType);
        // The operations stay empty because only their number matters for the limits.
        for (uint32_t i = 0; i < count; ++i)
            operations.PushBack(rapidjson::Value(rapidjson::kObjectType), allocator);
        JSONObject::AddMember(document, "operations", operations, allocator);
    }

    // The first control device of the sample that is (or is not) a multisensor.
    CBaseDaliDE* ControlDevice(bool multisensor)
    {
        // Devices without children are passed over. The result belongs to the design and is null
        // when nothing fits, so the tests check it first.
        for (CXNode* device : sampledesign::LineDevices(design.get())) {
            auto* dali = dynamic_cast<CBaseDaliDE*>(device);
            if (dali != nullptr && dali->IsControlDevice() && dali->IsMultiSensor() == multisensor &&
                dali->GetChildCount() > 0)
                return dali;
        }
        return nullptr;
    }
    static std::vector<uint32_t> GroupsOf(CXNode* device)
    {
        std::vector<uint32_t> list;
        device->GetGroups(list);
        // Sorting comes first because unique drops only adjacent duplicates. A device listing 11,
        // 12, 11 gives {11, 12}.
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        return list;
    }

    // Two rooms 11 and 12 from 100, with their groups and target groups in the model.
    static void TwoRooms(CWizard& wizard)
    {
        // With the starting group 100, room 11 has the target group 111 and room 12 has 112. The
        // link starts with -1; once Generate has run, its value refers to the partition's
        // condition.
        wizard.m_AreaModel.m_Kind = AreaRoomPartition;
        wizard.m_AreaModel.m_StartingGroup = 100;
        wizard.m_AreaModel.m_Prefix = "P";
        wizard.m_AreaModel.AddLink(11, 12, -1, false);
    }
    void RoomGroups()
    {
        // The two rooms and their two target groups, each 100 above its room.
        for (uint32_t number : {11u, 12u, 111u, 112u})
            ASSERT_NE(Group(number), nullptr);
    }
};

TEST_F(WizardApplyTest, LimitsCountTheDocumentsWithTheLocalContainers)
{
    const ProfileValue events("Max events", 4000, 4000);
    const ProfileValue conditionLimit("Max conditions", 100, 100);
    FillRoutings(3990);
    FillConditions(95);
    struct Case {
        uint32_t events;
        uint32_t conditions;
        bool tooManyEvents;
        bool tooManyConditions;
    };
    // The limits themselves are still allowed: 3990 + 10 = 4000 entries and 95 + 5 = 100
    // conditions fit, while 3990 + 11 = 4001 and 95 + 6 = 101 are too many. The last two cases
    // pass one limit each, which shows that the two are judged apart.
    const Case cases[] = {
        {0, 0, false, false},
        {10, 5, false, false},
        {11, 5, true, false},
        {10, 6, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.events) + " entries, " + std::to_string(c.conditions) + " conditions");
        CWizard wizard("limits");
        FillDocument(wizard.m_EventsDocument, "events", c.events);
        FillDocument(wizard.m_ConditionsDocument, "conditions", c.conditions);
        EXPECT_EQ(wizard.TooManyEvents(), c.tooManyEvents);
        EXPECT_EQ(wizard.TooManyConditions(), c.tooManyConditions);
    }
    // A document without its "type" counts nothing.
    CWizard wizard("limits");
    // With its type this document would be over the limit, as the case with 11 entries shows.
    FillDocument(wizard.m_EventsDocument, "events", 11);
    wizard.m_EventsDocument.RemoveMember("type");
    EXPECT_FALSE(wizard.TooManyEvents());
}

TEST_F(WizardApplyTest, AMissingContainerCountsNothingAndIsReported)
{
    const ProfileValue events("Max events", 10, 4000);
    // RemoveSubNode hands the detached container back, and the caller has to delete it.
    delete local->RemoveSubNode(CXDomain::kRoutingsId, false);
    CWizard wizard("limits");
    // Ten operations meet the limit of 10 without passing it, and the missing container adds
    // nothing to them.
    FillDocument(wizard.m_EventsDocument, "events", 10);
    // Started right before the call under test, so that the one report counted below is its own.
    CaptureLog();
    EXPECT_FALSE(wizard.TooManyEvents());
    EXPECT_EQ(WizardAsserts(), 1u);
}

TEST_F(WizardApplyTest, ControlDevicesMoveIntoTheirAreasTargetGroup)
{
    struct Case {
        const char* what;
        bool onlyMultisensors;
        bool panelMoves;
    };
    const Case cases[] = {
        {"every control device", false, true},
        {"only multisensors", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh design for each case.
        TearDown();
        // The framework has already called SetUp once and will call TearDown after the last case,
        // so tearing down first keeps the calls paired.
        SetUp();
        RoomGroups();
        // Looked up anew in each case, since the devices of the previous design went with it.
        CBaseDaliDE* sensor = ControlDevice(true);
        CBaseDaliDE* panel = ControlDevice(false);
        ASSERT_NE(sensor, nullptr);
        ASSERT_NE(panel, nullptr);
        // Both devices start in room 11, so the only difference between them is whether they are
        // multisensors.
        sensor->SetKeyGroups(11, false);
        panel->SetKeyGroups(11, false);
        // Makes sure the keys really arrived in group 11; otherwise the move could not be told
        // from a device that was never there.
        ASSERT_EQ(GroupsOf(sensor), std::vector<uint32_t>{11});
        ASSERT_FALSE(groups->GetChildNode(11)->GetAssociatedNodes().empty());

        CWizard wizard("rooms");
        TwoRooms(wizard);
        // Generate only prepares the documents and link values; the model changes in Apply, which
        // therefore has to come second.
        wizard.Generate();
        wizard.Apply(c.onlyMultisensors);

        // Room 11 leads to 100 + 11 = 111, and the old group is gone from the list: the device is
        // moved, not added.
        EXPECT_EQ(GroupsOf(sensor), std::vector<uint32_t>{111});
        EXPECT_EQ(GroupsOf(panel), std::vector<uint32_t>{c.panelMoves ? 111u : 11u});
        // Only the target group a device moved into is named.
        EXPECT_EQ(groups->GetChildNode(111)->GetName(1), "P Group 111");
        EXPECT_EQ(groups->GetChildNode(112)->GetName(1), "");
    }
}

TEST_F(WizardApplyTest, ApplyHandsBothDocumentsToTheLocalContainers)
{
    RoomGroups();
    // The sample may bring entries of its own, so the test measures the growth and not the total.
    const uint32_t entriesBefore = routings->GetChildCount();
    const uint32_t conditionsBefore = conditions->GetChildCount();
    CWizard wizard("rooms");
    TwoRooms(wizard);
    wizard.Generate();
    // Read after Generate, which puts the reference in place of the -1 the link was made with.
    const int32_t partition = wizard.m_AreaModel.GetLinkValue(11, 12);
    wizard.Apply(false);

    // The one link between the two rooms comes to four routing entries and one condition.
    EXPECT_EQ(routings->GetChildCount(), entriesBefore + 4);
    EXPECT_EQ(conditions->GetChildCount(), conditionsBefore + 1);
    // The link value counts from 1 while the lookup counts from 0, hence the - 1: a value of 1
    // asks for reference 0.
    const uint32_t conditionId = local->GetConditionIdFromRef(static_cast<uint32_t>(partition) - 1);
    // Fatal, because the next line uses the node found under this id.
    ASSERT_NE(conditionId, CXNode::kConditionAlways);
    EXPECT_EQ(conditions->GetChildNode(conditionId)->GetName(1), "P Partition 11-12, complete its scene");
    // No device was in either room: no target group is named.
    EXPECT_EQ(groups->GetChildNode(111)->GetName(1), "");
}

TEST_F(WizardApplyTest, CancellingAfterGenerationChangesNothing)
{
    RoomGroups();
    CBaseDaliDE* sensor = ControlDevice(true);
    ASSERT_NE(sensor, nullptr);
    sensor->SetKeyGroups(11, false);
    // Whole contents are compared, not counts, so a changed entry would show as well as an added
    // one.
    const std::string routingsBefore = Contents(routings);
    const std::string conditionsBefore = Contents(conditions);
    const std::string groupsBefore = Contents(groups);
    {
        // The block destroys the wizard before the comparisons, so they also cover what its
        // destructor does. Generating twice shows that a repeated run leaves nothing in the model
        // either.
        CWizard wizard("rooms");
        TwoRooms(wizard);
        wizard.Generate();
        wizard.Generate();
    }
    EXPECT_EQ(Contents(routings), routingsBefore);
    EXPECT_EQ(Contents(conditions), conditionsBefore);
    EXPECT_EQ(Contents(groups), groupsBefore);
    EXPECT_EQ(GroupsOf(sensor), std::vector<uint32_t>{11});
}

TEST_F(WizardApplyTest, AMissingContainerIsReportedAndGetsNothing)
{
    struct Case {
        const char* what;
        uint32_t container;
    };
    const Case cases[] = {
        {"no routing-entry container", CXDomain::kRoutingsId},
        {"no conditions container", CXDomain::kConditionsId},
        {"no groups container", CXDomain::kGroupsId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        RoomGroups();
        CBaseDaliDE* sensor = ControlDevice(true);
        ASSERT_NE(sensor, nullptr);
        sensor->SetKeyGroups(11, false);
        CWizard wizard("rooms");
        TwoRooms(wizard);
        wizard.Generate();
        // Removed between Generate and Apply, so the documents are complete and only handing them
        // over meets the gap.
        delete local->RemoveSubNode(c.container, false);
        // In the routing case the container has just been deleted, so it must not be read through
        // the pointer; an empty string stands in and is not compared later.
        const std::string routingsBefore = routings != nullptr && c.container != CXDomain::kRoutingsId
                                               ? Contents(routings)
                                               : std::string();
        CaptureLog();
        wizard.Apply(false);
        // At least one report is asked for; how many there are may differ with the container.
        EXPECT_GE(WizardAsserts(), 1u);
        // Without the groups there is no target group to move into, so the sensor keeps 11.
        if (c.container == CXDomain::kGroupsId) {
            // The keys stay where they were; the logic still reaches the model.
            EXPECT_EQ(GroupsOf(sensor), std::vector<uint32_t>{11});
            EXPECT_NE(Contents(local->GetRoutingsContainer()), routingsBefore);
        }
        // Losing the conditions does not hold back the routing entries, which are handed over on
        // their own.
        if (c.container == CXDomain::kConditionsId) {
            EXPECT_NE(Contents(local->GetRoutingsContainer()), routingsBefore);
        }
        // Apply must not make a new container in place of the missing one.
        if (c.container == CXDomain::kRoutingsId) {
            EXPECT_EQ(local->GetRoutingsContainer(), nullptr);
        }
    }
}

} // namespace
