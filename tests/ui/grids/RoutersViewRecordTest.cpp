// What the routers view reads of a router node.
#include "ui/grids/RoutersViewRecord.h"

#include <gtest/gtest.h>

#include <memory>

#include "comms/DiscoMsg.h"
#include "model/records/ProductId.h"
#include "system/XDomain.h"
#include "tests/support/StandInNodes.h"

namespace {

TEST(RoutersViewRecordTest, ReadsTheNodesRecordAndItsOwnValues)
{
    // Not added to discovery, so the row is read from the node alone.
    auto router = std::make_unique<CXDomain>(CProductId(standin::kRouterKind), 7, nullptr);
    CDiscoMsg record;
    record.SetSerialNumber(4321);
    record.SetIPv4Address(IPv4(0x0A000007));
    record.SetRouterName("bench");
    router->SetDiscoMsg(record);
    router->SetIntegrity(3);
    // Set on the node, as the integrity is, and not in the discovery record. The row must join
    // both sources and keep the version's 32 bits unchanged.
    router->SetSoftwareVersion(0x05040300);

    const RoutersViewRecord row = RoutersViewRecord::Of(*router);
    EXPECT_EQ(row.serialNumber, 4321u);
    EXPECT_EQ(row.address, 0x0A000007u);
    EXPECT_EQ(row.hostName, "bench");
    EXPECT_EQ(row.integrity, 3);
    EXPECT_EQ(row.firmwareField, 0x05040300u);
    EXPECT_EQ(row.uniqueId, router->GetUniqueID());
    // A plain pointer to the router, which the test still owns.
    EXPECT_EQ(row.node, router.get());
}

} // namespace
