/*
 * Checks how CDisco picks masters per cluster key: each router address is masked with the local
 * cluster mask, and the lowest address under that key becomes the primary master and the highest
 * the secondary. The fixture supplies a fresh CDisco with a 24-bit mask, tests feed it through
 * AddOfflineRouterIPv4, and lookups by key or by address read the two maps back. The maps are
 * shared between threads under the node lock, so two tests add a second thread to check waiting
 * and consistency. The last test uses the process-wide instance instead of the fixture's.
 */
#include "comms/Disco.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "foundation/CSLockGuard.h"
#include "foundation/Diagnostics.h"
#include "platform/Thread.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ThreadState.h"
#include "tests/support/WaitUntil.h"

namespace {

using namespace std::chrono_literals;

IPv4 Address(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return IPv4(NetU32::FromOctets(a, b, c, d));
}

class DiscoTest : public ::testing::Test {
protected:
    DiscoTest() { disco.SetLocalClusterMask(Address(255, 255, 255, 0)); }
    CDisco disco;
};

TEST_F(DiscoTest, FirstAddressOfAKeyIsBothMasters)
{
    // A lone router is at once the lowest and the highest address of its key, so it fills both
    // roles.
    disco.AddOfflineRouterIPv4(Address(10, 0, 0, 5));
    const IPv4 key = Address(10, 0, 0, 0);
    EXPECT_EQ(disco.GetPrimaryMaster(key), Address(10, 0, 0, 5));
    EXPECT_EQ(disco.GetSecondaryMaster(key), Address(10, 0, 0, 5));
    EXPECT_TRUE(disco.IsPrimaryMaster(Address(10, 0, 0, 5)));
    EXPECT_TRUE(disco.IsSecondaryMaster(Address(10, 0, 0, 5)));
}

TEST_F(DiscoTest, MastersAreTheLowestAndHighestAddressInHostOrder)
{
    // 10.0.0.3 is lower than 10.0.0.200 although its stored word is not on a little-endian host.
    for (IPv4 address : {Address(10, 0, 0, 5), Address(10, 0, 0, 3), Address(10, 0, 0, 200), Address(10, 0, 0, 9)})
        disco.AddOfflineRouterIPv4(address);
    const IPv4 key = Address(10, 0, 0, 0);
    EXPECT_EQ(disco.GetPrimaryMaster(key), Address(10, 0, 0, 3));
    EXPECT_EQ(disco.GetSecondaryMaster(key), Address(10, 0, 0, 200));
    EXPECT_TRUE(disco.IsPrimaryMaster(Address(10, 0, 0, 3)));
    EXPECT_FALSE(disco.IsPrimaryMaster(Address(10, 0, 0, 5)));
    EXPECT_FALSE(disco.IsSecondaryMaster(Address(10, 0, 0, 9)));
}

TEST_F(DiscoTest, KeysComeFromTheLocalClusterMaskAndAreOrderedInHostOrder)
{
    disco.AddOfflineRouterIPv4(Address(10, 0, 2, 7));
    disco.AddOfflineRouterIPv4(Address(10, 0, 1, 9));
    disco.AddOfflineRouterIPv4(Address(192, 168, 0, 1));
    disco.SetLocalClusterMask(Address(255, 255, 0, 0));
    disco.AddOfflineRouterIPv4(Address(10, 0, 3, 1));

    std::vector<IPv4> keys;
    {
        // The block holds the node lock for the whole walk over the map and releases it before the
        // lookups that follow.
        CCSLockGuard guard(disco.GetLock(), "DiscoTest");
        for (const auto& [key, master] : disco.GetPrimaryMasters())
            keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<IPv4>{Address(10, 0, 0, 0), Address(10, 0, 1, 0), Address(10, 0, 2, 0),
                                       Address(192, 168, 0, 0)}));
    EXPECT_EQ(disco.GetPrimaryMaster(Address(10, 0, 0, 0)), Address(10, 0, 3, 1));
    EXPECT_EQ(disco.GetPrimaryMaster(Address(10, 0, 1, 0)), Address(10, 0, 1, 9));
    EXPECT_TRUE(disco.IsPrimaryMaster(Address(10, 0, 3, 1)));
    EXPECT_FALSE(disco.IsPrimaryMaster(Address(10, 0, 1, 9))) << "its key is now 10.0.0.0";
}

TEST_F(DiscoTest, WithoutALocalClusterMaskEveryRouterSharesKeyZero)
{
    CDisco fresh;
    EXPECT_EQ(fresh.GetLocalClusterMask(), IPv4());
    fresh.AddOfflineRouterIPv4(Address(10, 0, 0, 5));
    fresh.AddOfflineRouterIPv4(Address(172, 16, 0, 1));
    EXPECT_EQ(fresh.GetPrimaryMaster(IPv4()), Address(10, 0, 0, 5));
    EXPECT_EQ(fresh.GetSecondaryMaster(IPv4()), Address(172, 16, 0, 1));
}

TEST_F(DiscoTest, UnknownKeysAndRemovedEntriesGiveTheNoMasterValues)
{
    const IPv4 key = Address(10, 0, 0, 0);
    // The two "none" values differ: the highest possible address stands for no primary and the
    // lowest for no secondary. Callers must compare with the constant that belongs to the role
    // they asked for.
    EXPECT_EQ(disco.GetPrimaryMaster(key), Address(255, 255, 255, 255));
    EXPECT_EQ(disco.GetSecondaryMaster(key), IPv4());
    EXPECT_FALSE(disco.IsPrimaryMaster(Address(10, 0, 0, 5)));

    disco.AddOfflineRouterIPv4(Address(10, 0, 0, 5));
    disco.AddOfflineRouterIPv4(Address(10, 0, 0, 8));
    disco.AddOfflineRouterIPv4(Address(10, 0, 5, 1));
    // Despite its name, this call drops the key's primary entry and leaves the secondary map
    // alone.
    disco.SetOfflinePrimaryMaster(key);
    EXPECT_EQ(disco.GetPrimaryMaster(key), CDisco::kNoPrimaryMaster);
    EXPECT_EQ(disco.GetSecondaryMaster(key), Address(10, 0, 0, 8)) << "the other map keeps the key";
    EXPECT_FALSE(disco.IsPrimaryMaster(Address(10, 0, 0, 5)));
    disco.RemoveSecondaryMaster(key);
    EXPECT_EQ(disco.GetSecondaryMaster(key), CDisco::kNoSecondaryMaster);
    EXPECT_EQ(disco.GetPrimaryMaster(Address(10, 0, 5, 0)), Address(10, 0, 5, 1)) << "other keys stay";

    // A removed key starts again with its next router.
    disco.AddOfflineRouterIPv4(Address(10, 0, 0, 8));
    EXPECT_EQ(disco.GetPrimaryMaster(key), Address(10, 0, 0, 8));
    EXPECT_EQ(disco.GetSecondaryMaster(key), Address(10, 0, 0, 8));
}

// The secondary-master lookup and removal wait for the node lock, so a reader
// on one thread never walks the map while another thread changes it.
TEST_F(DiscoTest, SecondaryMasterOperationsWaitForTheNodeLock)
{
    disco.AddOfflineRouterIPv4(Address(10, 0, 0, 5));
    const IPv4 key = Address(10, 0, 0, 0);
    // Pass 0 exercises the lookup and pass 1 the removal.
    for (int operation = 0; operation < 2; ++operation) {
        SCOPED_TRACE(operation);
        std::atomic<bool> done{false};
        std::atomic<uint32_t> caller{0};
        // Declared outside the locked block on purpose: the destructor of a future from std::async
        // waits for its task, and waiting while the guard still holds the lock would never end.
        std::future<void> other;
        {
            CCSLockGuard guard(disco.GetLock(), "DiscoTest");
            other = std::async(std::launch::async, [&] {
                caller = platform::CurrentThreadId();
                if (operation == 0)
                    disco.GetSecondaryMaster(key);
                else
                    disco.RemoveSecondaryMaster(key);
                done = true;
            });
            // The caller waits for the lock; one that went on would be gone.
            WaitUntil([&] { return caller != 0 && ThreadWaitsOnALock(caller); });
            EXPECT_FALSE(done.load()) << "it ran while the lock was held elsewhere";
        }
        // The guard has released the lock by now, so the task can finish; get() also rethrows
        // anything it threw.
        other.get();
        EXPECT_TRUE(done.load());
    }
    EXPECT_EQ(disco.GetSecondaryMaster(key), CDisco::kNoSecondaryMaster);
}

TEST_F(DiscoTest, ConcurrentEntriesAndLookupsKeepTheMapsWhole)
{
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop.load()) {
            for (uint8_t net = 0; net < 16; ++net) {
                const IPv4 secondary = disco.GetSecondaryMaster(Address(10, 0, net, 0));
                EXPECT_TRUE(secondary.Get() == 0 || (secondary.Get() >> 8) == ((10u << 16) | net));
            }
        }
    });
    for (int round = 0; round < 20; ++round) {
        for (uint8_t net = 0; net < 16; ++net) {
            // Last octets rise from 1 to 20. Only secondaries are removed, after rounds 4, 9, 14
            // and 19, so the primary of each key stays at .1.
            disco.AddOfflineRouterIPv4(Address(10, 0, net, static_cast<uint8_t>(round + 1)));
            if (round % 5 == 4)
                disco.RemoveSecondaryMaster(Address(10, 0, net, 0));
        }
    }
    // The reader loops until it sees this flag, so it must be set before join().
    stop = true;
    reader.join();
    EXPECT_EQ(disco.GetPrimaryMaster(Address(10, 0, 15, 0)), Address(10, 0, 15, 1));
}

TEST_F(DiscoTest, TracesListEachMapUnderOneHeading)
{
    CaptureLog();
    disco.AddOfflineRouterIPv4(Address(10, 0, 0, 5));
    disco.AddOfflineRouterIPv4(Address(10, 0, 0, 9));
    disco.TracePrimaryMasters("after load");
    disco.TraceSecondaryMasters("after load");
    EXPECT_EQ(LinesContaining("TracePrimaryMasters after load").size(), 1u);
    EXPECT_EQ(LinesContaining("TraceSecondaryMasters: after load").size(), 1u);
    // Each line pairs a key with its master. As the two masters differ, a count of one also shows
    // that neither map's entry is listed under the other heading.
    EXPECT_EQ(LinesContaining("10.0.0.0 - 10.0.0.5").size(), 1u);
    EXPECT_EQ(LinesContaining("10.0.0.0 - 10.0.0.9").size(), 1u);
}

TEST(Disco, OneDiscoveryServesTheProcess)
{
    CDisco& disco = GetDisco();
    EXPECT_EQ(&disco, &GetDisco());
    // The instance is shared, so this holds only while no earlier test in the process has changed
    // its lifetime.
    EXPECT_EQ(disco.GetLocalMasterLifetime(), CDiscoMsg::kDefaultMasterLifetime);
}

} // namespace
