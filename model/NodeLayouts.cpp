#include "model/NodeLayouts.h"

#include "model/ContainerNodeData.h"
#include "model/EventNodeData.h"

namespace {

// The control devices differ only in the length of their class data (field 3).
constexpr NodeLayout ControlDeviceLayout(uint16_t classDataLength)
{
    const NodeFieldLength fields[] = {{0, 24}, {1, 8},  {2, 8},  {3, classDataLength}, {7, 4},  {8, 64},
                                      {9, 64}, {10, 4}, {13, 80}, {14, 4},             {15, 280}};
    return MakeNodeLayout(fields);
}

// Each layout is checked against the block size and present mask that the
// class's peers and design files know it by.
constexpr bool Is(const NodeLayout& layout, uint16_t size, uint16_t mask)
{
    return layout.ends[15] == size && layout.presentMask == mask;
}

} // namespace

constexpr NodeLayout kContainerLayout = MakeNodeLayout({{0, 24}, {8, 64}, {10, 4}, {13, 80}, {14, 4}});
static_assert(Is(kContainerLayout, 176, 0x6501));
static_assert(ContainerNodeData::kBlockSize == kContainerLayout.ends[15]);

constexpr NodeLayout kEventLayout =
    MakeNodeLayout({{0, 24}, {3, 92}, {8, 64}, {10, 4}, {11, 84}, {13, 80}, {14, 4}});
static_assert(Is(kEventLayout, 352, 0x6D09));
static_assert(EventNodeData::kBlockSize == kEventLayout.ends[15]);

constexpr NodeLayout kSysXRootLayout =
    MakeNodeLayout({{0, 24}, {3, 8}, {8, 64}, {10, 4}, {11, 64}, {13, 80}, {14, 4}, {15, 260}});
static_assert(Is(kSysXRootLayout, 508, 0xED09));

constexpr NodeLayout kXDomainLayout = MakeNodeLayout(
    {{0, 24}, {1, 8}, {2, 8}, {3, 512}, {7, 4}, {8, 64}, {9, 128}, {10, 4}, {13, 80}, {14, 4}, {15, 280}});
static_assert(Is(kXDomainLayout, 1116, 0xE78F));

constexpr NodeLayout kConditionLayout = MakeNodeLayout({{0, 24}, {3, 4}, {8, 64}, {10, 4}, {13, 80}, {14, 4}});
static_assert(Is(kConditionLayout, 180, 0x6509));

constexpr NodeLayout kConditionTermLayout =
    MakeNodeLayout({{0, 24}, {3, 24}, {8, 64}, {10, 4}, {11, 36}, {13, 80}, {14, 4}});
static_assert(Is(kConditionTermLayout, 236, 0x6D09));

constexpr NodeLayout kSchedulerLayout =
    MakeNodeLayout({{0, 24}, {3, 16}, {8, 64}, {10, 4}, {12, 4}, {13, 80}, {14, 4}});
static_assert(Is(kSchedulerLayout, 196, 0x7509));

constexpr NodeLayout kXGroupLayout =
    MakeNodeLayout({{0, 24}, {5, 4}, {8, 64}, {9, 56}, {10, 4}, {11, 24}, {13, 80}, {14, 4}});
static_assert(Is(kXGroupLayout, 260, 0x6F21));

constexpr NodeLayout kDaliSubnetLayout =
    MakeNodeLayout({{0, 24}, {3, 4}, {7, 4}, {8, 64}, {9, 8}, {10, 4}, {13, 80}, {14, 4}, {15, 280}});
static_assert(Is(kDaliSubnetLayout, 472, 0xE789));

constexpr NodeLayout kRVoxSubnetLayout =
    MakeNodeLayout({{0, 24}, {3, 4}, {8, 64}, {10, 4}, {13, 80}, {14, 4}, {15, 280}});
static_assert(Is(kRVoxSubnetLayout, 460, 0xE509));

constexpr NodeLayout kDMXSubnetLayout =
    MakeNodeLayout({{0, 24}, {3, 12}, {8, 64}, {10, 8}, {13, 80}, {14, 4}, {15, 280}});
static_assert(Is(kDMXSubnetLayout, 472, 0xE509));

constexpr NodeLayout kLumivexKeyLayout =
    MakeNodeLayout({{0, 24}, {3, 112}, {8, 64}, {10, 4}, {11, 16}, {13, 80}, {14, 4}, {15, 280}});
static_assert(Is(kLumivexKeyLayout, 584, 0xED09));

constexpr NodeLayout kLoadIntDELayout = MakeNodeLayout({{0, 24}, {1, 8}, {2, 8}, {3, 128}, {4, 272}, {7, 4}, {8, 64},
    {9, 4}, {10, 28}, {12, 64}, {13, 80}, {14, 4}, {15, 280}});
static_assert(Is(kLoadIntDELayout, 968, 0xF79F));

constexpr NodeLayout kDaliColourDELayout = MakeNodeLayout({{0, 24}, {1, 8}, {2, 8}, {3, 128}, {4, 272}, {6, 184}, {7, 4},
    {8, 64}, {9, 4}, {10, 28}, {12, 64}, {13, 80}, {14, 4}, {15, 280}});
static_assert(Is(kDaliColourDELayout, 1152, 0xF7DF));

constexpr NodeLayout kDMXDELayout = MakeNodeLayout({{0, 24}, {1, 8}, {3, 32}, {4, 272}, {7, 4}, {8, 64},
    {9, 4}, {10, 32}, {12, 64}, {13, 80}, {14, 4}, {15, 280}});
static_assert(Is(kDMXDELayout, 868, 0xF79B));

constexpr NodeLayout kRVoxDELayout = MakeNodeLayout({{0, 24}, {1, 8}, {3, 12}, {4, 272}, {7, 4}, {8, 64},
    {9, 4}, {10, 48}, {12, 64}, {13, 80}, {14, 4}, {15, 280}});
static_assert(Is(kRVoxDELayout, 864, 0xF79B));

constexpr NodeLayout kControlDeviceLayout = ControlDeviceLayout(256);
static_assert(Is(kControlDeviceLayout, 796, 0xE78F));

constexpr NodeLayout kControlDevice128Layout = ControlDeviceLayout(128);
static_assert(Is(kControlDevice128Layout, 668, 0xE78F));

constexpr NodeLayout kEnOceanControlLayout = ControlDeviceLayout(64);
static_assert(Is(kEnOceanControlLayout, 604, 0xE78F));

constexpr NodeLayout kEnOceanGatewayLayout = ControlDeviceLayout(32);
static_assert(Is(kEnOceanGatewayLayout, 572, 0xE78F));

constexpr NodeLayout kUnrecDELayout = ControlDeviceLayout(16);
static_assert(Is(kUnrecDELayout, 556, 0xE78F));
