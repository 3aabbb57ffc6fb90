#include "model/NodeRegistry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace {

// Addresses only: the registry never reads through them.
const CXNode* At(uintptr_t address) { return reinterpret_cast<const CXNode*>(address); }

void ExpectSameAs(const CNodeRegistry& registry, const std::map<uintptr_t, uint64_t>& expected,
                  const std::vector<uintptr_t>& everyAddress)
{
    EXPECT_EQ(registry.Size(), expected.size());
    for (uintptr_t address : everyAddress) {
        const auto it = expected.find(address);
        EXPECT_EQ(registry.SerialOf(At(address)), it != expected.end() ? it->second : 0u) << std::hex << address;
    }
}

} // namespace

TEST(NodeRegistry, NullAndUnknownNodesAreNotRegistered)
{
    CNodeRegistry registry;
    EXPECT_FALSE(registry.Contains(nullptr));
    EXPECT_FALSE(registry.Contains(At(0x1000)));
    registry.Erase(At(0x1000));
    registry.Insert(nullptr, 5);
    registry.Insert(At(0x1000), 7);
    EXPECT_FALSE(registry.Contains(nullptr));
    EXPECT_EQ(registry.SerialOf(At(0x1000)), 7u);
    EXPECT_FALSE(registry.Contains(At(0x1010)));
    // A node built again at a freed address carries its new serial.
    registry.Erase(At(0x1000));
    EXPECT_FALSE(registry.Contains(At(0x1000)));
    registry.Insert(At(0x1000), 9);
    EXPECT_EQ(registry.SerialOf(At(0x1000)), 9u);
    EXPECT_EQ(registry.Size(), 1u);
}

// Random builds and removals, against an ordered map, over addresses chosen
// to share slots (strides that wrap the table onto itself) and to run
// together, so that removals in the middle of a probe run are exercised.
TEST(NodeRegistry, KeepsEveryLiveNodeThroughGrowthAndRemovals)
{
    struct Case {
        const char* name;
        uintptr_t base;
        uintptr_t stride;
    };
    const Case cases[] = {
        {"nodes side by side", 0x7f0000001000, 16},
        {"nodes of a few hundred bytes", 0x55550000a000, 400},
        {"addresses that share a slot", 0x600000000000, uintptr_t{16} << 24},
        {"pages apart", 0x7f1234560000, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNodeRegistry registry;
        std::map<uintptr_t, uint64_t> expected;
        std::vector<uintptr_t> addresses;
        for (uintptr_t i = 0; i < 3000; ++i)
            addresses.push_back(c.base + i * c.stride);
        std::mt19937 random(12345);
        uint64_t serial = 0;
        for (int step = 0; step < 20000; ++step) {
            const uintptr_t address = addresses[random() % addresses.size()];
            if (random() % 3 != 0) {
                registry.Insert(At(address), ++serial);
                expected[address] = serial;
            } else {
                registry.Erase(At(address));
                expected.erase(address);
            }
        }
        ExpectSameAs(registry, expected, addresses);
        // Emptied in another order than built, then filled again.
        for (size_t i = addresses.size(); i-- > 0;) {
            registry.Erase(At(addresses[i]));
            expected.erase(addresses[i]);
            if (i % 250 == 0)
                ExpectSameAs(registry, expected, addresses);
        }
        ExpectSameAs(registry, expected, addresses);
        for (uintptr_t address : addresses) {
            registry.Insert(At(address), ++serial);
            expected[address] = serial;
        }
        ExpectSameAs(registry, expected, addresses);
    }
}
